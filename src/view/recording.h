// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screenshots and AVI recordings of a ModelView, shared by the main window and
// orvane-tool record so that both write the same files. Every recorded frame
// travels through a TGA screenshot that is written, read back and deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "view/turntable.h"

class ModelView;
struct image_t;

// path with ext (".tga", ".avi") appended unless path already contains ext
// anywhere; the test is case-sensitive, so "CLIP.AVI" gains ".avi" and
// "x.avi.old" stays as it is.
std::string capture_with_extension(const std::string& path, const char* ext);

enum ShotResult { SHOT_OK, SHOT_NO_PICTURE, SHOT_WRITE_FAILED };
// A screenshot's file name: a name ending in .png (any letter case) stays
// as it is and is written as PNG; any other gets ".tga" as
// capture_with_extension adds it, and is written as TGA.
std::string screenshot_path(const std::string& chosen);
// Redraws the view and writes the picture it shows as a 24-bit TGA, or PNG
// when path ends in .png.
// SHOT_NO_PICTURE: the picture could not be read back (nothing written).
// SHOT_WRITE_FAILED: the file could not be written, *error (when given) says why.
ShotResult view_save_screenshot(ModelView& view, const char* path, std::string* error = nullptr);

// folder + "/shot%04d.tga": at least four digits, more when frame needs them.
std::string recording_shot_path(const std::string& folder, int frame);

// An upright RGB picture as one AVI frame: bottom row first, pixels B, G, R,
// each row padded with zero bytes to avi_row_size(width).
void recording_frame_from_image(const image_t& picture, std::vector<uint8_t>& frame);

// What a recording shows while it runs (the window's progress bar and frame
// box). Indices count the recorded frames from 0; frame is the view's current
// frame after clamping.
class RecordingMonitor {
public:
  virtual ~RecordingMonitor() = default;
  virtual void started(int frameCount) { (void)frameCount; }
  virtual void frameShown(int index, int frame) {
    (void)index;
    (void)frame;
  }
  // Asked after each written frame: true ends the recording there, as a
  // complete file of the frames so far (the program is being ended).
  virtual bool stopRequested() { return false; }
  // Asked after each frame of a clip (view/clip_recording.h): true drops the
  // clip, leaving no file.
  virtual bool cancelRequested() { return false; }
  // Called last on every path once frames have been shown, after the view
  // is back at its saved frame.
  virtual void finished(int frame) { (void)frame; }
};

struct recording_t {
  std::string path;  // the AVI file; an existing file is replaced
  int first = 0, last = 0;
  std::string compressor = "uncompressed";
  int quality = -1;  // -1: the compressor's default
  std::string shotFolder;  // where the temporary shots go
  // Frames written: 0 for one a frame of first..last; more plays first..last
  // over again (view/turntable.h).
  int frames = 0;
  // The camera goes once round the model over the recording, from its turn
  // at the start, which it is given back afterwards.
  bool turntable = false;
};

// The frames and turns a recording of the view shows, as rec asks.
clip_plan_t recording_plan(const ModelView& view, const recording_t& rec);

// How long a recording spent on each part, in milliseconds.
struct recording_timing_t {
  double total = 0, shots = 0;  // shots: writing, reading back and deleting the TGA files
};

// Steps the main model through first..last (the view clamps numbers past its
// last frame), or the frames and turns of recording_plan, draws each frame
// and writes it at 10 frames per second. The
// frame size is the view's when the recording starts. Afterwards the view
// holds the frame it showed before. On failure *error says why (empty when a
// message has already been reported, as the TGA reader does) and no AVI file
// is left behind. A monitor that asks to stop ends it early, with a complete
// file of the frames written. *timing (when given) receives where the time went.
bool view_record_avi(ModelView& view, const recording_t& recording, RecordingMonitor* monitor,
                     std::string* error, recording_timing_t* timing = nullptr);
