// The archive commands of the "Model" menu.
#include "orvane/main_window.h"

void MainWindow::archiveCommand(int) {}

void MainWindow::openPakFile(const std::string&) {}
