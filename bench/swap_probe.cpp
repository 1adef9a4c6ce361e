// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into F3D by orvane-bench-start (LD_PRELOAD): right after the first
// glXSwapBuffers returns, writes "first-frame NANOSECONDS" (CLOCK_MONOTONIC)
// on standard error, the line the viewer and the bare window write after
// their own first swap, so all three are timed at the same moment.
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>
#include <ctime>

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using swap_t = void (*)(Display*, GLXDrawable);
  static const swap_t real = reinterpret_cast<swap_t>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  static bool reported = false;
  if (real) real(display, drawable);
  if (reported) return;
  reported = true;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "first-frame %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
}
