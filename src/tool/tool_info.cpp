// orvane-tool info: the model's header figures and its named animations.
#include <cstdio>
#include <string>
#include <vector>

#include "model/md2_read.h"
#include "model/mdx.h"
#include "model/mdx_anim.h"
#include "tool/tool_args.h"

namespace {
struct animation_t {
  std::string name;
  int first, last;
};

const char* const COMMAND = "info";

bool parse(int argc, char** argv, tool_args_t& args, int& status) {
  return tool_parse_args(COMMAND, argc, argv, {{"--json", false}}, 1, 1, args, status);
}
}  // namespace

int tool_info_check(int argc, char** argv) {
  tool_args_t args;
  int status = TOOL_OK;
  return parse(argc, argv, args, status) ? int(TOOL_GO_ON) : status;
}

int tool_info(int argc, char** argv) {
  const char* command = COMMAND;
  tool_args_t args;
  int status = TOOL_OK;
  if (!parse(argc, argv, args, status)) return status;
  const char* path = args.positional[0].c_str();

  std::string error;
  const mdx_model_ptr model = model_read_file(path, &error);
  if (!model) return tool_fail(command, "Error reading model: %s: %s", path, error.c_str());

  const mdx_header_t& h = model->header;
  std::vector<animation_t> animations;
  const int count = mdx_anim_count(model.get());
  for (int n = 0; n < count; ++n) {
    animation_t a;
    a.name = mdx_anim_name(model.get(), n);
    mdx_anim_range(model.get(), n, &a.first, &a.last);
    animations.push_back(a);
  }

  if (args.has("--json")) {
    std::printf("{\"skins\": %d, \"vertices\": %d, \"triangles\": %d, \"glcommands\": %d, \"frames\": %d, "
                "\"animations\": [",
                h.num_skins, h.num_verts, h.num_tris, h.num_glcmds, h.num_frames);
    for (size_t i = 0; i < animations.size(); ++i)
      std::printf("%s{\"name\": %s, \"first\": %d, \"last\": %d}", i ? ", " : "",
                  tool_json_string(animations[i].name.c_str(), animations[i].name.size()).c_str(),
                  animations[i].first, animations[i].last);
    std::printf("]}\n");
  } else {
    // The figures as the "Model Info" page shows them.
    std::printf("Skins: %d\nVertices: %d\nTriangles: %d\nGlCommands: %d\nFrames: %d\n", h.num_skins, h.num_verts,
                h.num_tris, h.num_glcmds, h.num_frames);
    std::printf("Animations: %zu\n", animations.size());
    for (const auto& a : animations) {
      // A run of frames named only by digits has the empty name.
      std::string name = a.name.empty() ? "\"\"" : tool_printable(a.name.c_str(), a.name.size());
      std::printf("  %s %d %d\n", name.c_str(), a.first, a.last);
    }
  }
  return tool_finish_output(command);
}
