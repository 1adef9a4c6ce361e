#include "tool/tool.h"

// Each subcommand lives in its own file; declare it and add its line here.
// A name of several words ("pak list") matches that many arguments.
int tool_info(int argc, char** argv);
int tool_pak_list(int argc, char** argv);
int tool_pak_extract(int argc, char** argv);
int tool_tga_convert(int argc, char** argv);
int tool_md2(int argc, char** argv);
int tool_render(int argc, char** argv);

const tool_command_t tool_commands[] = {
    {"info", "MODEL.mdx [--json]", tool_info},
    {"pak list", "ARCHIVE.pak", tool_pak_list},
    {"pak extract", "ARCHIVE.pak ENTRY DEST", tool_pak_extract},
    {"tga convert", "IN.tga|IN.pcx OUT.tga", tool_tga_convert},
    {"md2", "IN.mdx OUT.md2 [--stats]", tool_md2},
    {"render",
     "MODEL.mdx OUT.tga|OUT.png [--size WxH|N] [--thumbnail] [--frame N] [--next N --fraction F] "
     "[--mode wireframe|flat|smooth|textured] [--light|--no-light] [--shininess] [--skin FILE] "
     "[--merge MODEL[:SKIN]]... [--background FILE] [--water FILE] [--background-color R,G,B] "
     "[--shade-color R,G,B] [--wireframe-color R,G,B] [--light-color R,G,B] [--rotate X,Y]",
     tool_render},
};
const int tool_command_count = int(sizeof tool_commands / sizeof tool_commands[0]);
