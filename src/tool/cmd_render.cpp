// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool render: one picture of a model, or a numbered sequence of its
// frames, drawn offscreen (EGL, no display server) through the same ModelView
// and draw as the window's view.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/tga.h"
#include "io/file_name.h"
#include "image/png.h"
#include "tool/render_options.h"
#include "tool/render_picture.h"
#include "tool/render_batch.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/model_view.h"

int tool_render(int argc, char** argv);

namespace {

const char* const COMMAND = "render";

bool write_picture(ModelView& view, const std::string& path, bool thumbnail) {
  image_t picture;
  if (!tool_read_picture(view, thumbnail, picture)) {
    std::fprintf(stderr, "orvane-tool render: cannot read the picture back\n");
    return false;
  }
  const bool png = has_extension(path, ".png");
  if (!(png ? png_write_image(path.c_str(), &picture) : tga_write_image(path.c_str(), &picture))) {
    std::fprintf(stderr, "orvane-tool render: cannot write '%s'\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int tool_render(int argc, char** argv) {
  render_options_t o;
  if (int status = tool_render_parse(argc, argv, o); status != TOOL_GO_ON) return status;
  if (o.batch()) return tool_render_batch(o);

  std::unique_ptr<ModelView> view = tool_view_open(COMMAND, o.view);
  if (!view) return TOOL_FAILED;
  if (o.thumbnail) view->setBackgroundColor(TOOL_THUMBNAIL_KEY[0], TOOL_THUMBNAIL_KEY[1], TOOL_THUMBNAIL_KEY[2]);
  const int frames = static_cast<int>(view->model(0)->frames.size());
  const bool sequence = o.first >= 0;
  const int highest = sequence ? o.last : std::max(o.frame, o.next);
  if (highest >= frames) {
    std::fprintf(stderr, "orvane-tool render: frame %d is out of range: '%s' has %d frames\n",
                 sequence ? (o.first >= frames ? o.first : o.last) : o.frame >= frames ? o.frame : o.next,
                 o.view.model.c_str(), frames);
    return TOOL_FAILED;
  }

  // A sequence keeps one framing, so that its pictures line up.
  if (sequence)
    tool_view_fit(*view, o.view, o.first, o.last);
  else
    tool_view_fit(*view, o.view, std::min(o.frame, o.next), std::max(o.frame, o.next));
  if (!sequence) {
    view->setFrameState(o.frame, o.frame, o.frame, o.next, o.fraction);
    return write_picture(*view, o.out, o.thumbnail) ? TOOL_OK : TOOL_FAILED;
  }
  // Numbered from --first on, one picture a frame unless a turntable's
  // length asks for more.
  const clip_plan_t plan = tool_view_plan(*view, o.view, o.first, o.last, CLIP_FRAMES_PER_SECOND);
  for (int k = 0; k < plan.count; ++k) {
    std::string path;
    tool_sequence_name(o.out, int(std::min<int64_t>(int64_t(o.first) + k, INT_MAX)), &path);
    const int n = clip_model_frame(plan, k);
    view->setFrameRange(n, n);
    view->rotationY = clip_yaw(plan, k);
    if (!write_picture(*view, path, o.thumbnail)) return TOOL_FAILED;
  }
  return TOOL_OK;
}
