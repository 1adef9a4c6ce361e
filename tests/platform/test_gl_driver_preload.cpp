// The driver loaded ahead of the first OpenGL window: which folder it comes
// from, and that the file the window system will ask for is in the process
// once the preload is done.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gl_driver_preload.h"

TEST(GlDriverFolder, MesaOverrideThenBesideTheGlLibrary) {
  struct {
    const char* driversPath;
    const char* libFolder;
    const char* expected;
  } cases[] = {
      {nullptr, "/usr/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu/dri"},
      {"", "/usr/lib64", "/usr/lib64/dri"},
      {"/opt/mesa/dri", "/usr/lib", "/opt/mesa/dri"},
      // Mesa searches the list in order; the first folder is where it looks first.
      {"/opt/a:/opt/b", "/usr/lib", "/opt/a"},
      {nullptr, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gl_driver_folder(c.driversPath, c.libFolder), c.expected)
        << (c.driversPath ? c.driversPath : "(unset)") << " / " << c.libFolder;
}

TEST(GlDriverPreload, LeavesTheDriverLoaded) {
  // The folder is found from the GL library this test links, as in the viewer.
  ::unsetenv("LIBGL_DRIVERS_PATH");
  Dl_info info;
  ASSERT_TRUE(dladdr(dlsym(RTLD_DEFAULT, "glGetString"), &info));
  const std::string driver =
      gl_driver_folder(nullptr, std::filesystem::path(info.dli_fname).parent_path().string()) + "/swrast_dri.so";
  if (!std::filesystem::exists(driver)) GTEST_SKIP() << "no Mesa driver at " << driver;
  ASSERT_EQ(dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before the test";
  { GlDriverPreload preload; }
  void* handle = dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr) << driver << " was not loaded";
  if (handle) dlclose(handle);
}
