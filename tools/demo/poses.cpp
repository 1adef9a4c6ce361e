// SPDX-License-Identifier: GPL-3.0-or-later
// The four animations the demo models share, as poses of the skeleton:
// a breathing stand, a run, a flinch and a jump, named as the game names them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demo/demo.h"

namespace demo {
namespace {

// Arms and legs hang down, so "forward" for them is a positive swing; for
// the chest and head a forward lean is a negative one.
void lean(pose_t& p, int bone, float forward) { p.j[bone].swing -= forward; }

pose_t base_pose() {
  pose_t p;
  p.j[R_UPPER_ARM] = {25, -8, 0};  // the pistol hand held forward
  p.j[R_FOREARM] = {65, 0, 0};
  p.j[L_UPPER_ARM] = {6, 10, 0};
  p.j[L_FOREARM] = {15, 0, 0};
  p.j[R_THIGH] = {0, -5, 0};
  p.j[L_THIGH] = {0, 5, 0};
  p.j[R_FOOT] = {0, 5, 0};
  p.j[L_FOOT] = {0, -5, 0};
  return p;
}

pose_t stand_pose(int i) {  // breathing and a slow sway, 10 frames, looping
  const float a = 2 * PI * float(i) / 10, s = std::sin(a), c = std::cos(a);
  pose_t p = base_pose();
  p.rise = 0.3f * s;
  lean(p, CHEST, 2 + 1.5f * s);
  p.j[CHEST].twist = 4 * c;
  p.j[HEAD].twist = -6 * c;
  lean(p, HEAD, 3 * std::sin(a + 1));
  p.j[L_UPPER_ARM].swing += 4 * s;
  p.j[L_UPPER_ARM].roll += 2 * c;
  p.j[R_UPPER_ARM].swing += 2 * c;
  p.j[R_SHIN].swing = 3 + 2 * s;
  p.j[L_SHIN].swing = 3 - 2 * s;
  p.j[R_THIGH].swing = -(3 + 2 * s) / 2;
  p.j[L_THIGH].swing = -(3 - 2 * s) / 2;
  return p;
}

pose_t run_pose(int i) {  // 6 frames, looping; right leg forward with left arm
  const float a = 2 * PI * float(i) / 6, s = std::sin(a), c = std::cos(a);
  pose_t p = base_pose();
  p.rise = -1.0f + 1.2f * std::fabs(c);
  lean(p, PELVIS, 6);
  lean(p, CHEST, 8);
  p.j[CHEST].twist = -8 * s;
  p.j[HEAD].twist = 8 * s;
  lean(p, HEAD, -6);
  p.j[R_THIGH].swing = 38 * s;
  p.j[L_THIGH].swing = -38 * s;
  // The knee bends most while the leg swings back under the body.
  p.j[R_SHIN].swing = -(15 + 55 * std::max(0.0f, -std::sin(a - 0.6f)));
  p.j[L_SHIN].swing = -(15 + 55 * std::max(0.0f, std::sin(a - 0.6f)));
  p.j[R_FOOT].swing = -0.3f * p.j[R_THIGH].swing - 0.4f * p.j[R_SHIN].swing - 8;
  p.j[L_FOOT].swing = -0.3f * p.j[L_THIGH].swing - 0.4f * p.j[L_SHIN].swing - 8;
  p.j[L_UPPER_ARM].swing = 32 * s;
  p.j[L_FOREARM].swing = 55 + 15 * s;
  p.j[R_UPPER_ARM].swing = 30 - 10 * s;
  p.j[R_FOREARM].swing = 60;
  return p;
}

pose_t pain_pose(int i) {  // a flinch and the recovery, 4 frames
  const float k[4] = {0.6f, 1.0f, 0.55f, 0.2f};
  const float f = k[i];
  pose_t p = base_pose();
  p.rise = -1.5f * f;
  lean(p, PELVIS, -6 * f);
  lean(p, CHEST, -18 * f);
  lean(p, HEAD, -25 * f);
  p.j[HEAD].roll = 10 * f;
  p.j[R_UPPER_ARM].roll -= 30 * f;
  p.j[R_UPPER_ARM].swing -= 15 * f;
  p.j[L_UPPER_ARM].roll += 35 * f;
  p.j[L_FOREARM].swing += 40 * f;
  p.j[R_THIGH].swing = 12 * f;
  p.j[L_THIGH].swing = 12 * f;
  p.j[R_SHIN].swing = -22 * f;
  p.j[L_SHIN].swing = -22 * f;
  p.j[R_FOOT].swing = 8 * f;
  p.j[L_FOOT].swing = 8 * f;
  return p;
}

pose_t jump_pose(int i) {  // crouch, take off, tuck in the air, land
  struct key {
    float rise, thigh, knee, chest, arm;
  };
  const key keys[4] = {{-6, 45, -85, 20, -15}, {3, -5, -5, -5, 60}, {8, 60, -95, 10, 40}, {-3, 25, -50, 12, 10}};
  const key& k = keys[i];
  pose_t p = base_pose();
  p.rise = k.rise;
  lean(p, CHEST, k.chest);
  for (int side = 0; side < 2; ++side) {
    const int thigh = side ? L_THIGH : R_THIGH, shin = side ? L_SHIN : R_SHIN, foot = side ? L_FOOT : R_FOOT;
    p.j[thigh].swing = k.thigh;
    p.j[shin].swing = k.knee;
    p.j[foot].swing = -(k.thigh + k.knee) * 0.8f;
  }
  // The pelvis tips so that a crouch keeps the feet under the body.
  lean(p, PELVIS, k.thigh * 0.35f);
  p.j[L_UPPER_ARM].swing = k.arm;
  p.j[R_UPPER_ARM].swing = 25 + k.arm * 0.4f;
  return p;
}

}  // namespace

std::vector<named_pose> demo_frames() {
  std::vector<named_pose> frames;
  char name[16];
  for (int i = 0; i < 10; ++i) {
    std::snprintf(name, sizeof name, "stand%d", i + 1);
    frames.push_back({name, stand_pose(i)});
  }
  for (int i = 0; i < 6; ++i) {
    std::snprintf(name, sizeof name, "run%d", i + 1);
    frames.push_back({name, run_pose(i)});
  }
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "pain1%02d", i + 1);
    frames.push_back({name, pain_pose(i)});
  }
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "jump%d", i + 1);
    frames.push_back({name, jump_pose(i)});
  }
  return frames;
}

}  // namespace demo
