// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/turntable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

clip_plan_t clip_plan(int first, int last, float seconds, int fps) {
  clip_plan_t plan;
  plan.first = first;
  plan.last = std::max(first, last);
  // Counted in 64 bits so that a span from near INT_MIN to near INT_MAX cannot overflow; 0..9
  // gives 10.
  const int64_t span = int64_t(plan.last) - plan.first + 1;
  double count = double(span);
  // With a length the count is seconds times fps, rounded, with fps at least 1 and the count at
  // least 1: 2.5 s at 10 fps gives 25.
  if (seconds > 0) count = std::max(1.0, std::round(double(seconds) * std::max(fps, 1)));
  plan.count = int(std::min(count, double(INT_MAX)));
  return plan;
}

clip_plan_t turntable_plan(int first, int last, bool turntable, float seconds, int fps, float startYaw) {
  // A held frame with no length gets TURNTABLE_HELD_SECONDS: 60 frames at 10 fps, turning 6
  // degrees a frame.
  if (turntable && seconds <= 0 && first == last) seconds = TURNTABLE_HELD_SECONDS;
  // Without a turntable, seconds is passed as 0, so the clip plays the frames once.
  clip_plan_t plan = clip_plan(first, last, turntable ? seconds : 0, fps);
  plan.turntable = turntable;
  plan.startYaw = startYaw;
  return plan;
}

int clip_model_frame(const clip_plan_t& plan, int k) {
  const int64_t span = int64_t(plan.last) - plan.first + 1;
  // Clip frames wrap round the span: first 3, last 5, k 4 gives 3 + 4 % 3 = 4.
  return int(plan.first + int64_t(k) % span);
}

float clip_yaw(const clip_plan_t& plan, int k) {
  if (!plan.turntable || plan.count <= 0) return plan.startYaw;
  return plan.startYaw + float(360.0 * double(k) / double(plan.count));
}

bounds_t turntable_swept_box(const bounds_t& box) {
  const float x = std::max(std::fabs(box.minX), std::fabs(box.maxX));
  const float z = std::max(std::fabs(box.minZ), std::fabs(box.maxZ));
  // The farthest reach in x and in z combined is a radius that no turn about the vertical axis
  // passes.
  const float r = std::hypot(x, z);
  return {-r, r, box.minY, box.maxY, -r, r};
}
