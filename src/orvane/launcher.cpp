// The `orvane` command: becomes the viewer, which lives in the program's
// library folder, with malloc set up at its start as it cannot set itself
// up once running (see program_become_part). Same arguments, same process.
#include <cstdio>
#include <string>

#include "io/program_files.h"

int main(int, char** argv) {
  const std::string why = program_become_part("orvane-viewer", "viewer", argv);
  std::fprintf(stderr, "orvane: %s\n", why.c_str());
  return 1;
}
