// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/camera_ray.h"

#include <cmath>

#include "view/camera_presets.h"

namespace {

constexpr float DEGREES = 3.14159265358979f / 180.0f;

// The model-axes form of a vector given in eye axes: the turns undone, x's
// first (it was applied last), then y's.
void unturn(const camera_pose_t& pose, const float in[3], float out[3]) {
  // Undoing the x turn means turning (y, z) by -rotationX; x itself is unchanged by a turn about
  // x.
  const float cx = std::cos(-pose.rotationX * DEGREES), sx = std::sin(-pose.rotationX * DEGREES);
  const float y1 = cx * in[1] - sx * in[2], z1 = sx * in[1] + cx * in[2];
  const float cy = std::cos(-pose.rotationY * DEGREES), sy = std::sin(-pose.rotationY * DEGREES);
  // For rotationY = -90 (the front preset), cy = 0 and sy = 1, so an eye at (0, 0, d) lands at (d,
  // 0, 0): on the model's +x side, where its face is.
  out[0] = cy * in[0] + sy * z1;
  out[1] = y1;
  out[2] = -sy * in[0] + cy * z1;
}

}  // namespace

void camera_eye(const camera_pose_t& pose, float eye[3]) {
  // Undoing the move gives the eye at (panX, panY, distance) in the turned axes; unturn then
  // brings that point into model axes.
  const float at[3] = {pose.panX, pose.panY, pose.distance};
  unturn(pose, at, eye);
}

bool camera_pixel_ray(const camera_pose_t& pose, int width, int height, float x, float y, float origin[3],
                      float direction[3]) {
  // A zero size would divide by zero in the aspect and in the pixel scaling below.
  if (width <= 0 || height <= 0) return false;
  const float half = std::tan(VIEW_FIELD_OF_VIEW * 0.5f * DEGREES);
  const float aspect = float(width) / float(height);
  // The +0.5 aims at pixel centres: in a 4-pixel-wide picture, x = 0 gives -0.75 and x = 3 gives
  // 0.75. ny is flipped, so row 0 is the top.
  const float nx = 2.0f * (x + 0.5f) / float(width) - 1.0f;
  const float ny = 1.0f - 2.0f * (y + 0.5f) / float(height);
  // On a plane one unit down -z, the half-height is tan(half the field of view); the half-width is
  // that times the aspect.
  const float look[3] = {nx * aspect * half, ny * half, -1.0f};
  camera_eye(pose, origin);
  // The direction is a vector, so it is only turned, never moved by the pan or distance.
  unturn(pose, look, direction);
  return true;
}
