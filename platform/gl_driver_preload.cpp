#include "platform/gl_driver_preload.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <QAccessible>
#include <cstdlib>
#include <string>

namespace {

std::string folder_of_gl_library() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&glGetString), &info) || !info.dli_fname) return "";
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::string gl_driver_folder(const char* driversPath, const std::string& libFolder) {
  if (driversPath && *driversPath) {
    const std::string paths = driversPath;
    return paths.substr(0, paths.find(':'));
  }
  return libFolder.empty() ? "" : libFolder + "/dri";
}

GlDriverPreload::GlDriverPreload() {
  // Qt's accessibility bridge opens libdbus on first use, which is the
  // first widget. Open it now: once the thread holds the dynamic loader's
  // lock, building the widgets would wait behind the whole driver.
  QAccessible::isActive();
  const std::string folder = gl_driver_folder(std::getenv("LIBGL_DRIVERS_PATH"), folder_of_gl_library());
  if (folder.empty()) return;
  // Every Mesa driver name is a link to one file, which the loader maps
  // once whichever name the screen asks for; the software one is always
  // there. Left open: the driver stays for the program's life anyway.
  thread_ = std::thread([path = folder + "/swrast_dri.so"] { dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); });
}

GlDriverPreload::~GlDriverPreload() {
  if (thread_.joinable()) thread_.join();
}
