#include "tool/tool.h"

// Each subcommand lives in its own file; add it here.
const tool_command_t tool_commands[] = {
    {nullptr, nullptr, nullptr},
};
const int tool_command_count = 0;
