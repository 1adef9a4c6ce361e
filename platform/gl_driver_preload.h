#pragma once
// Loads the OpenGL driver on a thread of its own while the window builds.
// Mesa's driver brings LLVM with it: mapping and binding them is most of the
// time the first OpenGL window takes, and the window's widgets need none of
// it. When the toolkit makes the view's context it finds the driver loaded.
// Made after app_init; joins the thread when it goes.
#include <string>
#include <thread>

class GlDriverPreload {
public:
  GlDriverPreload();
  ~GlDriverPreload();
  GlDriverPreload(const GlDriverPreload&) = delete;
  GlDriverPreload& operator=(const GlDriverPreload&) = delete;

private:
  std::thread thread_;
};

// Where Mesa keeps its drivers: the first folder of LIBGL_DRIVERS_PATH when
// set (Mesa's own override), else the "dri" folder beside libFolder, the
// folder of the OpenGL library this program is linked with. Empty when
// neither is known.
std::string gl_driver_folder(const char* driversPath, const std::string& libFolder);
