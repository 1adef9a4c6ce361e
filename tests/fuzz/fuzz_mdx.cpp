// SPDX-License-Identifier: GPL-3.0-or-later
// The MDX reader on any bytes. A model it accepts must hold up to everything
// the program does with one: the animation queries, the bounds, the light
// normals and a walk of the GL command list as the drawing does it.
#include <cstdint>
#include <cstdlib>

#include "model/md2.h"
#include "model/mdx.h"
#include "model/mdx_anim.h"
#include "model/mdx_summary.h"

namespace {

// The reader promises these; a broken promise is a finding, not a skip.
void check(bool ok) {
  if (!ok) std::abort();
}

void walk_glcmds(const mdx_model_t& m) {
  const std::vector<int32_t>& w = m.glcmds;
  size_t at = 0;
  while (at < w.size()) {
    const int64_t count = w[at];
    if (count == 0) return;
    const size_t n = size_t(count < 0 ? -count : count);
    check(2 + 3 * n <= w.size() - at);
    float sum = 0;
    for (size_t k = 0; k < n; ++k) {
      const int32_t vertex = w[at + 2 + 3 * k + 2];
      check(vertex >= 0 && vertex < m.header.num_verts);
      sum += mdx_word_float(w[at + 2 + 3 * k]) + mdx_word_float(w[at + 3 + 3 * k]);
      for (const mdx_frame_t& f : m.frames) sum += f.verts[size_t(vertex)].pos[0];
    }
    volatile float keep = sum;
    (void)keep;
    at += 2 + 3 * n;
  }
  check(w.empty());  // a non-empty list ends with its 0
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const mdx_model_ptr model = mdx_read_model_from_bytes(data, size);
  // Keeping only the frames' names accepts and warns exactly alike.
  const mdx_model_ptr names = mdx_read_model_from_bytes(data, size, nullptr, mdx_frames_kept::names);
  check(!model == !names);
  if (!model) return 0;
  check(names->warnings == model->warnings && names->frames.size() == model->frames.size() &&
        names->hit_boxes.size() == model->hit_boxes.size());
  mdx_model_t* m = model.get();

  for (const mdx_frame_t& f : m->frames) check(f.verts.size() == size_t(m->header.num_verts));
  for (const mdx_triangle_t& t : m->triangles)
    for (int16_t i : t.index_xyz) check(i >= 0 && i < m->header.num_verts);
  if (!m->frames.empty())
    check(m->frame_bytes.size() >= size_t(m->header.num_frames) * size_t(m->header.frame_size));
  walk_glcmds(*m);

  // Kingpin's sections: whole or absent, and the figures drawn from them.
  check(m->hit_boxes.empty() || m->hit_boxes.size() == size_t(m->header.num_sub_objects) * m->frames.size());
  for (int o = 0; o < MDX_MAX_OBJECTS; ++o)
    for (size_t f = 0; f < m->frames.size(); ++f)
      if (const mdx_box_t* box = mdx_hit_box(m, o, int(f))) check(box == &m->hit_boxes[size_t(o) * m->frames.size() + f]);
  check(m->extras.vertex_info_values.size() <= MDX_VERTEX_INFO_VALUES);
  check(m->triangles.size() + size_t(m->extras.triangles_left_out) ==
        size_t(m->header.num_tris > 0 ? m->header.num_tris : 0));
  const mdx_object_triangles_t objects = mdx_object_triangles(m);
  check(objects.per_object.size() == size_t(mdx_object_count(m)));
  (void)mdx_vertex_info_kind(m->extras);
  std::vector<uint8_t> md2;
  if (m->hd && md2_encode_model(m, md2))
    check(md2.size() >= 20 && int32_t(md2[16] | md2[17] << 8) == 40 + 4 * m->header.num_verts);

  const int count = mdx_anim_count(m);
  check(count <= int(m->frames.size()));
  for (int n = -1; n <= count; ++n) {
    const bool named = n >= 0 && n < count;
    check(named || mdx_anim_name(m, n).empty());
    int first = 0, last = 0;
    mdx_anim_range(m, n, &first, &last);
    if (named) check(first >= 0 && first <= last && last < int(m->frames.size()));
  }

  bounds_t b{};
  check(mdx_frame_bounds(m, b) == !m->frames.empty());
  mdx_generate_light_normals(m);
  return 0;
}
