// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/clip_recording.h"

#include "image/image.h"
#include "io/error_text.h"
#include "platform/clip_writer.h"
#include "view/model_view.h"
#include "view/recording.h"

bool view_record_clip(ModelView& view, ClipWriter& clip, const clip_plan_t& plan, RecordingMonitor* monitor,
                      std::string* error) {
  // Only slot 0 is checked; the other slots may be empty.
  if (!view.model(0) || view.model(0)->frames.empty()) {
    clip.cancel();
    return set_error(error, "The model has no frames to record.");
  }
  // Each early failure cancels the clip first, so no partial file is left behind.
  if (plan.last < plan.first || plan.first < 0 || plan.count < 1) {
    clip.cancel();
    return set_error(error, "The frame range " + std::to_string(plan.first) + " to " + std::to_string(plan.last) +
                                " is empty.");
  }
  // Saved so that the view goes back to them on success and on failure alike.
  const int saved = view.currentFrame;
  const float savedYaw = view.rotationY;
  if (monitor) monitor->started(plan.count);
  bool ok = true;
  image_t picture;
  for (int k = 0; ok && k < plan.count; ++k) {
    // Equal first and last pin one frame, so the view shows exactly the planned frame instead of
    // playing on.
    view.setFrameRange(clip_model_frame(plan, k), clip_model_frame(plan, k));
    view.rotationY = clip_yaw(plan, k);
    // Reports the frame the view settled on, not the one asked for.
    if (monitor) monitor->frameShown(k, view.currentFrame);
    if (!view.readPicture(picture)) ok = set_error(error, "The picture could not be read back from the view.");
    else ok = clip.addFrame(picture, error);
    // A cancel makes ok false, so the clip is cancelled below. A stop only breaks, so ok stays
    // true and finish writes the frames so far.
    if (ok && monitor && monitor->cancelRequested()) ok = set_error(error, "The export was cancelled.");
    if (ok && monitor && monitor->stopRequested()) break;
  }
  if (ok) ok = clip.finish(error);
  else clip.cancel();

  view.rotationY = savedYaw;
  view.setFrameRange(saved, saved);
  if (monitor) monitor->finished(view.currentFrame);
  view.redraw();
  return ok;
}
