// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool md2: the same export as the window's "Save as MD2".
#include <cstdio>
#include <cstring>
#include <string>

#include "model/md2.h"
#include "model/md2_read.h"
#include "model/mdx.h"
#include "tool/tool_args.h"

namespace {

const char* const COMMAND = "md2";

// Holds the positional paths in the order given, the model first and the output second.
struct md2_line_t {
  const char* paths[2] = {};
  int num_paths = 0;
  bool stats_wanted = false;
};

// TOOL_GO_ON, or the status to end with after the usage error.
int parse(int argc, char** argv, md2_line_t& line) {
  // Called for each argument: a non-null option can only be --stats, the table's one entry, and
  // anything else is a path.
  auto take = [&line](const tool_option_t* option, const char* arg) {
    if (option) {
      line.stats_wanted = true;
      return int(TOOL_OK);
    }
    // Told at once, before any option further on.
    if (line.num_paths == 2) return tool_usage_error(COMMAND, "too many arguments");
    // num_paths is below 2 here, so the write stays inside paths.
    line.paths[line.num_paths++] = arg;
    return int(TOOL_OK);
  };
  int status = TOOL_OK;
  if (!tool_parse_line(COMMAND, TOOL_SYNTAX_PLAIN, argc, argv, {{.name = "--stats", .takes_value = false, .about = "prints what was written: texture coordinates, triangles, strips, fans and GL command words"}}, take, status)) return status;
  // Checked after the whole line is read, so a missing path is reported only once no argument is
  // left.
  if (line.num_paths != 2) return tool_usage_error(COMMAND, "needs a model and an output file");
  return TOOL_GO_ON;
}

}  // namespace

// Parses only, returning TOOL_GO_ON for a valid line or the usage status, with no model read or
// written.
int tool_md2_check(int argc, char** argv) {
  md2_line_t line;
  return parse(argc, argv, line);
}

int tool_md2(int argc, char** argv) {
  md2_line_t line;
  if (const int status = parse(argc, argv, line); status != TOOL_GO_ON) return status;
  const char* const* paths = line.paths;
  const bool stats_wanted = line.stats_wanted;

  std::string error;
  const mdx_model_ptr model = model_read_file(paths[0], &error);
  if (!model) {
    std::fprintf(stderr, "orvane-tool md2: Error reading model: %s: %s\n", paths[0], error.c_str());
    return TOOL_FAILED;
  }
  md2_stats_t stats;
  // Only a return of 1 counts as written; any other value is treated as a failure with error
  // saying why.
  const int written = md2_write_model(paths[1], model.get(), &error, &stats);
  if (written != 1) {
    std::fprintf(stderr, "orvane-tool md2: Error saving model: %s: %s\n", paths[1], error.c_str());
    return TOOL_FAILED;
  }
  if (stats_wanted) {
    std::printf("texture coordinates: %d\ntriangles: %d\nstrips: %d\nfans: %d\nGL command words: %d\n",
                stats.num_st, stats.num_tris, stats.num_strips, stats.num_fans, stats.num_glcmds);
    if (stats.refinement_dropped)
      std::printf("HD refinement: dropped (MD2 holds the 8-bit coordinates)\n");
    // A write error on stdout, such as a closed pipe, shows up only on flush, so it is checked
    // here to make the exit status fail.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "orvane-tool md2: cannot write the figures\n");
      return TOOL_FAILED;
    }
  }
  return TOOL_OK;
}
