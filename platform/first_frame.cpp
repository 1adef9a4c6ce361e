// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/first_frame.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/app.h"

void app_frame_presented() {
  // Asked once: the environment does not change under a running program.
  static const bool measuring = std::getenv("ORVANE_QUIT_AFTER_FIRST_FRAME") != nullptr;
  static bool reported = false;
  if (!measuring || reported) return;
  reported = true;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "first-frame %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
  app_quit(0);
}
