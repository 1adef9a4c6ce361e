// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Animated pictures and videos of a ModelView's frames (platform/clip_writer.h
// encodes them), for orvane-tool record and the window's "Export Animation...".
// Unlike the AVI recording, the frames go from the view to the encoder
// directly, with no screenshot file between.
#include <string>

#include "view/turntable.h"

class ClipWriter;
class ModelView;
class RecordingMonitor;

// Draws the frames and camera turns of plan (view/turntable.h) and hands each
// picture to clip, then finishes the file. The view should already be
// clip.width() x clip.height(); with VIEW_TRANSPARENT set its pictures carry
// alpha, as a transparent clip wants. Afterwards the view holds the frame and
// turn it showed before. On failure *error says why, the clip is cancelled and
// no file is left under its name; a monitor that cancels fails it so. A
// monitor that asks to stop ends it early, with a complete file of the
// frames so far.
bool view_record_clip(ModelView& view, ClipWriter& clip, const clip_plan_t& plan, RecordingMonitor* monitor,
                      std::string* error);
