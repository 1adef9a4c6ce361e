// The controls of the "View" and "Animation" pages.
#include "orvane/main_window.h"

void MainWindow::controlEvent(int, Widget*) {}
