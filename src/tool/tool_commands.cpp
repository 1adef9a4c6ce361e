#include "tool/tool.h"

// Each subcommand lives in its own file; declare it and add its line here.
int tool_md2(int argc, char** argv);

const tool_command_t tool_commands[] = {
    {"md2", "IN.mdx OUT.md2 [--stats]", tool_md2},
};
const int tool_command_count = int(sizeof tool_commands / sizeof tool_commands[0]);
