// SPDX-License-Identifier: GPL-3.0-or-later
// Recording 200 frames of the demo model at the window's first view size
// (504 x 371), as "Make AVI File..." does it: frames per second, and the share
// of the time spent writing, reading back and deleting the temporary TGA shot
// of each frame. Run from the source folder after building the demo
// (build/demo/demo.mdx), or name the model in ORVANE_DEMO_MODEL.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/avi_writer.h"
#include "view/model_view.h"
#include "view/recording.h"

BENCH(record_demo) {
  const char* env = std::getenv("ORVANE_DEMO_MODEL");
  const std::string model = env && *env ? env : "build/demo/demo.mdx";
  const std::string skin = std::filesystem::path(model).replace_filename("demo.tga").string();
  ModelView view(504, 371);
  if (!view.hasContext() || !view.setModel(0, model.c_str())) {
    std::printf("record_demo: cannot draw '%s' (build the demo, run from the source folder)\n", model.c_str());
    return;
  }
  std::vector<char> skin_path(skin.begin(), skin.end());
  skin_path.push_back('\0');
  if (view.loadTexture(skin_path.data(), 1)) view.setRenderMode(RENDER_TEXTURED);
  view.setFlag(VIEW_LIGHT, true);
  view.centerModel();
  const int frames = 200, model_frames = static_cast<int>(view.model(0)->frames.size());
  const std::string folder = std::filesystem::temp_directory_path() / "orvane-bench-record";
  std::filesystem::create_directories(folder);
  std::printf("demo model: %d frames, recording %d (the range wraps over its last frame)\n", model_frames, frames);
  for (const char* codec : {"uncompressed", "mjpeg"}) {
    recording_t rec;
    rec.path = folder + "/bench.avi";
    rec.first = 0;
    rec.last = frames - 1;
    rec.compressor = codec;
    rec.shotFolder = folder;
    std::string error;
    // 200 distinct frames: the range past the model's end would repeat its
    // last frame, so record the model's frames over and over instead.
    double total = 0, shots = 0;
    int recorded = 0;
    while (recorded < frames) {
      rec.first = 0;
      rec.last = std::min(model_frames, frames - recorded) - 1;
      recording_timing_t timing;
      if (!view_record_avi(view, rec, nullptr, &error, &timing)) {
        std::printf("%s: %s\n", codec, error.c_str());
        return;
      }
      total += timing.total;
      shots += timing.shots;
      recorded += rec.last + 1;
    }
    std::printf("%-14s %6.1f frames/s, %6.2f ms/frame, TGA round trip %5.1f%% (%.2f ms/frame)\n", codec,
                frames * 1000.0 / total, total / frames, 100.0 * shots / total, shots / frames);
  }
  std::filesystem::remove_all(folder);
}
