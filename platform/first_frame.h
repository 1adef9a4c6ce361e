// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up measurement (orvane-bench-start): with ORVANE_QUIT_AFTER_FIRST_FRAME
// set in the environment, the first picture an on-screen OpenGL window shows
// writes "first-frame NANOSECONDS" (CLOCK_MONOTONIC) on standard error and
// quits the message loop the normal way.

// Called by the on-screen backend right after a picture was swapped in.
void app_frame_presented();
