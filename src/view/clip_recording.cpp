#include "view/clip_recording.h"

#include "image/image.h"
#include "io/error_text.h"
#include "platform/clip_writer.h"
#include "view/model_view.h"
#include "view/recording.h"

bool view_record_clip(ModelView& view, ClipWriter& clip, int first, int last, RecordingMonitor* monitor,
                      std::string* error) {
  if (!view.model(0) || view.model(0)->frames.empty()) {
    clip.cancel();
    return set_error(error, "The model has no frames to record.");
  }
  if (last < first || first < 0) {
    clip.cancel();
    return set_error(error, "The frame range " + std::to_string(first) + " to " + std::to_string(last) + " is empty.");
  }
  const int saved = view.currentFrame;
  if (monitor) monitor->started(last - first + 1);
  bool ok = true;
  image_t picture;
  for (int n = first, k = 0; ok && n <= last; ++n, ++k) {
    view.setFrameRange(n, n);
    if (monitor) monitor->frameShown(k, view.currentFrame);
    view.redraw();
    if (!view.readPixels(picture)) ok = set_error(error, "The picture could not be read back from the view.");
    else ok = clip.addFrame(picture, error);
    if (n == last) break;  // n + 1 would overflow at INT_MAX
    if (ok && monitor && monitor->stopRequested()) break;
  }
  if (ok) ok = clip.finish(error);
  else clip.cancel();

  view.setFrameRange(saved, saved);
  if (monitor) monitor->finished(view.currentFrame);
  view.redraw();
  return ok;
}
