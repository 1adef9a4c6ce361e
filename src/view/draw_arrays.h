// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arrays one model's picture is drawn from, built from its GL command
// list without touching OpenGL: each distinct corner (a vertex with its
// texture coordinate) once, posed for the frame, and the strips and fans as
// triangles of indices into them. ModelDrawer hands them to OpenGL; the fuzz
// build runs them on hostile models.
#include <cstdint>
#include <vector>

#include "model/mdx.h"

class DrawArrays {
public:
  // One corner as GL_T2F_N3F_V3F lays it out.
  struct Vertex {
    float s, t;
    float nx, ny, nz;
    float x, y, z;
  };

  // Frame k as stored: positions as they are, normals turned into view axes.
  // False, arrays untouched, when k is no frame of the model. The strips and
  // fans of a sub-object whose bit is set in `hidden` (bit o for object o)
  // are left out.
  bool buildFrame(const mdx_model_t* model, int k, unsigned hidden = 0);
  // Positions and normals blended from frame a (f = 0) to frame b (f = 1);
  // the blended normal is not rescaled to unit length.
  bool buildBlend(const mdx_model_t* model, int a, int b, float f, unsigned hidden = 0);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  // Three a triangle, in OpenGL's own order for strips and fans.
  const std::vector<unsigned>& indices() const { return indices_; }

private:
  struct Corner {
    int32_t vertex;
    int32_t s, t;  // float bit patterns, as in the command list
    int32_t next;  // the vertex's corner made before this one, or -1
  };

  unsigned cornerId(int32_t vertex, int32_t s, int32_t t);
  void walkCommands(const mdx_model_t* model, size_t numVerts, unsigned hidden);

  // Kept between pictures, so they are allocated once.
  std::vector<Corner> corners_;
  std::vector<int32_t> firstCorner_;  // per vertex, or -1
  std::vector<unsigned> commandCorners_;
  std::vector<unsigned> indices_;
  std::vector<Vertex> vertices_;
};
