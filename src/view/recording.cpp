// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/recording.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image/image.h"
#include "image/png.h"
#include "image/tga.h"
#include "io/error_text.h"
#include "io/file_name.h"
#include "io/report.h"
#include "platform/avi_writer.h"
#include "view/model_view.h"
#include "view/turntable.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Milliseconds elapsed on the steady clock since t, as a fraction-keeping double.
double ms_since(clock_type::time_point t) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

// A shot the recording itself wrote: written, then read back, then deleted.
// Reports the screenshot's own message when it cannot be written; the reader
// reports its own failures.
// file_ms gathers the time spent on the file alone (writing and reading).
std::unique_ptr<image_t> round_trip_shot(ModelView& view, const std::string& path, double* file_ms = nullptr) {
  // Redraws first, so the shot holds the view's present state. The timer starts after the pixels
  // are read, so file_ms counts only the write and the read.
  view.redraw();
  image_t picture;
  const bool have = view.readPixels(picture);
  const auto start = clock_type::now();
  // The file is written only when the pixels were read. The read-back happens either way, and a
  // null shot is what tells the caller it failed.
  if (have && !tga_write_image(path.c_str(), &picture))
    report_message("Error writing screenshot.", "Orvane", REPORT_ERROR);
  std::unique_ptr<image_t> shot(tga_read_image(path.c_str()));
  if (file_ms) *file_ms += ms_since(start);
  return shot;
}

}  // namespace

// Appends ext when it occurs nowhere in the path, not only when it is missing from the end: "shot"
// becomes "shot.tga", while "a.tga.bak" is kept as it is.
std::string capture_with_extension(const std::string& path, const char* ext) {
  return path.find(ext) == std::string::npos ? path + ext : path;
}

// A name ending in .png is kept; any other name gets .tga unless it already contains it.
std::string screenshot_path(const std::string& chosen) {
  return has_extension(chosen, ".png") ? chosen : capture_with_extension(chosen, ".tga");
}

// The format follows the extension: PNG for .png, TGA otherwise. For TGA the writer fills *error;
// for PNG it is filled here.
ShotResult view_save_screenshot(ModelView& view, const char* path, std::string* error) {
  view.redraw();
  image_t picture;
  if (!view.readPixels(picture)) return SHOT_NO_PICTURE;
  if (!has_extension(path, ".png")) return tga_write_image(path, &picture, error) ? SHOT_OK : SHOT_WRITE_FAILED;
  if (png_write_image(path, &picture)) return SHOT_OK;
  if (error) *error = "the PNG file cannot be written";
  return SHOT_WRITE_FAILED;
}

// The frame number is padded to at least four digits, so frame 7 gives folder/shot0007.tga and
// frame 12345 gives shot12345.tga.
std::string recording_shot_path(const std::string& folder, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "shot%04d.tga", frame);
  return folder + "/" + name;
}

// Converts to the AVI layout: rows bottom-up and bytes in BGR order. Each row is padded with zeros
// to avi_row_size, so the frame buffer holds row_size * h bytes.
void recording_frame_from_image(const image_t& picture, std::vector<uint8_t>& frame) {
  const int w = picture.width, h = picture.height;
  const size_t row_size = avi_row_size(w);
  frame.assign(row_size * size_t(h), 0);
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = picture.pixels.data() + size_t(h - 1 - r) * size_t(w) * 3;
    uint8_t* dst = frame.data() + size_t(r) * row_size;
    for (int x = 0; x < w; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
}

// rec.frames, when positive, replaces the planned count. startYaw is the view's present turn,
// which the turntable starts from and which is put back afterwards.
clip_plan_t recording_plan(const ModelView& view, const recording_t& rec) {
  clip_plan_t plan = clip_plan(rec.first, rec.last, 0, CLIP_FRAMES_PER_SECOND);
  if (rec.frames > 0) plan.count = rec.frames;
  plan.turntable = rec.turntable;
  plan.startYaw = view.rotationY;
  return plan;
}

bool view_record_avi(ModelView& view, const recording_t& rec, RecordingMonitor* monitor, std::string* error,
                     recording_timing_t* timing) {
  const auto start = clock_type::now();
  if (timing) *timing = {};
  if (!view.model(0)) {
    set_error(error, "There is no model to record.");
    return false;
  }
  const int frame_count = static_cast<int>(view.model(0)->frames.size());
  if (frame_count <= 0) {
    set_error(error, "The model has no frames to record.");
    return false;
  }
  // The range is only checked for being reversed or negative; setFrameRange clamps frames past the
  // model's last.
  if (rec.last < rec.first || rec.first < 0) {
    set_error(error, "The frame range " + std::to_string(rec.first) + " to " + std::to_string(rec.last) +
                         " is empty.");
    return false;
  }
  if (rec.shotFolder.empty()) {
    set_error(error, "There is no private temporary folder for the frames.");
    return false;
  }

  // The probe only learns the frame size, from the view as it stands.
  const std::string probe_path = recording_shot_path(rec.shotFolder, rec.first);
  // The probe shot only learns the frame size; its file is removed once read.
  std::unique_ptr<image_t> probe = round_trip_shot(view, probe_path);
  if (!probe) {
    // The error is left empty because the screenshot writer or the reader has already reported to
    // the user.
    set_error(error, std::string());
    return false;
  }
  std::remove(probe_path.c_str());
  const int width = probe->width, height = probe->height;
  probe.reset();

  AviWriter avi;
  if (!avi.open(rec.path, width, height, rec.compressor, rec.quality, error)) return false;

  // The frame on show is saved so it can be restored as a one-frame range after the recording.
  const int saved = view.currentFrame;
  const clip_plan_t plan = recording_plan(view, rec);
  if (monitor) monitor->started(plan.count);
  std::vector<uint8_t> frame;
  bool ok = true;
  double shot_ms = 0;
  for (int k = 0; ok && k < plan.count; ++k) {
    const int n = clip_model_frame(plan, k);
    // A one-frame range pins both the current and the blended frame to n, so the clock cannot move
    // the picture between the draw and the read.
    view.setFrameRange(n, n);
    view.rotationY = clip_yaw(plan, k);
    if (monitor) monitor->frameShown(k, view.currentFrame);
    view.redraw();

    const std::string shot_path = recording_shot_path(rec.shotFolder, n);
    std::unique_ptr<image_t> shot = round_trip_shot(view, shot_path, &shot_ms);
    if (!shot) {
      // The unread shot stays behind for a look at what went wrong.
      set_error(error, std::string());
      ok = false;
      break;
    }
    if (shot->width != width || shot->height != height) {
      set_error(error, "The view changed its size during the recording.");
      std::remove(shot_path.c_str());
      ok = false;
      break;
    }
    recording_frame_from_image(*shot, frame);
    ok = avi.writeFrame(frame.data(), frame.size(), error);
    const auto delete_start = clock_type::now();
    std::remove(shot_path.c_str());
    shot_ms += ms_since(delete_start);
    // A stop request ends the loop only after a frame has been written, so the file is finished
    // with what it holds.
    if (ok && monitor && monitor->stopRequested()) break;
  }
  if (ok) ok = avi.finish(error);
  else avi.abort();

  view.rotationY = plan.startYaw;
  view.setFrameRange(saved, saved);
  if (monitor) monitor->finished(view.currentFrame);
  view.redraw();
  // timing holds the total time and the part spent on the shot files: writing, reading and
  // deleting them.
  if (timing) *timing = {ms_since(start), shot_ms};
  return ok;
}
