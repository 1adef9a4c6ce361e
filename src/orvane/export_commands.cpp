// SPDX-License-Identifier: GPL-3.0-or-later
// "Export Animation...": an animated picture or a video of the view's frames,
// with a progress box whose Cancel leaves no file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "io/file_name.h"
#include "model/mdx_anim.h"
#include "orvane/main_window.h"
#include "orvane/window_monitor.h"
#include "platform/clip_writer.h"
#include "platform/dialogs.h"
#include "view/clip_recording.h"
#include "view/model_view.h"
#include "view/turntable.h"

namespace {

// The window's progress, and the progress box's Cancel between frames.
class ExportMonitor : public WindowMonitor {
public:
  ExportMonitor(MainWindow& w, ProgressBox& box) : WindowMonitor(w), box_(box) {}
  void frameShown(int index, int frame) override {
    WindowMonitor::frameShown(index, frame);
    box_.setProgress(index);
  }
  bool cancelRequested() override { return cancelled = box_.cancelled(); }
  bool cancelled = false;

private:
  ProgressBox& box_;
};

// The export draws into a target of the clip's size, anti-aliased, inside the
// window's own context (same models, skins and camera); the window's view
// gets its surface and transparency back afterwards.
class OffscreenExport {
public:
  OffscreenExport(ModelView& view, int width, int height, bool transparent)
      : view_(view), transparent_(view.hasFlag(VIEW_TRANSPARENT)) {
    ok_ = view_.beginOffscreenTarget(width, height, CLIP_SAMPLES);
    if (ok_) view_.setFlag(VIEW_TRANSPARENT, transparent);
  }
  ~OffscreenExport() {
    if (!ok_) return;
    view_.endOffscreenTarget();
    view_.setFlag(VIEW_TRANSPARENT, transparent_);
  }
  bool ok() const { return ok_; }

private:
  ModelView& view_;
  bool transparent_;
  bool ok_ = false;
};

const clip_format_t& format_of(ClipFormat format) {
  for (const auto& f : clip_formats())
    if (f.format == format) return f;
  return clip_formats().front();
}

}  // namespace

namespace {
// The preferences' names for the export dialog's choices.
constexpr const char* CLIP_FORMAT = "export.format";  // the format's extension
constexpr const char* CLIP_WIDTH = "export.width";
constexpr const char* CLIP_HEIGHT = "export.height";
constexpr const char* CLIP_ANIMATION = "export.animation";  // its name; "" for frames first..last
constexpr const char* CLIP_FIRST = "export.first";
constexpr const char* CLIP_LAST = "export.last";
constexpr const char* CLIP_FPS = "export.fps";
constexpr const char* CLIP_TURNTABLE = "export.turntable";
constexpr const char* CLIP_TURNTABLE_SECONDS = "export.turntable_seconds";
constexpr const char* CLIP_TRANSPARENT = "export.transparent";

// A whole number kept in the preferences within low..high, else fallback.
int kept_number(const Preferences& p, const char* name, int low, int high, int fallback) {
  const std::string text = p.get(name);
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < low || n > high) return fallback;
  return static_cast<int>(n);
}

int even(int side) { return std::max(2, side - side % 2); }
}  // namespace

clip_export_choice_t MainWindow::startingClipChoice(const mdx_model_t& model) const {
  const int frames = static_cast<int>(model.frames.size());
  const int viewWidth = even(modelView->viewWidth()), viewHeight = even(modelView->viewHeight());
  clip_export_choice_t choice;
  choice.sizes = {{viewWidth, viewHeight}, {640, 480}, {1280, 720}};
  for (const auto& f : clip_formats())
    if (preferences_.get(CLIP_FORMAT) == f.extension) choice.format = f.format;
  choice.width = kept_number(preferences_, CLIP_WIDTH, 1, 8192, viewWidth);
  choice.height = kept_number(preferences_, CLIP_HEIGHT, 1, 8192, viewHeight);
  choice.fps = kept_number(preferences_, CLIP_FPS, 1, 100, choice.fps);
  choice.turntable = preferences_.getBool(CLIP_TURNTABLE, false);
  const float seconds = std::strtof(preferences_.get(CLIP_TURNTABLE_SECONDS).c_str(), nullptr);
  choice.turntableSeconds = seconds > 0 && seconds <= 3600 ? seconds : 0;
  choice.transparent = preferences_.getBool(CLIP_TRANSPARENT, false);
  // The range: the animation exported last when this model has one of that
  // name, the frames exported last when that was a range, else the
  // animation chosen on the "Animation" page ("<All Animations>": every
  // frame).
  choice.last = frames - 1;
  choice.animation = std::max(animationChoice->selectedIndex(), 0) - 1;
  const std::string animation = preferences_.get(CLIP_ANIMATION);
  if (!animation.empty()) {
    for (int i = 0; i < mdx_anim_count(&model); ++i)
      if (animation == mdx_anim_name(&model, i)) choice.animation = i;
  } else if (!preferences_.get(CLIP_FIRST).empty()) {
    choice.animation = -1;
    choice.first = kept_number(preferences_, CLIP_FIRST, 0, frames - 1, 0);
    choice.last = kept_number(preferences_, CLIP_LAST, choice.first, frames - 1, frames - 1);
  }
  return choice;
}

