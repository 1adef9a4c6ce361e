// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/tool.h"

// Each subcommand lives in its own file; declare it and add its line here.
// A name of several words ("pak list") matches that many arguments.
// Each also has its line check, named with "_check".
int tool_info(int argc, char** argv);
int tool_info_check(int argc, char** argv);
int tool_pak_list(int argc, char** argv);
int tool_pak_list_check(int argc, char** argv);
int tool_pak_extract(int argc, char** argv);
int tool_pak_extract_check(int argc, char** argv);
int tool_tga_convert(int argc, char** argv);
int tool_tga_convert_check(int argc, char** argv);
int tool_md2(int argc, char** argv);
int tool_md2_check(int argc, char** argv);
// The commands that need OpenGL are linked into orvane-tool-draw alone;
// elsewhere (orvane-tool, the tests of the lines) their runs stay null.
[[gnu::weak]] int tool_render(int argc, char** argv);
int tool_render_check(int argc, char** argv);
[[gnu::weak]] int tool_record(int argc, char** argv);
int tool_record_check(int argc, char** argv);
int tool_export(int argc, char** argv);
int tool_export_check(int argc, char** argv);
int tool_uvmap(int argc, char** argv);
int tool_uvmap_check(int argc, char** argv);
int tool_check(int argc, char** argv);
int tool_check_check(int argc, char** argv);

const tool_command_t tool_commands[] = {
    // name, usage, run, line check, needs OpenGL
    {"info", "MODEL.mdx|ARCHIVE.pak ENTRY... [--json]", tool_info, tool_info_check, false},
    {"pak list", "ARCHIVE.pak", tool_pak_list, tool_pak_list_check, false},
    {"pak extract", "ARCHIVE.pak ENTRY|FOLDER/ DEST", tool_pak_extract, tool_pak_extract_check, false},
    {"tga convert", "IN.tga|IN.pcx OUT.tga|OUT.png", tool_tga_convert, tool_tga_convert_check, false},
    {"md2", "IN.mdx OUT.md2 [--stats]", tool_md2, tool_md2_check, false},
    {"render",
     "MODEL.mdx|--character MODEL.mdx [--skins \"HEAD BODY LEGS\"] [--weapon NAME|none] "
     "OUT.tga|OUT.png [--thumbnail] [--frame N] [--next N --fraction F] "
     "[--first N --last M (OUT a pattern such as frame%04d.tga)] [scene options] | "
     "--out-dir OUTDIR|--sheet OUT.png [--columns N] [--quiet] MODEL|FOLDER|ARCHIVE.pak... [scene options]",
     tool_render, tool_render_check, true},
    {"record",
     "MODEL.mdx|--character MODEL.mdx [--skins \"HEAD BODY LEGS\"] [--weapon NAME|none] "
     "OUT.avi|OUT.gif|OUT.webp|OUT.png|OUT.apng|OUT.mp4|OUT.webm [--animation NAME | --first N --last M] "
     "[--codec uncompressed|mjpeg|ffv1|mpeg4|h264 (AVI)] [--quality 0..100] "
     "[--fps N] [--loop N] [--dither NAME (GIF)] [scene options]",
     tool_record, tool_record_check, true},
    {"export",
     "MODEL.mdx|--character MODEL.mdx [--skins \"HEAD BODY LEGS\"] [--weapon NAME|none] "
     "OUT.glb|OUT.gltf|OUT.obj [--skin FILE|none] [--merge MODEL[:SKIN]]... [--hide-object N]... "
     "[--hitboxes] [--step] [--frame N (OBJ)]",
     tool_export, tool_export_check, false},
    {"uvmap",
     "MODEL.mdx OUT.png [--skin FILE|none] [--size WxH] [--frame N] [--hide-object N]... [--view NAME]",
     tool_uvmap, tool_uvmap_check, false},
    {"check", "PATH... [--json]", tool_check, tool_check_check, false},
};
const int tool_command_count = int(sizeof tool_commands / sizeof tool_commands[0]);
