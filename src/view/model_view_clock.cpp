// SPDX-License-Identifier: GPL-3.0-or-later
// The animation clock and the playing range.
#include "view/model_view.h"

void ModelView::clockStep(uint32_t now) {
  // Signed 32-bit difference: the tick counter's wrap-around still gives the
  // small true value. The first step counts from tick 0 as an unsigned value,
  // since a counter past 2^31 would otherwise come out negative and stall the
  // animation for weeks.
  const float elapsed = stepped_ ? static_cast<float>(static_cast<int32_t>(now - lastTick_))
                                 : static_cast<float>(now);
  stepped_ = true;
  lastTick_ = now;
  if (frameTime > 0)
    frameFraction += elapsed / frameTime;
  else
    frameFraction = 2;  // no time per frame: one frame per step
  // Strictly greater, and the excess is dropped: a step moves at most one frame.
  if (frameFraction > 1.0f) {
    frameFraction = 0;
    ++currentFrame;
    ++nextFrame;
    if (currentFrame > endFrame) currentFrame = startFrame;
    // Below the range only after a range that starts on the last frame, whose
    // first blend goes to frame 0: hold the start frame rather than blend
    // towards frames 1, 2, ... that are not in the range.
    if (nextFrame > endFrame || nextFrame < startFrame) nextFrame = startFrame;
    if (onFrameAdvanced) onFrameAdvanced();
  }
}

void ModelView::setFrameRange(int start, int end) {
  const int n = models[0] ? static_cast<int>(models[0]->frames.size()) : 0;
  // No main model, or one without frames: nothing to clamp to.
  if (n <= 0) {
    startFrame = endFrame = currentFrame = nextFrame = 0;
  } else {
    auto clamp = [n](int f) { return f >= n ? n - 1 : f < 0 ? 0 : f; };
    startFrame = clamp(start);
    endFrame = clamp(end);
    currentFrame = startFrame;
    nextFrame = startFrame + 1;
    if (currentFrame >= n) currentFrame = n - 1;
    // Past the last frame the blend goes to frame 0, not to the range's start.
    if (nextFrame >= n) nextFrame = 0;
  }
  frameFraction = 0;
}

void ModelView::setFrameState(int start, int end, int current, int next, float fraction) {
  startFrame = start;
  endFrame = end;
  currentFrame = current;
  nextFrame = next;
  frameFraction = fraction;
}
