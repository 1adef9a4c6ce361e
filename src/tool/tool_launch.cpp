// SPDX-License-Identifier: GPL-3.0-or-later
// Where a command runs: here, or in the drawing program orvane-tool-draw,
// which this process becomes for the commands that need OpenGL, so that the
// others never load OpenGL's libraries.
#include <cstdio>
#include <string>
#include <vector>

#include "io/program_files.h"
#include "tool/tool.h"

namespace {

constexpr const char* DRAWING_PROGRAM = "orvane-tool-draw";

// Same arguments, same output and exit status: the drawing program is
// orvane-tool with the drawing commands in.
int run_drawing_program(const char* command, int argc, char** argv) {
  std::vector<char*> args;
  args.push_back(const_cast<char*>("orvane-tool"));
  args.push_back(const_cast<char*>(command));
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  const std::string why = program_become_part(DRAWING_PROGRAM, "drawing program", args.data());
  std::fprintf(stderr, "orvane-tool %s: %s\n", command, why.c_str());
  return TOOL_FAILED;
}

}  // namespace

int tool_run_command(const tool_command_t& command, int argc, char** argv) {
  // The drawing program has the code of the commands that need OpenGL.
  if (!command.needs_opengl || command.run) return command.run(argc, argv);
  // Help, option tables and wrong lines are answered here, without OpenGL.
  if (const int status = command.check_line(argc, argv); status != TOOL_GO_ON) return status;
  return run_drawing_program(command.name, argc, argv);
}
