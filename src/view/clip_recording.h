#pragma once
// Animated pictures and videos of a ModelView's frames (platform/clip_writer.h
// encodes them), for orvane-tool record and the window's "Export Animation...".
// Unlike the AVI recording, the frames go from the view to the encoder
// directly, with no screenshot file between.
#include <string>

class ClipWriter;
class ModelView;
class RecordingMonitor;

// Steps the main model through first..last (the view clamps numbers past its
// last frame), draws each frame and hands it to clip, then finishes the
// file. The view should already be clip.width() x clip.height(). Afterwards
// the view holds the frame it showed before. On failure *error says why, the
// clip is cancelled and no file is left under its name. A monitor that asks to
// stop ends it early, with a complete file of the frames so far.
bool view_record_clip(ModelView& view, ClipWriter& clip, int first, int last, RecordingMonitor* monitor,
                      std::string* error);
