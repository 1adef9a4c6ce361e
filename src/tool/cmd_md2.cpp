// orvane-tool md2: the same export as the window's "Save as MD2".
#include <cstdio>
#include <cstring>
#include <string>

#include "model/md2.h"
#include "model/md2_read.h"
#include "model/mdx.h"
#include "tool/tool.h"

namespace {
const char* const USAGE = "IN.mdx OUT.md2 [--stats]";

int usage(FILE* out, int status) {
  std::fprintf(out, "usage: orvane-tool md2 %s\n", USAGE);
  return status;
}
}  // namespace

int tool_md2(int argc, char** argv) {
  const char* paths[2] = {};
  int num_paths = 0;
  bool stats_wanted = false;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options_done && !std::strcmp(arg, "--")) {
      options_done = true;
    } else if (!options_done && (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"))) {
      return usage(stdout, TOOL_OK);
    } else if (!options_done && !std::strcmp(arg, "--stats")) {
      stats_wanted = true;
    } else if (!options_done && arg[0] == '-' && arg[1]) {
      std::fprintf(stderr, "orvane-tool md2: unknown option '%s'\n", arg);
      return usage(stderr, TOOL_USAGE);
    } else if (num_paths < 2) {
      paths[num_paths++] = arg;
    } else {
      std::fprintf(stderr, "orvane-tool md2: too many arguments\n");
      return usage(stderr, TOOL_USAGE);
    }
  }
  if (num_paths != 2) {
    std::fprintf(stderr, "orvane-tool md2: needs a model and an output file\n");
    return usage(stderr, TOOL_USAGE);
  }

  std::string error;
  const mdx_model_ptr model = model_read_file(paths[0], &error);
  if (!model) {
    std::fprintf(stderr, "orvane-tool md2: Error reading model: %s: %s\n", paths[0], error.c_str());
    return TOOL_FAILED;
  }
  md2_stats_t stats;
  const int written = md2_write_model(paths[1], model.get(), &error, &stats);
  if (written != 1) {
    std::fprintf(stderr, "orvane-tool md2: Error saving model: %s: %s\n", paths[1], error.c_str());
    return TOOL_FAILED;
  }
  if (stats_wanted) {
    std::printf("texture coordinates: %d\ntriangles: %d\nstrips: %d\nfans: %d\nGL command words: %d\n",
                stats.num_st, stats.num_tris, stats.num_strips, stats.num_fans, stats.num_glcmds);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "orvane-tool md2: cannot write the figures\n");
      return TOOL_FAILED;
    }
  }
  return TOOL_OK;
}
