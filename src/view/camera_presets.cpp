// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/camera_presets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The models of these games face +x in their own axes (the view's +x), with
// their left side at the view's -z; at no turn the camera, looking down -z,
// sees their right side. A turn of -90 about y brings the face round to the
// camera; the top view tips that front view forward, so the face is at the
// bottom of the picture.
const camera_preset_t PRESETS[CAMERA_PRESETS] = {
    {"front", "Front", 0, -90},     {"back", "Back", 0, 90},
    {"left", "Left Side", 0, 180},  {"right", "Right Side", 0, 0},
    {"top", "Top", 90, -90},        {"three-quarter", "Three-Quarter", 20, -45},
};

constexpr float DEGREES = 3.14159265358979f / 180.0f;
// The share of the picture's half-width the box may fill.
constexpr float FILL = 0.92f;
// The nearest the view draws (its near plane), and a little room.
constexpr float NEAR_ROOM = 1.5f;

}  // namespace

const camera_preset_t& camera_preset(int index) { return PRESETS[std::clamp(index, 0, CAMERA_PRESETS - 1)]; }

int camera_preset_find(const char* name) {
  for (int i = 0; i < CAMERA_PRESETS; ++i)
    if (!std::strcmp(name, PRESETS[i].name)) return i;
  return -1;
}

camera_framing_t camera_fit(const bounds_t& box, float rotationX, float rotationY, float aspect) {
  // The corners in camera axes, as glRotate(x) then glRotate(y) turn them.
  const float cx = std::cos(rotationX * DEGREES), sx = std::sin(rotationX * DEGREES);
  const float cy = std::cos(rotationY * DEGREES), sy = std::sin(rotationY * DEGREES);
  float turned[8][3];
  for (int i = 0; i < 8; ++i) {
    const float x = i & 1 ? box.maxX : box.minX, y = i & 2 ? box.maxY : box.minY, z = i & 4 ? box.maxZ : box.minZ;
    const float x1 = x * cy + z * sy, z1 = -x * sy + z * cy;
    turned[i][0] = x1;
    turned[i][1] = y * cx - z1 * sx;
    turned[i][2] = y * sx + z1 * cx;
  }
  float lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = hi[a] = turned[0][a];
    for (const auto& p : turned) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
  }
  camera_framing_t f{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, 0};
  const float tanV = std::tan(VIEW_FIELD_OF_VIEW / 2 * DEGREES) * FILL;
  const float tanH = tanV * (aspect > 0 ? aspect : 1.0f);
  // Each corner needs the camera far enough back that it lies within the
  // frustum; the furthest need wins.
  f.distance = hi[2] + NEAR_ROOM;
  for (const auto& p : turned)
    f.distance = std::max(f.distance, p[2] + std::max(std::fabs(p[0] - f.panX) / tanH, std::fabs(p[1] - f.panY) / tanV));
  return f;
}
