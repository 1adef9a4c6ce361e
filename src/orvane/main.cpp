// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the main window over the toolkit's message loop.
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "orvane/main_window.h"
#include "orvane/startup.h"
#include "platform/app.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  if (int status = startup_option(argc, argv); status >= 0) return status;
  // A relative model path means relative to where the user started us, so
  // remember that before moving to the program's folder.
  std::error_code ec;
  std::string startedIn = std::filesystem::current_path(ec).string();
  if (::chdir(sys_executable_folder().c_str()) != 0) {
    // Running from wherever we are is better than not running.
  }
  app_init(argc, argv);
  app_quit_on_signals();
  new MainWindow(startup_files(argc, argv, startedIn));
  const int status = app_run();
  app_shutdown();
  return status;
}
