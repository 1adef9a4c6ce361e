// SPDX-License-Identifier: GPL-3.0-or-later
// The frames and turns of clips and turntables.
#include <gtest/gtest.h>

#include <climits>

#include "view/turntable.h"

TEST(ClipPlan, CountsFramesAndTurnsWithoutRepeatingTheFirst) {
  const struct {
    int first, last;
    float seconds;
    int count;
    int model_frames[5];  // of clip frames 0..4 (as many as there are)
  } cases[] = {
      {0, 7, 0, 8, {0, 1, 2, 3, 4}},
      {3, 5, 0, 3, {3, 4, 5}},
      {2, 2, 6, 60, {2, 2, 2, 2, 2}},
      {0, 2, 0.5f, 5, {0, 1, 2, 0, 1}},  // the animation starts over
      {4, 4, 0.01f, 1, {4}},             // at least one frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    clip_plan_t plan = clip_plan(c.first, c.last, c.seconds, CLIP_FRAMES_PER_SECOND);
    ASSERT_EQ(plan.count, c.count);
    for (int k = 0; k < c.count && k < 5; ++k) EXPECT_EQ(clip_model_frame(plan, k), c.model_frames[k]) << k;
  }

  clip_plan_t plan = clip_plan(0, 3, 0, CLIP_FRAMES_PER_SECOND);
  plan.startYaw = 30;
  EXPECT_EQ(clip_yaw(plan, 2), 30) << "no turntable: the camera stays";
  plan.turntable = true;
  EXPECT_FLOAT_EQ(clip_yaw(plan, 0), 30);
  EXPECT_FLOAT_EQ(clip_yaw(plan, 1), 120);
  EXPECT_FLOAT_EQ(clip_yaw(plan, 3), 300) << "the last frame stops a step short of the first";

  // The widest range overflows nothing.
  plan = clip_plan(0, INT_MAX, 0, CLIP_FRAMES_PER_SECOND);
  EXPECT_EQ(plan.count, INT_MAX);
  EXPECT_EQ(clip_model_frame(plan, INT_MAX - 1), INT_MAX - 1);
}

TEST(ClipPlan, TheSweptBoxHoldsEveryTurn) {
  const bounds_t box{1, 4, -2, 5, -3, 0};
  const bounds_t swept = turntable_swept_box(box);
  EXPECT_FLOAT_EQ(swept.maxX, 5);  // the far corner (4, -3) at radius 5
  EXPECT_FLOAT_EQ(swept.minX, -5);
  EXPECT_FLOAT_EQ(swept.minZ, -5);
  EXPECT_FLOAT_EQ(swept.maxZ, 5);
  EXPECT_FLOAT_EQ(swept.minY, -2);
  EXPECT_FLOAT_EQ(swept.maxY, 5);
}
