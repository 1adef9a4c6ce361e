// orvane-tool info: the model's header figures, its named animations and
// what Kingpin stores beyond MD2 (sub-objects, hit boxes, SFX tables, HD
// frames, vertex info), with what was read tolerantly.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "model/md2_read.h"
#include "model/mdx.h"
#include "model/mdx_anim.h"
#include "model/mdx_summary.h"
#include "tool/tool_args.h"

namespace {
struct animation_t {
  std::string name;
  int first, last;
};

const char* const COMMAND = "info";

bool parse(int argc, char** argv, tool_args_t& args, int& status) {
  return tool_parse_args(COMMAND, argc, argv, {{.name = "--json", .takes_value = false, .about = "prints the same figures, the Kingpin sections and the warnings as one JSON object"}}, 1, 1, args, status);
}

// Box corners from the file may be anything; JSON has no NaN or infinity.
std::string json_number(float v) {
  if (!std::isfinite(v)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(v));
  return text;
}

void print_json_extras(const mdx_model_t& m) {
  const mdx_extras_t& x = m.extras;
  const mdx_object_triangles_t objects = mdx_object_triangles(&m);
  std::printf(", \"glcommands_from\": \"%s\"", m.glcmds_from_triangles ? "triangles" : "file");
  std::printf(", \"hd\": %s, \"sub_objects\": [", m.hd ? "true" : "false");
  for (size_t i = 0; i < objects.per_object.size(); ++i)
    std::printf("%s{\"triangles\": %d}", i ? ", " : "", objects.per_object[i]);
  std::printf("], \"other_object_triangles\": %d, \"hit_boxes\": [", objects.other);
  // Frame by frame, each the boxes of every sub-object.
  const int num_objects = m.hit_boxes.empty() ? 0 : m.header.num_sub_objects;
  for (size_t f = 0; num_objects > 0 && f < m.frames.size(); ++f) {
    std::printf("%s[", f ? ", " : "");
    for (int o = 0; o < num_objects; ++o) {
      const mdx_box_t* b = mdx_hit_box(&m, o, int(f));
      if (!b) continue;
      std::printf("%s{\"min\": [%s, %s, %s], \"max\": [%s, %s, %s]}", o ? ", " : "", json_number(b->min[0]).c_str(),
                  json_number(b->min[1]).c_str(), json_number(b->min[2]).c_str(), json_number(b->max[0]).c_str(),
                  json_number(b->max[1]).c_str(), json_number(b->max[2]).c_str());
    }
    std::printf("]");
  }
  std::printf("], \"sfx_defines\": {\"count\": %d, \"bytes\": %u}, \"sfx_entries\": {\"count\": %d, \"bytes\": %u}",
              x.sfx_defines, x.sfx_defines_bytes, x.sfx_entries, x.sfx_entries_bytes);
  std::printf(", \"vertex_info\": {\"kind\": \"%s\", \"distinct\": %d, \"values\": [", mdx_vertex_info_kind(x),
              x.vertex_info_distinct);
  for (size_t i = 0; i < x.vertex_info_values.size(); ++i)
    std::printf("%s{\"value\": %d, \"vertices\": %d}", i ? ", " : "", x.vertex_info_values[i][0],
                x.vertex_info_values[i][1]);
  std::printf("]}, \"warnings\": [");
  for (size_t i = 0; i < m.warnings.size(); ++i)
    std::printf("%s%s", i ? ", " : "", tool_json_string(m.warnings[i].c_str(), m.warnings[i].size()).c_str());
  std::printf("]");
}

void print_text_extras(const mdx_model_t& m) {
  const mdx_extras_t& x = m.extras;
  const mdx_object_triangles_t objects = mdx_object_triangles(&m);
  if (m.glcmds_from_triangles) std::printf("GL commands: built from triangles\n");
  std::printf("HD: %s\n", m.hd ? "yes" : "no");
  std::printf("Sub-objects: %zu\n", objects.per_object.size());
  for (size_t i = 0; i < objects.per_object.size(); ++i)
    std::printf("  %zu: %d triangles\n", i, objects.per_object[i]);
  if (objects.other) std::printf("  other numbers: %d triangles\n", objects.other);
  if (m.hit_boxes.empty()) {
    std::printf("Hit boxes: none\n");
  } else {
    std::printf("Hit boxes: %d sub-objects x %zu frames; frame 0:\n", m.header.num_sub_objects, m.frames.size());
    for (int o = 0; o < m.header.num_sub_objects; ++o)
      if (const mdx_box_t* b = mdx_hit_box(&m, o, 0))
        std::printf("  %d: min %g %g %g max %g %g %g\n", o, double(b->min[0]), double(b->min[1]), double(b->min[2]),
                    double(b->max[0]), double(b->max[1]), double(b->max[2]));
  }
  std::printf("SFX defines: %d (%u bytes)\nSFX entries: %d (%u bytes)\n", x.sfx_defines, x.sfx_defines_bytes,
              x.sfx_entries, x.sfx_entries_bytes);
  if (!x.vertex_info) {
    std::printf("Vertex info: none\n");
  } else {
    std::printf("Vertex info: %s, %d distinct:", mdx_vertex_info_kind(x), x.vertex_info_distinct);
    for (size_t i = 0; i < x.vertex_info_values.size(); ++i)
      std::printf("%s %d (%d vertices)", i ? "," : "", x.vertex_info_values[i][0], x.vertex_info_values[i][1]);
    std::printf("%s\n", size_t(x.vertex_info_distinct) > x.vertex_info_values.size() ? ", ..." : "");
  }
  std::printf("Warnings: %zu\n", m.warnings.size());
  for (const std::string& w : m.warnings) std::printf("  %s\n", tool_printable(w.c_str(), w.size()).c_str());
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
  std::vector<uint8_t> bytes;
  mdx_model_ptr model;
  // The report needs the frames' names, not their vertices.
  if (file_read_all(path, bytes, &error))
    model = model_read_from_bytes(bytes.data(), bytes.size(), &error, mdx_frames_kept::names);
  if (!model) return tool_fail(command, "Error reading model: %s: %s", path, error.c_str());

  mdx_header_t h = model->header;
  // An MD2 file is read through the MDX layout, one word more per command:
  // the figure is the file's own.
  if (const int32_t stored = md2_stored_glcmds(bytes.data(), bytes.size()); stored >= 0) h.num_glcmds = stored;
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
    std::printf("]");
    print_json_extras(*model);
    std::printf("}\n");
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
    print_text_extras(*model);
  }
  return tool_finish_output(command);
}
