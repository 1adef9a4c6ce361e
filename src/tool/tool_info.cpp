// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool info: the model's header figures, its skins and where they
// are found, its named animations and what Kingpin stores beyond MD2
// (sub-objects, hit boxes, SFX tables, HD frames, vertex info), with what was
// read tolerantly. Several models are reported one after another, each under
// its name; a model inside an archive is named by the archive and its entry.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "io/file_name.h"
#include "model/md2_read.h"
#include "model/mdx.h"
#include "model/mdx_anim.h"
#include "model/mdx_summary.h"
#include "model/skin_lookup.h"
#include "pak/pak.h"
#include "tool/tool_args.h"

namespace {
struct animation_t {
  std::string name;
  int first, last;
};

const char* const COMMAND = "info";

// A model file, or an entry of an archive.
struct info_input_t {
  std::string file, entry;
  bool archive = false;
};

// A skin name as stored and where it is: a file around the model, an entry
// of the model's archive, or "" for nowhere.
struct skin_place_t {
  std::string name, found;
};

// An archive is followed by the entry to read: alone it is no model, and
// the listing is another command's.
bool parse(int argc, char** argv, tool_args_t& args, std::vector<info_input_t>& inputs, int& status) {
  if (!tool_parse_args(COMMAND, argc, argv,
                       {{.name = "--json", .takes_value = false,
                         .about = "prints the same figures, the Kingpin sections and the warnings as one JSON "
                                  "object, or an array of them for several models"}},
                       1, SIZE_MAX, args, status))
    return false;
  inputs.clear();
  const std::vector<std::string>& p = args.positional;
  for (size_t i = 0; i < p.size(); ++i) {
    info_input_t input;
    input.file = p[i];
    input.archive = has_extension(p[i], ".pak");
    if (input.archive) {
      if (i + 1 == p.size() || has_extension(p[i + 1], ".pak")) {
        status = tool_usage_error(COMMAND, (tool_printable(p[i].c_str(), p[i].size()) +
                                            ": this is a PAK archive: try 'orvane-tool pak list'")
                                               .c_str());
        return false;
      }
      input.entry = p[++i];
    }
    inputs.push_back(input);
  }
  return true;
}

// The name a report goes under: the file as given, an entry after its archive.
std::string input_name(const info_input_t& input) {
  return input.archive ? input.file + " (" + input.entry + ")" : input.file;
}

std::string stored_skin(const mdx_model_t& m, size_t i) {
  return std::string(m.skins[i].data(), strnlen(m.skins[i].data(), m.skins[i].size()));
}

// Each skin where the viewer would find it: on disk through the lookup of
// "Find Model Skins", in an archive the entry the PAK panel loads.
std::vector<skin_place_t> skin_places(const info_input_t& input, const mdx_model_t& m,
                                      const std::vector<pak_entry_t>& entries) {
  std::vector<skin_place_t> places;
  for (size_t i = 0; i < m.skins.size(); ++i) {
    skin_place_t place{stored_skin(m, i), ""};
    if (!input.archive) {
      place.found = skin_lookup(input.file, place.name);
    } else {
      place.found = archive_skin_find(
          m, input.entry,
          [&](const std::string& name) {
            for (const pak_entry_t& e : entries)
              if (name == e.name) return true;
            return false;
          },
          i);
    }
    places.push_back(place);
  }
  return places;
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
  // Numbered from 1, as the "Objects" page and --hide-object count.
  for (size_t i = 0; i < objects.per_object.size(); ++i)
    std::printf("  %zu: %d triangles\n", i + 1, objects.per_object[i]);
  if (objects.other) std::printf("  other numbers: %d triangles\n", objects.other);
  if (m.hit_boxes.empty()) {
    std::printf("Hit boxes: none\n");
  } else {
    std::printf("Hit boxes: %d sub-objects x %zu frames; frame 0:\n", m.header.num_sub_objects, m.frames.size());
    for (int o = 0; o < m.header.num_sub_objects; ++o)
      if (const mdx_box_t* b = mdx_hit_box(&m, o, 0))
        std::printf("  %d: min %g %g %g max %g %g %g\n", o + 1, double(b->min[0]), double(b->min[1]), double(b->min[2]),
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
  std::vector<info_input_t> inputs;
  int status = TOOL_OK;
  return parse(argc, argv, args, inputs, status) ? int(TOOL_GO_ON) : status;
}

namespace {

// One model's report: its name goes first when several are reported.
bool report(info_input_t input, bool json, bool named, bool first) {
  const char* path = input.file.c_str();
  std::string error;
  std::vector<uint8_t> bytes;
  mdx_model_ptr model;
  // An entry typed in another letter case is the one stored so, when no
  // entry is spelled exactly as typed.
  std::vector<pak_entry_t> listing;
  if (input.archive && pak_read_directory(path, listing))
    if (std::string stored = pak_find_name(listing, input.entry); !stored.empty()) input.entry = stored;
  const bool read = input.archive ? pak_read_entry(path, input.entry.c_str(), bytes, &error)
                                  : file_read_all(path, bytes, &error);
  // The report needs the frames' names, not their vertices.
  if (read) model = model_read_from_bytes(bytes.data(), bytes.size(), &error, mdx_frames_kept::names);
  if (!model) {
    tool_fail(COMMAND, "Error reading model: %s: %s", input_name(input).c_str(), error.c_str());
    return false;
  }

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
  const std::vector<skin_place_t> skins = skin_places(input, *model, listing);

  if (json) {
    std::printf("%s{", first ? "" : ", ");
    if (named) {
      std::printf("\"file\": %s, ", tool_json_string(path, input.file.size()).c_str());
      if (input.archive) std::printf("\"entry\": %s, ", tool_json_string(input.entry.c_str(), input.entry.size()).c_str());
    }
    std::printf("\"skins\": %d, \"vertices\": %d, \"triangles\": %d, \"glcommands\": %d, \"frames\": %d, "
                "\"skin_files\": [",
                h.num_skins, h.num_verts, h.num_tris, h.num_glcmds, h.num_frames);
    // Where a skin is: "file" on disk, "entry" in the model's archive.
    for (size_t i = 0; i < skins.size(); ++i)
      std::printf("%s{\"name\": %s, \"%s\": %s}", i ? ", " : "",
                  tool_json_string(skins[i].name.c_str(), skins[i].name.size()).c_str(),
                  input.archive ? "entry" : "file",
                  skins[i].found.empty() ? "null"
                                         : tool_json_string(skins[i].found.c_str(), skins[i].found.size()).c_str());
    std::printf("], \"animations\": [");
    for (size_t i = 0; i < animations.size(); ++i)
      std::printf("%s{\"name\": %s, \"first\": %d, \"last\": %d}", i ? ", " : "",
                  tool_json_string(animations[i].name.c_str(), animations[i].name.size()).c_str(),
                  animations[i].first, animations[i].last);
    std::printf("]");
    print_json_extras(*model);
    std::printf("}");
    return true;
  }
  if (named) std::printf("%s%s:\n", first ? "" : "\n", tool_printable(input_name(input).c_str(), SIZE_MAX).c_str());
  // The figures as the "Model Info" page shows them, each skin under its count.
  std::printf("Skins: %d\n", h.num_skins);
  for (const skin_place_t& s : skins)
    std::printf("  %s: %s\n", tool_printable_path(s.name).c_str(),
                s.found.empty()   ? "not found"
                : input.archive ? ("in " + tool_printable(path, input.file.size())).c_str()
                                  : tool_printable(s.found.c_str(), s.found.size()).c_str());
  std::printf("Vertices: %d\nTriangles: %d\nGlCommands: %d\nFrames: %d\n", h.num_verts, h.num_tris, h.num_glcmds,
              h.num_frames);
  std::printf("Animations: %zu\n", animations.size());
  for (const auto& a : animations) {
    // A run of frames named only by digits has the empty name.
    std::string name = a.name.empty() ? "\"\"" : tool_printable(a.name.c_str(), a.name.size());
    std::printf("  %s %d %d\n", name.c_str(), a.first, a.last);
  }
  print_text_extras(*model);
  return true;
}

}  // namespace

int tool_info(int argc, char** argv) {
  tool_args_t args;
  std::vector<info_input_t> inputs;
  int status = TOOL_OK;
  if (!parse(argc, argv, args, inputs, status)) return status;
  const bool json = args.has("--json"), named = inputs.size() > 1;
  // A model that cannot be read is told and the others still reported.
  bool all_read = true, first = true;
  if (json && named) std::printf("[");
  for (const info_input_t& input : inputs)
    if (report(input, json, named, first))
      first = false;
    else
      all_read = false;
  if (json && named) std::printf("]");
  if (json && (named || !first)) std::printf("\n");
  const int written = tool_finish_output(COMMAND);
  return written != TOOL_OK ? written : all_read ? int(TOOL_OK) : int(TOOL_FAILED);
}
