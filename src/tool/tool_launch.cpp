// orvane-tool's drawing commands: run by orvane-tool-draw, which this process
// becomes, so that the other commands never load OpenGL's libraries.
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

int tool_render_check(int argc, char** argv);
int tool_record_check(int argc, char** argv);

// Help, option tables and wrong lines are answered here, without OpenGL.
int tool_render(int argc, char** argv) {
  if (const int status = tool_render_check(argc, argv); status != TOOL_GO_ON) return status;
  return run_drawing_program("render", argc, argv);
}
int tool_record(int argc, char** argv) {
  if (const int status = tool_record_check(argc, argv); status != TOOL_GO_ON) return status;
  return run_drawing_program("record", argc, argv);
}
