#include <cstdio>
#include <cstring>

#include "tool/tool.h"

static void print_usage(FILE* out) {
  std::fprintf(out, "usage: orvane-tool COMMAND [ARGS]\n");
  for (int i = 0; i < tool_command_count; ++i)
    std::fprintf(out, "  orvane-tool %s %s\n", tool_commands[i].name, tool_commands[i].usage);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    print_usage(stderr);
    return TOOL_USAGE;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    print_usage(stdout);
    return TOOL_OK;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("orvane-tool " ORVANE_VERSION "\n");
    return TOOL_OK;
  }
  for (int i = 0; i < tool_command_count; ++i)
    if (!std::strcmp(argv[1], tool_commands[i].name)) return tool_commands[i].run(argc - 1, argv + 1);
  std::fprintf(stderr, "orvane-tool: unknown command '%s'\n", argv[1]);
  print_usage(stderr);
  return TOOL_USAGE;
}
