// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/hit_boxes.h"

namespace {

view_box_t to_view(const mdx_box_t& stored) {
  const mdx_box_t b = mdx_box_view(stored);
  return {{b.min[0], b.min[1], b.min[2]}, {b.max[0], b.max[1], b.max[2]}};
}

}  // namespace

int hit_box_objects(const mdx_model_t* model) {
  if (!model || model->frames.empty()) return 0;
  // The boxes are stored for every object in every frame: 12 boxes over 3 frames make 4 objects. A
  // remainder from the integer division is dropped.
  const size_t count = model->hit_boxes.size() / model->frames.size();
  return count < size_t(MDX_MAX_OBJECTS) ? int(count) : MDX_MAX_OBJECTS;
}

bool hit_box_view(const mdx_model_t* model, int object, int a, int b, float f, view_box_t* out) {
  const mdx_box_t* p = mdx_hit_box(model, object, a);
  const mdx_box_t* q = mdx_hit_box(model, object, b);
  // A box missing in either frame fails the call and leaves *out untouched.
  if (!p || !q) return false;
  const view_box_t from = to_view(*p);
  const view_box_t to = to_view(*q);
  for (int i = 0; i < 3; ++i) {
    // Each box is turned into view axes first, then blended corner value by corner value.
    out->min[i] = from.min[i] + f * (to.min[i] - from.min[i]);
    out->max[i] = from.max[i] + f * (to.max[i] - from.max[i]);
  }
  return true;
}

const float* hit_box_colour(int object) {
  return mdx_object_colour(object);
}
