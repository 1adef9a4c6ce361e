// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every registered benchmark, or those named on the command line.
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"

namespace {
struct Case {
  const char* name;
  bench_fn fn;
};
std::vector<Case>& cases() {
  static std::vector<Case> c;
  return c;
}
}  // namespace

int bench_register(const char* name, bench_fn fn) {
  cases().push_back({name, fn});
  return 0;
}

int main(int argc, char** argv) {
  for (const Case& c : cases()) {
    bool wanted = argc < 2;
    for (int i = 1; i < argc; ++i) wanted |= std::strcmp(argv[i], c.name) == 0;
    if (!wanted) continue;
    std::printf("== %s\n", c.name);
    std::fflush(stdout);
    c.fn();
  }
  return 0;
}
