// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Option parsing and output helpers shared by the subcommands.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tool/tool.h"

// An option a subcommand accepts: a flag ("--json") or one with a value ("--frame N").
struct tool_option_t {
  const char* name;
  bool takes_value;
  const char* good = nullptr;  // the values it takes, told after a bad one
  // A flag that takes the next argument as its value when that is a number
  // ("--turntable 4 MODEL OUT"); the dump lists it as a flag.
  bool optional_number = false;
  const char* about = nullptr;  // what it does, for the manual
};

// How a command's line reads and how a mistake in it is told.
enum tool_syntax_t {
  // info, pak, tga, md2: "-x" is an option, "--help" or "-h" prints the
  // usage, "--" ends the options; a mistake is followed by the usage line.
  TOOL_SYNTAX_PLAIN,
  // render and record: only "--x" is an option ("-x" is an argument); a
  // mistake is followed by a pointer to orvane-tool --help.
  TOOL_SYNTAX_SCENE,
};

// Prints "orvane-tool COMMAND: MESSAGE" and, as the syntax has it, the
// command's usage line or the pointer to --help to standard error; returns
// TOOL_USAGE.
int tool_usage_error(const char* command, const char* message, tool_syntax_t syntax = TOOL_SYNTAX_PLAIN);

// Receives each option of the table as it is met (value null for a flag)
// and, with option null, each argument. Returns TOOL_OK to go on, else the
// status the command ends with, after printing why.
using tool_take_t = std::function<int(const tool_option_t* option, const char* value)>;

// The tool's one option parser: walks argv[1..] (argv[0] is the command's
// last name word) and hands every option of `known` and every argument to
// `take`, in order, so that a mistake is told where it stands on the line.
// Returns true to go on. Otherwise the command ends with `status`: TOOL_OK
// after printing its usage for --help (or its table for the hidden
// --dump-options), TOOL_USAGE after an unknown option or a missing value, or
// what `take` returned.
bool tool_parse_line(const char* command, tool_syntax_t syntax, int argc, char** argv,
                     const std::vector<tool_option_t>& known, const tool_take_t& take, int& status);

// One option of a command and what its value does to the command's
// settings: apply returns null, or what is wrong with the value
// (TOOL_BAD_VALUE, told with the option's name, or a text of its own).
template <class Settings>
struct tool_rule_t {
  tool_option_t option;
  const char* (*apply)(Settings& settings, const char* value);
};
extern const char* const TOOL_BAD_VALUE;
inline const char* tool_bad_unless(bool ok) { return ok ? nullptr : TOOL_BAD_VALUE; }

// The rule of `rules` named `name`, or null.
template <class Settings, size_t N>
const tool_rule_t<Settings>* tool_find_rule(const tool_rule_t<Settings> (&rules)[N], const char* name) {
  for (const tool_rule_t<Settings>& r : rules)
    if (!std::strcmp(r.option.name, name)) return &r;
  return nullptr;
}

// Appends the options of `rules` to a parser table.
template <class Settings, size_t N>
void tool_add_options(std::vector<tool_option_t>& table, const tool_rule_t<Settings> (&rules)[N]) {
  for (const tool_rule_t<Settings>& r : rules) table.push_back(r.option);
}

// Applies a rule to a value: TOOL_OK, or TOOL_USAGE after the usage error.
template <class Settings>
int tool_apply_rule(const char* command, tool_syntax_t syntax, const tool_rule_t<Settings>& rule, Settings& settings,
                    const char* value) {
  const char* wrong = rule.apply(settings, value);
  if (!wrong) return TOOL_OK;
  if (wrong != TOOL_BAD_VALUE) return tool_usage_error(command, wrong, syntax);
  std::string message = std::string(wrong) + " '" + rule.option.name + "'";
  if (rule.option.good) message += std::string(": ") + rule.option.good;
  return tool_usage_error(command, message.c_str(), syntax);
}

struct tool_args_t {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // as given, in order

  bool has(const char* name) const;
};

// tool_parse_line in the plain syntax, collecting the options and arguments;
// a positional count outside min_positional .. max_positional is a usage
// error too.
bool tool_parse_args(const char* command, int argc, char** argv, const std::vector<tool_option_t>& known,
                     size_t min_positional, size_t max_positional, tool_args_t& out, int& status);

// The usage of every command, the usage of one (with the scene options for
// render and record) and the scene options, wrapped to 80 columns.
void tool_print_usage(FILE* out);
void tool_print_help(FILE* out, const char* command);
void tool_print_scene_options(FILE* out);
// A group is the first word of commands of several words ("pak", "tga"):
// whether `word` is one, and the usage of each of its commands.
bool tool_is_group(const char* word);
void tool_print_group_help(FILE* out, const char* group);

// The hidden "orvane-tool --dump-options", on standard output (where the
// parsers print): every command's usage and the option table its parser
// takes, then the scene options, as tab-separated
// lines ("command NAME USAGE", "option NAME flag|value GOOD",
// "scene-option ...", "scene-usage LINE"). The manual pages and the shell
// completion are made from it, so they name exactly what the parsers take.
void tool_dump_options();

// The table entry of a command by its full name ("pak list"), or null.
const tool_command_t* tool_find_command(const char* name);
// The command whose name the arguments from argv[1] on spell, one word an
// argument ("pak" "list"), and in *used how many they are; null for none.
const tool_command_t* tool_match_command(int argc, char** argv, int* used);

// Prints "orvane-tool COMMAND: " and the formatted message to standard error;
// returns TOOL_FAILED.
int tool_fail(const char* command, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Flushes standard output: TOOL_OK, or TOOL_FAILED with a message when the
// output could not be written whole (a full disk, a closed pipe).
int tool_finish_output(const char* command);

// Names from files are raw bytes: for one line of text output, printable ASCII
// stays and every other byte (and the backslash) becomes \xNN.
std::string tool_printable(const char* text, size_t max_length);
// The same for a skin name as a model stores it: its backslashes are the
// separators the modeller's tools wrote, so they stay as they are.
std::string tool_printable_path(const std::string& name);
// A JSON string literal with quotes. Bytes from 0x80 up are taken as Latin-1
// code points, so any name gives valid JSON and keeps every byte.
std::string tool_json_string(const char* text, size_t max_length);
// A whole decimal int from min to max, nothing else (no sign-only, no
// trailing text, no overflow).
bool tool_parse_int(const char* text, int& out, int min = INT32_MIN, int max = INT32_MAX);
