// The menu commands of the "Model", "Skin", "Options" and "Help" menus.
#include "orvane/main_window.h"
#include "platform/app.h"

void MainWindow::menuCommand(int id) {
  if (id == ID_EXIT) {
    // The animation stops first; the windows go when the loop has ended.
    app_set_idle_target(nullptr);
    app_quit(0);
  }
}
