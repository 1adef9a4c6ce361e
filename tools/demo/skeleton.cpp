// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's bones: where each joint sits at rest and how a pose turns
// them, so every mesh can be bent into any frame by the same rule.
#include <array>
#include <cmath>

#include "demo/demo.h"

namespace demo {
namespace {

// p' = r p + t
struct xform {
  float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  vec3 t;
};

vec3 rotate(const xform& m, vec3 p) {
  return {m.r[0][0] * p.x + m.r[0][1] * p.y + m.r[0][2] * p.z,
          m.r[1][0] * p.x + m.r[1][1] * p.y + m.r[1][2] * p.z,
          m.r[2][0] * p.x + m.r[2][1] * p.y + m.r[2][2] * p.z};
}
vec3 apply(const xform& m, vec3 p) { return rotate(m, p) + m.t; }

// a after b
xform compose(const xform& a, const xform& b) {
  xform out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      out.r[i][j] = 0;
      for (int k = 0; k < 3; ++k) out.r[i][j] += a.r[i][k] * b.r[k][j];
    }
  // a(b p) = (a.r b.r) p + a.r b.t + a.t, so b's offset is rotated and shifted by a.
  out.t = apply(a, b.t);
  return out;
}

// Turns the plane of the two axes after the given one. For y, a positive angle turns z toward x.
// With swing 90, rot_axis(1, -90) sends a hanging point (0, 0, -10) to (10, 0, 0), so the limb's
// end comes forward.
xform rot_axis(int axis, float degrees) {
  const float a = degrees * PI / 180.0f, c = std::cos(a), s = std::sin(a);
  xform m;
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  m.r[u][u] = c;
  m.r[u][v] = -s;
  m.r[v][u] = s;
  m.r[v][v] = c;
  return m;
}

// One bone at rest: parent is the index of an earlier bone, or -1 for the root, and joint is where
// the bone's frame starts.
struct bone_t {
  int parent;
  vec3 joint;  // in the parent's frame, rest pose
};

const bone_t bones[BONE_COUNT] = {
    {-1, {0, 0, 0}},          {PELVIS, {0, 0, 2}},       {CHEST, {0, 0, 18.5f}},
    {CHEST, {0, -9, 15.5f}},  {R_UPPER_ARM, {0, 0, -11}}, {R_FOREARM, {0, 0, -10}},
    {CHEST, {0, 9, 15.5f}},   {L_UPPER_ARM, {0, 0, -11}}, {L_FOREARM, {0, 0, -10}},
    {PELVIS, {0, -3.6f, -3}}, {R_THIGH, {0, 0, -13}},     {R_SHIN, {0, 0, -12}},
    {PELVIS, {0, 3.6f, -3}},  {L_THIGH, {0, 0, -13}},     {L_SHIN, {0, 0, -12}},
};

std::array<xform, BONE_COUNT> bone_frames(const pose_t& pose) {
  std::array<xform, BONE_COUNT> world;
  for (int b = 0; b < BONE_COUNT; ++b) {
    // The rightmost turn acts first: swing, then roll, then twist. Each is about the joint,
    // because the translation is set only afterwards.
    xform local = compose(rot_axis(2, pose.j[b].twist),
                          compose(rot_axis(0, pose.j[b].roll), rot_axis(1, -pose.j[b].swing)));
    local.t = bones[b].joint;
    // Only the root takes rise, so the whole figure lifts with it.
    if (b == PELVIS) local.t.z += pose.rise;
    // Every parent has a lower index than its child, so world[parent] is already filled.
    world[b] = bones[b].parent < 0 ? local : compose(world[size_t(bones[b].parent)], local);
  }
  return world;
}

}  // namespace

posed_t pose_mesh(const mesh_t& m, const pose_t& pose) {
  const std::array<xform, BONE_COUNT> world = bone_frames(pose);
  posed_t out;
  for (size_t i = 0; i < m.local.size(); ++i) out.points.push_back(apply(world[size_t(m.bone_of[i])], m.local[i]));
  // Each inside point moves with its part's bone, so the winding check compares posed points with
  // posed points.
  for (const part_t& p : m.parts) out.centers.push_back(apply(world[size_t(p.bone)], p.center));
  return out;
}

}  // namespace demo
