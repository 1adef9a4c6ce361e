// The program's entry: the main window over the toolkit's message loop.
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "orvane/main_window.h"
#include "platform/app.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  // A relative model path means relative to where the user started us, so
  // remember that before moving to the program's folder.
  std::error_code ec;
  std::filesystem::path startedIn = std::filesystem::current_path(ec);
  if (::chdir(sys_executable_folder().c_str()) != 0) {
    // Running from wherever we are is better than not running.
  }
  app_init(argc, argv);
  if (argc > 1 && argv[1][0] != '\0') {
    std::filesystem::path path(argv[1]);
    if (path.is_relative() && !startedIn.empty()) path = startedIn / path;
    startupModelPath = path.lexically_normal().string();
  }
  mainWindow = new MainWindow();
  return app_run();
}
