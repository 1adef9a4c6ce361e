// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which model frame and camera turn each frame of a clip shows: the frames
// first..last played over and over, and on a turntable the camera going once
// round the model over the whole clip. No OpenGL.
#include "model/mdx.h"

// The viewer's rate, at which a turntable's seconds become frames.
constexpr int CLIP_FRAMES_PER_SECOND = 10;
// Clips are drawn smoothed, with this many samples per pixel, unless asked
// otherwise (orvane-tool record --aa; the window's export). AVI files and
// single pictures keep one.
constexpr int CLIP_SAMPLES = 4;
// A turntable held on one frame, given no length: a 6-degree step.
constexpr float TURNTABLE_HELD_SECONDS = 6.0f;

struct clip_plan_t {
  int first = 0, last = 0;  // model frames, first <= last
  int count = 1;            // clip frames
  bool turntable = false;
  float startYaw = 0;  // the camera's rotationY at clip frame 0
};

// A clip of first..last at fps: one clip frame a model frame, or with
// seconds > 0 that long (at least one frame), the animation starting over
// as often as it fits.
clip_plan_t clip_plan(int first, int last, float seconds, int fps);

// The plan of first..last at fps as --turntable and the window's export ask:
// without a turntable one clip frame a model frame; with one, seconds long
// (0: the frames once, or TURNTABLE_HELD_SECONDS for a single held frame),
// turning from startYaw.
clip_plan_t turntable_plan(int first, int last, bool turntable, float seconds, int fps, float startYaw);

// The model frame of clip frame k (0 <= k < count).
int clip_model_frame(const clip_plan_t& plan, int k);
// The camera's rotationY at clip frame k: on a turntable startYaw plus
// 360 * k / count degrees, so that the clip loops without showing a turn
// twice; otherwise startYaw.
float clip_yaw(const clip_plan_t& plan, int k);

// The box that holds `box` turned any way about the vertical axis the view
// turns models about, so that a turntable's framing fits every turn.
bounds_t turntable_swept_box(const bounds_t& box);
