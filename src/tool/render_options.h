// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// orvane-tool render's line: its own options beside the scene options, and
// the checks between them. No drawing, so the fuzz build has it.
#include <string>
#include <vector>

#include "tool/tool_view.h"

struct render_options_t {
  tool_view_options_t view;
  std::string out;
  int frame = 0, next = -1;
  float fraction = 0;
  bool haveFraction = false;
  bool thumbnail = false;
  int first = -1, last = -1;  // a sequence when both are set
  bool haveFirst = false, haveLast = false, haveFrame = false;
  // Many models in one run: each argument a model, a folder (searched all
  // the way down) or an archive, drawn into pictures in outFolder or into
  // one contact sheet of `columns` (0: as square as it goes) thumbnails.
  std::vector<std::string> inputs;
  std::string outFolder, sheet;
  int columns = 0;
  bool quiet = false;
  bool batch() const { return !outFolder.empty() || !sheet.empty(); }
};

// A contact sheet's cell without --size.
constexpr int TOOL_SHEET_CELL = 160;

// Reads the line into o: TOOL_GO_ON to go on, else the exit status (TOOL_OK
// after --help, TOOL_USAGE after the usage error).
int tool_render_parse(int argc, char** argv, render_options_t& o);

// A sequence's file name pattern holds one frame number: "%d" or "%0Nd" with
// N from 1 to 9; "%%" stands for "%". The number is formatted here rather
// than by printf, so no pattern can reach past its arguments.
// False for any other pattern; *out (when not null) is the name of `frame`.
bool tool_sequence_name(const std::string& pattern, int frame, std::string* out);
