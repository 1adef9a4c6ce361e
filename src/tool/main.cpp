#include <cstdio>
#include <cstring>

#include "tool/tool.h"
#include "tool/tool_view.h"

static void print_usage(FILE* out) {
  std::fprintf(out, "usage: orvane-tool COMMAND [ARGS]\n");
  for (int i = 0; i < tool_command_count; ++i)
    std::fprintf(out, "  orvane-tool %s %s\n", tool_commands[i].name, tool_commands[i].usage);
  std::fprintf(out, "  orvane-tool --help | --version\n");
  std::fprintf(out, "scene options of render and record:\n  %s\n", TOOL_VIEW_USAGE);
}

// Number of arguments from argv[1] on that spell the command's name, whose
// words are separated by single spaces ("pak list"); 0 when they do not.
static int match_words(const char* name, int argc, char** argv) {
  int used = 0;
  const char* p = name;
  while (*p) {
    const char* space = std::strchr(p, ' ');
    size_t len = space ? size_t(space - p) : std::strlen(p);
    if (1 + used >= argc) return 0;
    const char* arg = argv[1 + used];
    if (std::strlen(arg) != len || std::strncmp(arg, p, len)) return 0;
    ++used;
    p += len;
    if (*p == ' ') ++p;
  }
  return used;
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
  for (int i = 0; i < tool_command_count; ++i) {
    int used = match_words(tool_commands[i].name, argc, argv);
    // The command sees its last name word as argv[0].
    if (used) return tool_commands[i].run(argc - used, argv + used);
  }
  // "pak" alone or with an unknown action names the whole attempt.
  bool group = false;
  size_t len = std::strlen(argv[1]);
  for (int i = 0; i < tool_command_count; ++i)
    if (!std::strncmp(tool_commands[i].name, argv[1], len) && tool_commands[i].name[len] == ' ') group = true;
  if (group && argc > 2)
    std::fprintf(stderr, "orvane-tool: unknown command '%s %s'\n", argv[1], argv[2]);
  else if (group)
    std::fprintf(stderr, "orvane-tool: '%s' needs an action\n", argv[1]);
  else
    std::fprintf(stderr, "orvane-tool: unknown command '%s'\n", argv[1]);
  print_usage(stderr);
  return TOOL_USAGE;
}
