// "Make Screenshot..." and "Make AVI File...".
#include "orvane/main_window.h"

void MainWindow::captureCommand(int) {}
