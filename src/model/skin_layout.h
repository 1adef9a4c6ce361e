// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The skin layout: every triangle's texture coordinates drawn as lines over
// the skin, the template a skin painter starts from. Plain records and
// pixels, no drawing library: the viewer's "Skin Layout" page and
// `orvane-tool uvmap` draw the same picture.
//
// A texture coordinate s runs over the whole texture from 0 to 1, as the view
// stretches the skin over it whatever its size; the layout puts s at
// s x width pixels from the left edge (t from the top). A coordinate an MD2
// file stores as whole pixel i of its header's skin size is (i + 0.5) / size
// in the command list, so at the header's size its line runs through the
// middle of pixel i.
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"
#include "model/mdx.h"

// One triangle the view draws, in OpenGL's own corner order (the order that
// decides which way it faces).
struct skin_layout_triangle_t {
  float s[3], t[3];    // texture coordinates as the command list holds them
  int32_t vertex[3];   // into every frame's vertices
  int32_t object;      // the sub-object its strip or fan belongs to
};

// Every triangle of the model's strips and fans, in the command list's
// order: a triangle's number is its place here, on the page, the model and
// in the tool alike. Corners naming a vertex the frames lack end the list.
std::vector<skin_layout_triangle_t> skin_layout_triangles(const mdx_model_t& model);

// Whether a sub-object is left out by the hidden mask (bit o for object o;
// numbers past the eight a part may hold are never hidden), as the view has it.
bool skin_layout_object_hidden(int32_t object, unsigned hidden);

struct skin_layout_options_t {
  int width = 0, height = 0;        // 0, 0: the header's skin size
  const image_t* skin = nullptr;    // stretched under the lines; null: transparent
  int frame = 0;                    // whose positions tell the faces turned away
  unsigned hidden = 0;              // sub-objects left out, bit o for object o
  // Where the camera is, in the model's view axes: with eye[3] 1 a point
  // (the view's perspective camera), with 0 a direction towards it.
  float eye[4] = {0, 0, 1, 0};
  std::vector<int> highlighted;     // triangles filled over the lines
};

// Alpha of a line of a triangle turned away from the camera in the frame.
constexpr uint8_t SKIN_LAYOUT_FAINT = 80;
// Colour and alpha a highlighted triangle is filled with.
constexpr uint8_t SKIN_LAYOUT_HIGHLIGHT[4] = {255, 255, 255, 150};

// Whether triangle `tri` turns away from the camera at `eye` (as in the
// options) in frame `frame`. The models wind their outside faces clockwise
// in OpenGL's order, which the view culls as front faces.
bool skin_layout_faces_away(const mdx_model_t& model, const skin_layout_triangle_t& tri, int frame,
                            const float eye[4]);

// Draws the layout into `out` (32-bit RGBA): the skin opaque or a clear
// background, then the lines of the triangles turned away (faint), then
// those facing the camera, each in its sub-object's colour
// (mdx_object_colour), then the highlighted triangles. False, with *error
// saying why, for a size that is not positive or too large, or a frame the
// model lacks.
bool skin_layout_draw(const mdx_model_t& model, const skin_layout_options_t& options, image_t& out,
                      std::string* error = nullptr);

// The shown triangle under point (x, y) of a layout of width x height
// pixels: the last in the list among those holding the point, -1 for none.
int skin_layout_pick(const std::vector<skin_layout_triangle_t>& triangles, unsigned hidden, int width,
                     int height, float x, float y);

// The shown triangle a ray (origin, direction, in the model's view axes)
// meets first at the positions blended from frame a to frame b by f, either
// side facing; -1 for none.
int skin_layout_pick_ray(const mdx_model_t& model, const std::vector<skin_layout_triangle_t>& triangles,
                         unsigned hidden, int a, int b, float f, const float origin[3], const float direction[3]);
