// SPDX-License-Identifier: GPL-3.0-or-later
// A model read from any bytes (MDX, or MD2 by its magic), then the arrays
// the view draws it from: every triangle of the command list, in indices
// that stay inside the corners, for a stored frame and for a blend; and the
// exports to glTF and OBJ in memory, which hold exactly the triangles drawn;
// and the skin layout of the same triangles, with picking on it and on the
// model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "export/export_mesh.h"
#include "export/gltf_export.h"
#include "export/obj_export.h"
#include "model/md2_read.h"
#include "model/mdx.h"
#include "model/skin_layout.h"
#include "view/draw_arrays.h"
#include "view/hit_boxes.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

// Triangles and corners of the command list, as one GL call per corner
// would draw them, leaving out the sub-objects whose bit is set in `hidden`.
void count_commands(const mdx_model_t& m, size_t& triangles, size_t& corners, unsigned hidden = 0) {
  triangles = corners = 0;
  const std::vector<int32_t>& w = m.glcmds;
  size_t at = 0;
  while (at < w.size() && w[at] != 0) {
    const int64_t count = w[at];
    const size_t n = size_t(count < 0 ? -count : count);
    const int32_t object = w[at + 1];
    if (!(object >= 0 && object < MDX_MAX_OBJECTS && (hidden >> object & 1u))) {
      if (n >= 3) triangles += n - 2;
      corners += n;
    }
    at += 2 + 3 * n;
  }
}

void check_arrays(const DrawArrays& arrays, size_t triangles, size_t corners) {
  const auto& indices = arrays.indices();
  check(indices.size() == 3 * triangles);
  check(arrays.vertices().size() <= corners);
  for (unsigned i : indices) check(i < arrays.vertices().size());
}

// The exports of the model with sub-objects hidden: the drawn triangles,
// whole files, and a refusal only for what they may refuse.
void check_exports(const mdx_model_t* m, unsigned hidden, size_t triangles) {
  size_t exported = 0;
  for (const export_primitive_t& p : export_primitives(m, hidden)) {
    exported += p.indices.size() / 3;
    for (uint32_t i : p.indices) check(i < p.vertex.size());
  }
  check(exported == triangles);
  const export_scene_t scene{{{m, "fuzz", nullptr, hidden}}};
  export_options_t options;
  options.hitBoxes = true;
  options.frame = int(m->frames.size()) - 1;
  options.maxBytes = 8u << 20;  // a fuzzer's memory, not a user's
  std::vector<export_file_t> files;
  export_notes_t notes;
  std::string error;
  if (gltf_export(scene, options, export_format_t::glb, "fuzz", files, notes, nullptr, &error)) {
    const std::vector<uint8_t> glb = files.at(0).bytes();
    check(glb.size() >= 12 && (glb[8] | glb[9] << 8 | glb[10] << 16 | uint32_t(glb[11]) << 24) == glb.size());
  } else {
    check(triangles == 0 || error.find("an export may hold") != std::string::npos);
  }
  check(obj_export(scene, options, "fuzz", files, notes, &error) || triangles == 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const mdx_model_ptr model = model_read_from_bytes(data, size);
  if (!model) return 0;
  const int frames = int(model->frames.size());
  size_t triangles = 0, corners = 0;
  count_commands(*model, triangles, corners);
  const size_t allTriangles = triangles;

  DrawArrays arrays;
  check(!arrays.buildFrame(model.get(), frames) && !arrays.buildBlend(model.get(), 0, frames, 0.5f));
  if (frames == 0) return 0;
  check(arrays.buildFrame(model.get(), frames - 1));
  check_arrays(arrays, triangles, corners);
  const std::vector<unsigned> stored = arrays.indices();
  // The same walk whatever the frames: only the corners' values differ.
  check(arrays.buildBlend(model.get(), 0, frames - 1, 0.25f));
  check_arrays(arrays, triangles, corners);
  check(arrays.indices() == stored);

  // Some sub-objects hidden (the mask from the input's last byte), and the
  // hit boxes the view would draw.
  const unsigned hidden = data[size - 1];
  count_commands(*model, triangles, corners, hidden);
  check(arrays.buildBlend(model.get(), 0, frames - 1, 0.5f, hidden));
  check_arrays(arrays, triangles, corners);
  view_box_t box;
  for (int o = 0; o < hit_box_objects(model.get()); ++o) check(hit_box_view(model.get(), o, 0, frames - 1, 0.5f, &box));
  check_exports(model.get(), hidden, triangles);

  // The layout at a small size whatever the header says (a fuzzer's
  // memory), highlighting what a ray down the middle meets.
  const std::vector<skin_layout_triangle_t> tris = skin_layout_triangles(*model);
  check(tris.size() == allTriangles);
  const float origin[3] = {0, 0, 1000}, down[3] = {0, 0, -1};
  const int hit = skin_layout_pick_ray(*model, tris, hidden, 0, frames - 1, 0.5f, origin, down);
  check(hit >= -1 && hit < int(tris.size()));
  skin_layout_options_t options;
  options.width = 48, options.height = 40;
  options.frame = frames - 1;
  options.hidden = hidden;
  options.highlighted = {hit, skin_layout_pick(tris, hidden, 48, 40, 24, 20)};
  image_t layout;
  check(skin_layout_draw(*model, options, layout) && layout.pixels.size() == size_t(48 * 40 * 4));
  return 0;
}
