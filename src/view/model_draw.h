#pragma once
// Drawing one model from its GL command list. The caller sets texture,
// material, colour and modes first, and guarantees that the frame indices
// are below the model's frame count.
#include <cstdint>
#include <vector>

#include "model/mdx.h"

// Keeps the buffers one model's triangles are built in between pictures, so
// they are allocated once; each view owns its own.
class ModelDrawer {
public:
  // Blends a towards b by fraction when interpolate is on; otherwise draws a.
  void draw(const mdx_model_t* model, int a, int b, float fraction, bool interpolate);
  // Frame k as stored: positions as they are, normals turned into view axes.
  void drawFrame(const mdx_model_t* model, int k);
  // Positions and normals blended from frame a (f = 0) to frame b (f = 1);
  // the blended normal is not rescaled to unit length.
  void drawBlend(const mdx_model_t* model, int a, int b, float f);

private:
  // One corner as GL_T2F_N3F_V3F lays it out.
  struct Vertex {
    float s, t;
    float nx, ny, nz;
    float x, y, z;
  };
  struct Corner {
    int32_t vertex;
    int32_t s, t;  // float bit patterns, as in the command list
    int32_t next;  // the vertex's corner made before this one, or -1
  };

  unsigned cornerId(int32_t vertex, int32_t s, int32_t t);
  void walkCommands(const mdx_model_t* model, size_t numVerts);
  void sendTriangles();

  std::vector<Corner> corners_;
  std::vector<int32_t> firstCorner_;  // per vertex, or -1
  std::vector<unsigned> commandCorners_;
  std::vector<unsigned> indices_;  // GL_UNSIGNED_INT
  std::vector<Vertex> vertices_;
};
