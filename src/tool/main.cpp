// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstring>
#include <string>

#include "io/licence.h"
#include "tool/tool.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"

// "help" alone is --help; "help pak list" is "pak list --help"; "help pak"
// gives the usage of every pak command.
static int help(int argc, char** argv) {
  if (argc < 3) {
    tool_print_usage(stdout);
    return TOOL_OK;
  }
  int used = 0;
  const tool_command_t* c = tool_match_command(argc - 1, argv + 1, &used);
  if (argc == 3 && tool_is_group(argv[2])) {
    tool_print_group_help(stdout, argv[2]);
    return TOOL_OK;
  }
  if (!c || used != argc - 2) {
    std::string asked;
    for (int i = 2; i < argc; ++i) asked += (i > 2 ? " " : "") + std::string(argv[i]);
    std::fprintf(stderr, "orvane-tool help: unknown command '%s'\n", asked.c_str());
    tool_print_usage(stderr);
    return TOOL_USAGE;
  }
  tool_print_help(stdout, c->name);
  return TOOL_OK;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    tool_print_usage(stderr);
    return TOOL_USAGE;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    tool_print_usage(stdout);
    return TOOL_OK;
  }
  if (!std::strcmp(argv[1], "help")) return help(argc, argv);
  if (!std::strcmp(argv[1], "--dump-options")) {
    tool_dump_options();
    return tool_finish_output("--dump-options");
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("orvane-tool " ORVANE_VERSION "\n%s", ORVANE_LICENCE_TEXT);
    return TOOL_OK;
  }
  int used = 0;
  // The command sees its last name word as argv[0].
  if (const tool_command_t* c = tool_match_command(argc, argv, &used))
    return tool_run_command(*c, argc - used, argv + used);
  // "pak --help" is "help pak"; "pak" alone or with an unknown action names
  // the whole attempt.
  const bool group = tool_is_group(argv[1]);
  if (group && argc > 2 && (!std::strcmp(argv[2], "--help") || !std::strcmp(argv[2], "-h"))) {
    tool_print_group_help(stdout, argv[1]);
    return TOOL_OK;
  }
  if (group && argc > 2)
    std::fprintf(stderr, "orvane-tool: unknown command '%s %s'\n", argv[1], argv[2]);
  else if (group)
    std::fprintf(stderr, "orvane-tool: '%s' needs an action\n", argv[1]);
  else
    std::fprintf(stderr, "orvane-tool: unknown command '%s'\n", argv[1]);
  tool_print_usage(stderr);
  return TOOL_USAGE;
}
