// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// orvane-tool: each subcommand is a function taking its own arguments
// (argv[0] is the subcommand's name) and returning the exit status:
// 0 success, 1 failure (a clear message on standard error), 2 wrong usage.
enum { TOOL_OK = 0, TOOL_FAILED = 1, TOOL_USAGE = 2 };
// What a line check answers for a line the command would go on to work on.
enum { TOOL_GO_ON = -1 };

struct tool_command_t {
  const char* name;
  const char* usage;  // one line: arguments and options
  // Null in a program built without the command's code: orvane-tool has
  // none of the commands that need OpenGL.
  int (*run)(int argc, char** argv);
  // The line alone, read as run reads it, touching no file: TOOL_GO_ON, or
  // the status run would end with (after the same message).
  int (*check_line)(int argc, char** argv);
  // Draws (offscreen): orvane-tool checks the line, then the drawing program
  // orvane-tool-draw runs it, so that the other commands never load OpenGL.
  bool needs_opengl;
};

// The subcommands, one line each in tool_commands.cpp.
extern const tool_command_t tool_commands[];
extern const int tool_command_count;

// Runs the command with its own arguments (argv[0] its last name word): here,
// or in the drawing program when it needs OpenGL and this program lacks it.
int tool_run_command(const tool_command_t& command, int argc, char** argv);
