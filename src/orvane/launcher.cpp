// The `orvane` command: becomes the viewer, which lives in the program's
// library folder, with malloc set up at its start as it cannot set itself
// up once running (see program_become_part). Same arguments, same process.
#include <cerrno>
#include <cstdio>
#include <string>

#include "io/error_text.h"
#include "io/program_files.h"

int main(int argc, char** argv) {
  (void)argc;
  constexpr const char* VIEWER = "orvane-viewer";
  const std::string path = program_part(VIEWER);
  if (path.empty()) {
    std::fprintf(stderr, "orvane: the viewer is missing (looked for %s)\n", program_part_places(VIEWER).c_str());
    return 1;
  }
  program_become_part(path, argv);
  std::fprintf(stderr, "orvane: %s\n", system_error_text("cannot run", path, errno).c_str());
  return 1;
}
