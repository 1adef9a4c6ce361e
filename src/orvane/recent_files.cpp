// The recent-file lists and the settings file.
#include "orvane/main_window.h"

void MainWindow::readSettings() {}
void MainWindow::writeSettings() {}
void MainWindow::refreshRecentMenus() {}
