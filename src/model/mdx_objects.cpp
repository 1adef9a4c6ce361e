// SPDX-License-Identifier: GPL-3.0-or-later
// Sub-objects and their hit boxes. The reader has checked the GL command list
// (every command fits and a 0 ends it), so it is walked here without checks.
#include "model/mdx.h"

int mdx_object_count(const mdx_model_t* model) {
  if (!model || model->glcmds.empty()) return 0;
  const std::vector<int32_t>& w = model->glcmds;
  int count = 1;
  for (size_t at = 0; at + 1 < w.size() && w[at] != 0;) {
    const int64_t n = w[at];
    const int32_t object = w[at + 1];
    // A number past the 8 a part may hold is the writer's noise, not an object.
    if (object >= count && object < MDX_MAX_OBJECTS) count = object + 1;
    at += 2 + 3 * size_t(n < 0 ? -n : n);
  }
  return count;
}

const mdx_box_t* mdx_hit_box(const mdx_model_t* model, int object, int frame) {
  if (!model || model->hit_boxes.empty() || object < 0 || frame < 0) return nullptr;
  const size_t frames = model->frames.size();
  const size_t at = size_t(object) * frames + size_t(frame);
  if (size_t(frame) >= frames || at >= model->hit_boxes.size()) return nullptr;
  return &model->hit_boxes[at];
}

mdx_box_t mdx_box_view(const mdx_box_t& b) {
  return {{b.min[0], b.min[2], -b.max[1]}, {b.max[0], b.max[2], -b.min[1]}};
}

namespace {
// Eight colours far apart, bright on the black background and on skins.
constexpr float OBJECT_COLOURS[MDX_MAX_OBJECTS][3] = {
    {1, 0, 0}, {0, 1, 0}, {0, 0.5f, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 0.5f, 0}, {1, 1, 1},
};
}  // namespace

const float* mdx_object_colour(int object) {
  return OBJECT_COLOURS[object >= 0 && object < MDX_MAX_OBJECTS ? object : 0];
}
