// orvane-tool record: an AVI video of a model's frames, drawn offscreen and
// written by the same recording code as the window's "Make AVI File...".
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/mdx_anim.h"
#include "platform/avi_writer.h"
#include "platform/system.h"
#include "tool/record_options.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/model_view.h"
#include "view/recording.h"

int tool_record(int argc, char** argv);

namespace {

const char* const COMMAND = "record";

}  // namespace

int tool_record(int argc, char** argv) {
  record_options_t o;
  if (int status = tool_record_parse(argc, argv, o); status != TOOL_GO_ON) return status;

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

  std::unique_ptr<ModelView> view = tool_view_open(COMMAND, o.view);
  if (!view) return TOOL_FAILED;
  const mdx_model_t* model = view->model(0);
  const int frames = static_cast<int>(model->frames.size());
  if (frames <= 0) {
    std::fprintf(stderr, "orvane-tool record: '%s' has no frames to record\n", o.view.model.c_str());
    return TOOL_FAILED;
  }

  recording_t recording;
  recording.path = o.out;
  recording.compressor = o.codec;
  recording.quality = o.quality;
  std::string scratchProblem;
  recording.shotFolder = sys_private_temp_folder(&scratchProblem);
  // As "<All Animations>" in the window: every frame.
  recording.first = 0;
  recording.last = frames - 1;
  if (o.first >= 0) {
    recording.first = o.first;
    recording.last = o.last;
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
    mdx_anim_range(model, index, &recording.first, &recording.last);
  }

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
