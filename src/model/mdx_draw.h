#pragma once
// Drawing one model from its GL command list: the only OpenGL in src/model.
// The caller sets texture, material, colour and modes first, and guarantees
// that the frame indices are below the model's frame count.
#include "model/mdx.h"

// On: mdx_draw_model blends frames. The view keeps it equal to its
// VIEW_INTERPOLATE flag (also declared in view/model_view.h).
extern bool mdx_interpolate;

// Blends a towards b by fraction while mdx_interpolate is on; otherwise draws a.
void mdx_draw_model(const mdx_model_t* model, int a, int b, float fraction);
// Frame k as stored: positions as they are, normals turned into view axes.
void mdx_draw_frame(const mdx_model_t* model, int k);
// Positions and normals blended from frame a (f = 0) to frame b (f = 1); the
// blended normal is not rescaled to unit length.
void mdx_draw_blend(const mdx_model_t* model, int a, int b, float f);
