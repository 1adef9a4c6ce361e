// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model as the exports lay it out: each shown sub-object a list of
// triangles over its distinct corners (a vertex with one texture
// coordinate), exactly the triangles and coordinates the view draws, wound
// counter-clockwise seen from outside as glTF and OBJ expect.
#include <cstdint>
#include <string>
#include <vector>

#include "model/mdx.h"

struct export_primitive_t {
  // The sub-object from 0; EXPORT_OTHER_OBJECTS for strips and fans whose
  // number is past the objects a part may hold (drawn, never hidden).
  int object = 0;
  std::vector<int32_t> vertex;    // per corner: the model's vertex
  std::vector<float> st;          // per corner: s, t as drawn (0..1 over the skin, t down)
  std::vector<uint32_t> indices;  // three a triangle, into the corners
};
constexpr int EXPORT_OTHER_OBJECTS = MDX_MAX_OBJECTS;

// The sub-objects of `model` not hidden (bit o of `hidden` for object o), in
// the order of their numbers, the others last; one without triangles is
// left out. The walk stops where the drawing's does (a vertex the frames
// lack).
std::vector<export_primitive_t> export_primitives(const mdx_model_t* model, unsigned hidden);

// "object 1" (numbered from 1, as the viewer's "Objects" page counts) or
// "other objects".
std::string export_object_name(int object);

// A float kept when finite, else 0 counted in *nonfinite.
inline float export_finite(float v, int64_t* nonfinite) {
  if (v - v == 0.0f) return v;
  ++*nonfinite;
  return 0.0f;
}

// A vertex of frame k in the view's axes, as the view draws it: its position,
// and its normal turned from the file's axes. Values that are not finite
// numbers (a file's scale can make them) come out as 0 and count in
// *nonfinite; a vertex the frame lacks (a record not made by the reader)
// is all 0.
inline void export_vertex(const mdx_model_t* model, int k, int32_t vertex, float pos[3], float normal[3],
                          int64_t* nonfinite) {
  const std::vector<mdx_vertex_t>& verts = model->frames[size_t(k)].verts;
  if (size_t(vertex) >= verts.size()) {
    pos[0] = pos[1] = pos[2] = normal[0] = normal[1] = normal[2] = 0;
    return;
  }
  const mdx_vertex_t& v = verts[size_t(vertex)];
  for (int i = 0; i < 3; ++i) pos[i] = export_finite(v.pos[i], nonfinite);
  normal[0] = export_finite(v.normal[0], nonfinite);
  normal[1] = export_finite(v.normal[2], nonfinite);
  normal[2] = export_finite(-v.normal[1], nonfinite);
}
