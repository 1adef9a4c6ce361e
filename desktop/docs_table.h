// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the manual pages and the shell completion are made from: the
// commands and option tables that "orvane-tool --dump-options" prints (the
// parsers' own tables), and the viewer's usage text ("orvane --help").
#include <string>
#include <vector>

struct docs_option_t {
  std::string name;
  bool takes_value = false;
  std::string good;         // the values it takes, as its error tells them
  std::string placeholder;  // its value as the usage shows it ("N", "R,G,B")
  std::string about;        // what the scene usage says of it, if anything
};

// What a file argument or option value names, for completion.
enum docs_kind_t { DOCS_NOTHING, DOCS_MODEL, DOCS_PICTURE, DOCS_ARCHIVE, DOCS_ANY_FILE, DOCS_WORDS };

struct docs_command_t {
  std::string name, usage;
  bool scene = false;                  // takes the scene options
  std::vector<docs_option_t> options;  // its own, without the scene options
  std::vector<std::string> arguments;  // each argument's placeholders ("OUT.tga|OUT.png")
};

struct docs_tool_t {
  std::vector<docs_command_t> commands;
  std::vector<docs_option_t> scene;
  std::vector<std::string> scene_usage;
};

// Reads the dump; false with *error set when it holds no command.
bool docs_read_tool(const std::string& dump, docs_tool_t& tool, std::string* error);

// The kind of a placeholder: MODEL.mdx, IN.tga|IN.pcx, ARCHIVE.pak, OUT...,
// lower-case words ("wireframe|flat") or nothing to offer ("N").
docs_kind_t docs_kind(const std::string& placeholder);
// The lower-case alternatives of a placeholder ("NAME|none": "none").
std::vector<std::string> docs_words(const std::string& placeholder);

// Output of a command line; false when it could not run or failed.
bool docs_run(const std::string& program, const std::string& argument, std::string* out);