void MainWindow::rememberClipChoice(const clip_export_choice_t& choice, const mdx_model_t& model) {
  preferences_.set(CLIP_FORMAT, format_of(choice.format).extension);
  preferences_.set(CLIP_WIDTH, std::to_string(choice.width));
  preferences_.set(CLIP_HEIGHT, std::to_string(choice.height));
  const bool named = choice.animation >= 0 && choice.animation < mdx_anim_count(&model);
  preferences_.set(CLIP_ANIMATION, named ? mdx_anim_name(&model, choice.animation) : "");
  preferences_.set(CLIP_FIRST, std::to_string(choice.first));
  preferences_.set(CLIP_LAST, std::to_string(choice.last));
  preferences_.set(CLIP_FPS, std::to_string(choice.fps));
  preferences_.setBool(CLIP_TURNTABLE, choice.turntable);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", double(choice.turntableSeconds));
  preferences_.set(CLIP_TURNTABLE_SECONDS, seconds);
  preferences_.setBool(CLIP_TRANSPARENT, choice.transparent);
}

void MainWindow::exportAnimationCommand() {
  const mdx_model_t* model = modelView->model(0);
  if (!model || model->frames.empty()) return;
  const int frames = static_cast<int>(model->frames.size());
  std::vector<std::string> names;
  for (int i = 0; i < mdx_anim_count(model); ++i) names.push_back(mdx_anim_name(model, i));

  clip_export_choice_t choice = startingClipChoice(*model);
  if (!ui_choose_clip_export(this, names, frames, &choice)) return;
  rememberClipChoice(choice, *model);
  const clip_format_t& format = format_of(choice.format);

  std::string path;
  if (!ui_save_file(this, proposedSaveName(format.extension), std::string("*") + format.extension, &path)) return;
  rememberFolder("capture", path);
  if (clip_format_for_path(path) != &format) path += format.extension;
  // The view shows its picture again where the dialogs covered it.
  modelView->redraw();

  std::string reason;
  if (exportClip(path, choice, &reason)) tellWritten(path);
  else if (!reason.empty()) showError("Error exporting animation.", reason);
  modelView->redraw();
}

bool MainWindow::exportClip(const std::string& path, const clip_export_choice_t& choice, std::string* reason) {
  const mdx_model_t* model = modelView->model(0);
  if (!model || model->frames.empty()) return false;
  int first = std::clamp(choice.first, 0, static_cast<int>(model->frames.size()) - 1);
  int last = std::clamp(choice.last, first, static_cast<int>(model->frames.size()) - 1);
  if (choice.animation >= 0) animationRange(model, choice.animation, &first, &last);

  clip_settings_t settings;
  settings.path = path;
  settings.width = choice.width;
  settings.height = choice.height;
  settings.fps = choice.fps;
  settings.transparent = choice.transparent;
  std::string error, note;
  std::unique_ptr<ClipWriter> clip = clip_writer_open(settings, &error, &note);
  if (!clip) {
    *reason = error;
    return false;
  }
  // Drawn at the size written (H.264 rounds odd sides up); a video keeps no
  // alpha (the note says so), so its background is drawn.
  OffscreenExport target(*modelView, clip->width(), clip->height(),
                         choice.transparent && format_of(choice.format).alpha);
  if (!target.ok()) {
    clip->cancel();
    *reason = "The view cannot draw " + std::to_string(clip->width()) + " x " + std::to_string(clip->height()) +
              " pixels away from the screen.";
    return false;
  }
  const clip_plan_t plan =
      turntable_plan(first, last, choice.turntable, choice.turntableSeconds, choice.fps, modelView->rotationY);
  bool ok, cancelled;
  {
    std::unique_ptr<ProgressBox> box = ui_open_progress(this, "Exporting " + path, plan.count);
    ExportMonitor monitor(*this, *box);
    ok = view_record_clip(*modelView, *clip, plan, &monitor, &error);
    cancelled = monitor.cancelled;
  }
  // A cancel needs no message; the file is gone as asked.
  if (!ok && !cancelled) *reason = error.find(path) == std::string::npos ? path + ": " + error : error;
  if (ok && !note.empty()) ui_notify(this, note);
  return ok;
}
