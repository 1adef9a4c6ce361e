// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing one model from its GL command list. The caller sets texture,
// material, colour and modes first, and guarantees that the frame indices
// are below the model's frame count.
#include "model/mdx.h"
#include "view/draw_arrays.h"

// Keeps the arrays one model's triangles are built in between pictures, so
// they are allocated once; each view owns its own.
class ModelDrawer {
public:
  // Blends a towards b by fraction when interpolate is on; otherwise draws a.
  // Sub-objects whose bit is set in `hidden` (bit o for object o) are left out.
  void draw(const mdx_model_t* model, int a, int b, float fraction, bool interpolate, unsigned hidden = 0);
  // Frame k as stored: positions as they are, normals turned into view axes.
  void drawFrame(const mdx_model_t* model, int k, unsigned hidden = 0);
  // Positions and normals blended from frame a (f = 0) to frame b (f = 1);
  // the blended normal is not rescaled to unit length.
  void drawBlend(const mdx_model_t* model, int a, int b, float f, unsigned hidden = 0);
  // The hit box of each shown sub-object as lines in its colour, over
  // whatever is drawn already, at the same frames and fraction as draw().
  // Leaves OpenGL's state as it found it.
  void drawHitBoxes(const mdx_model_t* model, int a, int b, float fraction, bool interpolate, unsigned hidden = 0);

private:
  void sendTriangles();

  DrawArrays arrays_;
};
