// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed camera views (the same set in the window and orvane-tool), and
// the framing that keeps a box in the picture from a given turn. No OpenGL.
#include "model/mdx.h"

enum {
  CAMERA_FRONT,
  CAMERA_BACK,
  CAMERA_LEFT,
  CAMERA_RIGHT,
  CAMERA_TOP,
  CAMERA_THREE_QUARTER,
  CAMERA_PRESETS
};

struct camera_preset_t {
  const char* name;   // as --view takes it
  const char* label;  // the window's menu item
  float rotationX, rotationY;  // the view's turn angles, degrees
};

// Preset `index`, 0 to CAMERA_PRESETS - 1.
const camera_preset_t& camera_preset(int index);
// The index of the preset called `name`, or -1.
int camera_preset_find(const char* name);

// The view's vertical field of view, degrees.
constexpr float VIEW_FIELD_OF_VIEW = 65.0f;

struct camera_framing_t {
  float panX, panY, distance;
};
// Pan and distance that put every corner of `box`, turned by rotationX then
// rotationY as the view turns the models, inside a picture of `aspect`
// (width over height), with a small margin all round.
camera_framing_t camera_fit(const bounds_t& box, float rotationX, float rotationY, float aspect);
