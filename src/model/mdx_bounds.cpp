// SPDX-License-Identifier: GPL-3.0-or-later
// The box of the first frame, which the view centres the camera on.
#include "model/mdx.h"

bool mdx_frame_bounds(const mdx_model_t* model, bounds_t& out, int frame) {
  if (!model || model->frames.empty()) return false;
  const int last = static_cast<int>(model->frames.size()) - 1;
  frame = frame < 0 ? 0 : frame > last ? last : frame;
  // Seeds far outside any model; a frame without vertices keeps them.
  bounds_t b{999999, -999999, 999999, -999999, 999999, -999999};
  float* lo[3] = {&b.minX, &b.minY, &b.minZ};
  float* hi[3] = {&b.maxX, &b.maxY, &b.maxZ};
  for (const mdx_vertex_t& v : model->frames[size_t(frame)].verts)
    for (int a = 0; a < 3; ++a) {
      // Both comparisons for every coordinate, so a single vertex sets both ends.
      if (v.pos[a] < *lo[a]) *lo[a] = v.pos[a];
      if (v.pos[a] > *hi[a]) *hi[a] = v.pos[a];
    }
  out = b;
  return true;
}
