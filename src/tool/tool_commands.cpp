#include "tool/tool.h"

// Each subcommand lives in its own file; declare it and add its line here.
int tool_md2(int argc, char** argv);
int tool_render(int argc, char** argv);

const tool_command_t tool_commands[] = {
    {"md2", "IN.mdx OUT.md2 [--stats]", tool_md2},
    {"render",
     "MODEL.mdx OUT.tga [--size WxH] [--frame N] [--next N --fraction F] "
     "[--mode wireframe|flat|smooth|textured] [--light|--no-light] [--shininess] [--skin FILE] "
     "[--merge MODEL[:SKIN]]... [--background FILE] [--water FILE] [--background-color R,G,B] "
     "[--shade-color R,G,B] [--wireframe-color R,G,B] [--light-color R,G,B] [--rotate X,Y]",
     tool_render},
};
const int tool_command_count = int(sizeof tool_commands / sizeof tool_commands[0]);
