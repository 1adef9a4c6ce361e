#pragma once
// Option parsing and output helpers shared by the subcommands.
#include <cstddef>
#include <string>
#include <vector>

#include "tool/tool.h"

// An option a subcommand accepts: a flag ("--json") or one with a value ("--frame N").
struct tool_option_t {
  const char* name;
  bool takes_value;
};

struct tool_args_t {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // as given, in order

  bool has(const char* name) const;
  // The last value given for the option, or null when it was not given.
  const char* value(const char* name) const;
};

// Splits a subcommand's arguments (argv[0] is its last name word) into options
// and positional arguments; "--" ends the options. Returns true to go on.
// Otherwise the command ends with `status`: TOOL_OK after printing its usage
// for --help, TOOL_USAGE after an unknown option, a missing value, or a
// positional count outside min_positional .. max_positional.
bool tool_parse_args(const char* command, int argc, char** argv, const std::vector<tool_option_t>& known,
                     size_t min_positional, size_t max_positional, tool_args_t& out, int& status);

// The table entry of a command by its full name ("pak list"), or null.
const tool_command_t* tool_find_command(const char* name);

// Prints "orvane-tool COMMAND: MESSAGE" and the command's usage to standard
// error; returns TOOL_USAGE.
int tool_usage_error(const char* command, const char* message);
// Prints "orvane-tool COMMAND: " and the formatted message to standard error;
// returns TOOL_FAILED.
int tool_fail(const char* command, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Flushes standard output: TOOL_OK, or TOOL_FAILED with a message when the
// output could not be written whole (a full disk, a closed pipe).
int tool_finish_output(const char* command);

// Names from files are raw bytes: for one line of text output, printable ASCII
// stays and every other byte (and the backslash) becomes \xNN.
std::string tool_printable(const char* text, size_t max_length);
// A JSON string literal with quotes. Bytes from 0x80 up are taken as Latin-1
// code points, so any name gives valid JSON and keeps every byte.
std::string tool_json_string(const char* text, size_t max_length);
// A whole decimal int, nothing else (no sign-only, no trailing text, no overflow).
bool tool_parse_int(const char* text, int& out);
