// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// orvane-tool record's line: its own options beside the scene options, and
// the checks between them. No drawing or video, so the fuzz build has it.
#include <string>

#include "tool/tool_view.h"

struct record_options_t {
  tool_view_options_t view;
  std::string out, animation, codec = "uncompressed";
  int first = -1, last = -1;
  int quality = -1;
  bool haveQuality = false;
  // The animated pictures and videos only (not AVI): frames per second,
  // plays (0: for ever) and the GIF palette's dithering.
  int fps = 10, loop = 0;
  std::string dither;
  bool haveCodec = false, haveFps = false, haveLoop = false;
  bool haveFirst = false, haveLast = false, haveAnimation = false;
};

// Reads the line into o: TOOL_GO_ON to go on, else the exit status (TOOL_OK
// after --help, TOOL_USAGE after the usage error). Whether the codec is at
// hand is the run's to find out.
int tool_record_parse(int argc, char** argv, record_options_t& o);
