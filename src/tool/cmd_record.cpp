// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool record: a video or an animated picture of a model's frames,
// drawn offscreen. AVI files are written by the same recording code as the
// window's "Make AVI File..."; the output's extension chooses the others.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "io/file_name.h"
#include "model/mdx_anim.h"
#include "platform/avi_writer.h"
#include "platform/clip_thread.h"
#include "platform/clip_writer.h"
#include "platform/system.h"
#include "tool/record_options.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/clip_recording.h"
#include "view/model_view.h"
#include "view/recording.h"

int tool_record(int argc, char** argv);

namespace {

const char* const COMMAND = "record";

// The frames to record: every frame (as "<All Animations>" in the window),
// --first..--last or a named animation. TOOL_GO_ON, or TOOL_FAILED after a
// message.
int record_range(const record_options_t& o, const mdx_model_t* model, int* first, int* last) {
  *first = 0;
  *last = static_cast<int>(model->frames.size()) - 1;
  if (o.first >= 0) {
    *first = o.first;
    *last = o.last;
  } else if (!o.animation.empty()) {
    const int count = mdx_anim_count(model);
    int index = -1;
    for (int i = 0; i < count && index < 0; ++i)
      if (o.animation == mdx_anim_name(model, i)) index = i;
    if (index < 0) {
      std::string names;
      for (int i = 0; i < count; ++i)
        names += std::string(names.empty() ? "" : ", ") + mdx_anim_name(model, i);
      std::fprintf(stderr, "orvane-tool record: '%s' has no animation '%s' (it has: %s)\n", o.view.model.c_str(),
                   o.animation.c_str(), names.empty() ? "none" : names.c_str());
      return TOOL_FAILED;
    }
    mdx_anim_range(model, index, first, last);
  }
  return TOOL_GO_ON;
}

// The view with the model, or null after a message when it cannot be drawn.
std::unique_ptr<ModelView> open_model_view(record_options_t& o) {
  std::unique_ptr<ModelView> view = tool_view_open(COMMAND, o.view);
  if (!view) return nullptr;
  if (view->model(0)->frames.empty()) {
    std::fprintf(stderr, "orvane-tool record: '%s' has no frames to record\n", o.view.model.c_str());
    return nullptr;
  }
  return view;
}

int record_clip(record_options_t& o, const clip_format_t& format) {
  if (o.haveCodec)
    return tool_view_usage_error(COMMAND, "--codec goes with .avi files, not", o.out.c_str());
  if (o.haveQuality && format.format == ClipFormat::APNG)
    return tool_view_usage_error(COMMAND, "--quality does not apply to lossless", format.name);
  if (o.haveLoop && !format.loops) return tool_view_usage_error(COMMAND, "--loop does not apply to", format.name);
  if (!o.dither.empty() && format.format != ClipFormat::GIF)
    return tool_view_usage_error(COMMAND, "--dither goes with .gif files, not", o.out.c_str());

  clip_settings_t settings;
  settings.path = o.out;
  settings.width = o.view.width;
  settings.height = o.view.height;
  settings.fps = o.fps;
  settings.loop = o.loop;
  settings.quality = o.quality;
  settings.transparent = o.view.transparent;
  if (!o.dither.empty()) settings.dither = o.dither;
  // The clip opens on a thread of its own while the view starts here, and
  // encodes each frame there while the next one draws.
  std::string error;
  std::unique_ptr<ClipThread> clip = ClipThread::start(settings, &error);
  if (!clip) {
    std::fprintf(stderr, "orvane-tool record: %s\n", error.c_str());
    return TOOL_FAILED;
  }
  // The frames are drawn at the size written (H.264 rounds it up).
  o.view.width = clip->width();
  o.view.height = clip->height();
  // A video keeps no alpha (the writer's note says so): its background is drawn.
  o.view.transparent = o.view.transparent && format.alpha;

  std::unique_ptr<ModelView> view = open_model_view(o);
  if (!view) return TOOL_FAILED;
  int first = 0, last = 0;
  if (int status = record_range(o, view->model(0), &first, &last); status != TOOL_GO_ON) return status;
  tool_view_fit(*view, o.view, first, last);
  view->setFrameRange(first, first);
  const clip_plan_t plan = tool_view_plan(*view, o.view, first, last, o.fps);
  const bool recorded = view_record_clip(*view, *clip, plan, nullptr, &error);
  if (!clip->note().empty()) std::fprintf(stderr, "orvane-tool record: %s\n", clip->note().c_str());
  if (!recorded) {
    std::fprintf(stderr, "orvane-tool record: %s\n", error.c_str());
    return TOOL_FAILED;
  }
  return TOOL_OK;
}

int record_avi(record_options_t& o) {
  if (o.haveFps)
    return tool_view_usage_error(COMMAND, "--fps does not apply to AVI files, which play at 10 frames per second",
                                 nullptr);
  if (o.haveLoop) return tool_view_usage_error(COMMAND, "--loop does not apply to AVI files", nullptr);
  if (!o.dither.empty()) return tool_view_usage_error(COMMAND, "--dither goes with .gif files, not", o.out.c_str());
  std::string error;
  if (!avi_library_check(&error)) {
    std::fprintf(stderr, "orvane-tool record: %s\n", error.c_str());
    return TOOL_FAILED;
  }
  const avi_compressor_t* codec = avi_find_compressor(o.codec);
  if (!codec) {
    std::fprintf(stderr, "orvane-tool record: the %s compressor is not available in this FFmpeg\n", o.codec.c_str());
    return TOOL_FAILED;
  }
  if (o.haveQuality && !codec->has_quality)
    return tool_view_usage_error(COMMAND, "--quality does not apply to", o.codec.c_str());

  std::unique_ptr<ModelView> view = open_model_view(o);
  if (!view) return TOOL_FAILED;

  recording_t recording;
  recording.path = o.out;
  recording.compressor = o.codec;
  recording.quality = o.quality;
  std::string scratchProblem;
  recording.shotFolder = sys_private_temp_folder(&scratchProblem);
  if (int status = record_range(o, view->model(0), &recording.first, &recording.last); status != TOOL_GO_ON)
    return status;

  tool_view_fit(*view, o.view, recording.first, recording.last);
  const clip_plan_t plan = tool_view_plan(*view, o.view, recording.first, recording.last, CLIP_FRAMES_PER_SECOND);
  recording.frames = plan.count;
  recording.turntable = plan.turntable;
  // The frame shown before the recording is the one to come back to.
  view->setFrameRange(recording.first, recording.first);
  if (!view_record_avi(*view, recording, nullptr, &error)) {
    if (!scratchProblem.empty()) error += " Refused: " + scratchProblem;
    if (!error.empty()) std::fprintf(stderr, "orvane-tool record: cannot write '%s': %s\n", o.out.c_str(), error.c_str());
    else std::fprintf(stderr, "orvane-tool record: cannot write '%s'\n", o.out.c_str());
    return TOOL_FAILED;
  }
  return TOOL_OK;
}

}  // namespace

int tool_record(int argc, char** argv) {
  record_options_t o;
  if (int status = tool_record_parse(argc, argv, o); status != TOOL_GO_ON) return status;
  if (const clip_format_t* format = clip_format_for_path(o.out)) return record_clip(o, *format);
  if (has_extension(o.out, ".avi")) return record_avi(o);
  std::fprintf(stderr, "orvane-tool record: cannot write '%s': the name should end in .avi, %s\n", o.out.c_str(),
               clip_extension_list().c_str());
  return TOOL_FAILED;
}
