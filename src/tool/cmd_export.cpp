// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool export: models out to today's tools, as glTF 2.0 (.glb, or
// .gltf with its buffer and pictures beside it) with every frame and named
// animation, or as OBJ (one frame). The models are read as render shows
// them and written from memory, with no drawing.
#include <cstdio>
#include <string>
#include <vector>

#include "export/export_files.h"
#include "export/gltf_export.h"
#include "export/obj_export.h"
#include "tool/export_models.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"

namespace {

const char* const COMMAND = "export";

struct export_line_t {
  tool_view_options_t view;
  std::string out;
  export_format_t format = export_format_t::glb;
  export_options_t options;
  bool haveFrame = false;
};

const tool_rule_t<export_line_t> EXPORT_RULES[] = {
    {{.name = "--step",
      .takes_value = false,
      .about = "glTF animations hold each frame for a tenth of a second rather than blend it into the next"},
     [](export_line_t& o, const char*) -> const char* { return (o.options.step = true, nullptr); }},
    {{.name = "--frame", .takes_value = true, .about = "the frame an OBJ file holds, from 0 (the first when not given)"},
     [](export_line_t& o, const char* v) { return tool_bad_unless(o.haveFrame = tool_parse_int(v, o.options.frame, 0)); }},
};

// TOOL_GO_ON, or the status to end with after the usage error.
int parse(int argc, char** argv, export_line_t& o) {
  int status = TOOL_OK;
  if (!tool_view_parse_line(COMMAND, argc, argv, EXPORT_RULES, "OUT.glb", o, status, tool_view_model_option_table()))
    return status;
  if (!export_format_of(o.out, &o.format))
    return tool_view_usage_error(COMMAND, "OUT must end in .glb, .gltf or .obj, not", o.out.c_str());
  o.options.hitBoxes = o.view.hitBoxes;
  const bool obj = o.format == export_format_t::obj;
  if (obj && (o.options.step || o.options.hitBoxes))
    return tool_view_usage_error(COMMAND, "--step and --hitboxes go with a glTF output (.glb or .gltf)", nullptr);
  if (!obj && o.haveFrame)
    return tool_view_usage_error(COMMAND, "--frame goes with an OBJ output: glTF holds every frame", nullptr);
  return TOOL_GO_ON;
}

}  // namespace

int tool_export_check(int argc, char** argv) {
  export_line_t o;
  return parse(argc, argv, o);
}

int tool_export(int argc, char** argv) {
  export_line_t o;
  if (const int status = parse(argc, argv, o); status != TOOL_GO_ON) return status;
  ExportModels models(COMMAND);
  if (!models.load(o.view)) return TOOL_FAILED;

  const export_scene_t scene = models.scene();
  const std::string stem = export_stem(o.out);
  std::vector<export_file_t> files;
  export_notes_t notes;
  std::string error;
  const bool made = o.format == export_format_t::obj
                        ? obj_export(scene, o.options, stem, files, notes, &error)
                        : gltf_export(scene, o.options, o.format, stem, files, notes, nullptr, &error);
  for (const std::string& note : notes) std::fprintf(stderr, "orvane-tool %s: warning: %s\n", COMMAND, note.c_str());
  if (!made) return tool_fail(COMMAND, "cannot export '%s': %s", o.view.model.c_str(), error.c_str());
  if (!export_write_files(o.out, files, &error)) return tool_fail(COMMAND, "cannot write %s", error.c_str());
  return TOOL_OK;
}
