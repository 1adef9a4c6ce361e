// SPDX-License-Identifier: GPL-3.0-or-later
// Vertex normals rebuilt from the triangles, per frame: each the direction of
// the area-weighted sum of the faces around the vertex.
#include <cmath>

#include "model/mdx.h"

void mdx_face_normal(const mdx_model_t* model, const mdx_triangle_t& tri, int frame, float out[3]) {
  out[0] = out[1] = out[2] = 0;
  if (!model || frame < 0 || size_t(frame) >= model->frames.size()) return;
  const std::vector<mdx_vertex_t>& verts = model->frames[size_t(frame)].verts;
  for (int k = 0; k < 3; ++k)
    if (tri.index_xyz[k] < 0 || size_t(tri.index_xyz[k]) >= verts.size()) return;
  const float* p0 = verts[size_t(tri.index_xyz[0])].pos;
  const float* p1 = verts[size_t(tri.index_xyz[1])].pos;
  const float* p2 = verts[size_t(tri.index_xyz[2])].pos;
  const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  out[0] = e1[1] * e2[2] - e1[2] * e2[1];
  out[1] = e1[2] * e2[0] - e1[0] * e2[2];
  out[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

void mdx_normalize(float v[3]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len != 0) {
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
  }
}

void mdx_generate_light_normals(mdx_model_t* model) {
  if (!model) return;
  for (size_t f = 0; f < model->frames.size(); ++f) {
    std::vector<mdx_vertex_t>& verts = model->frames[f].verts;
    for (mdx_vertex_t& v : verts) v.normal[0] = v.normal[1] = v.normal[2] = 0;
    for (const mdx_triangle_t& tri : model->triangles) {
      float face[3];
      mdx_face_normal(model, tri, int(f), face);
      // Positions are in view axes, normals in file axes: -face in view axes
      // is (-x, z, -y) in the file's. The drawing keeps clockwise faces, for
      // which -face points outward.
      for (int k = 0; k < 3; ++k) {
        const int16_t i = tri.index_xyz[k];
        if (i < 0 || size_t(i) >= verts.size()) continue;
        float* n = verts[size_t(i)].normal;
        n[0] -= face[0];
        n[1] += face[2];
        n[2] -= face[1];
      }
    }
    for (mdx_vertex_t& v : verts) mdx_normalize(v.normal);
  }
}
