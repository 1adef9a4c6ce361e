// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-md2-to-mdx IN.md2 OUT.mdx: a real model made by others as an MDX
// file, the input the render benchmark (tools/bench-render.sh) times.
#include <cstdio>
#include <string>

#include "fixtures/md2_to_mdx.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvane-md2-to-mdx IN.md2 OUT.mdx\n");
    return 2;
  }
  std::string error;
  if (!md2_to_mdx_file(argv[1], argv[2], &error)) {
    std::fprintf(stderr, "orvane-md2-to-mdx: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
