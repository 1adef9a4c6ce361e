// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hit boxes a model's sub-objects carry, as the view draws them: blended
// between frames as the vertices are, in view axes. No OpenGL here, so the
// core build can check the geometry.
#include "model/mdx.h"

// A box in view axes.
struct view_box_t {
  float min[3];
  float max[3];
};

// The sub-objects with a box in every frame (at most MDX_MAX_OBJECTS).
int hit_box_objects(const mdx_model_t* model);

// The box of `object` blended from frame a (f = 0) to frame b (f = 1), as
// the vertices are; false when the model has no box there. The stored boxes
// are in file axes, the view's are (x, z, -y).
bool hit_box_view(const mdx_model_t* model, int object, int a, int b, float f, view_box_t* out);

// The colour of a sub-object's box (RGB, 0..1), from a table of MDX_MAX_OBJECTS.
const float* hit_box_colour(int object);
