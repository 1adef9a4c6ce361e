// SPDX-License-Identifier: GPL-3.0-or-later
// Writing AVI frames: what each compressor costs per recorded frame of a
// 640 x 480 view, next to the cost of only copying the frame.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/avi_writer.h"

BENCH(avi_write_frames) {
  const int w = 640, h = 480, frames = 30;
  const std::string path = "/tmp/orvane-bench-avi.avi";
  std::vector<std::vector<uint8_t>> pictures;
  // Smooth gradients that move from frame to frame, roughly like a model turning.
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> frame(avi_frame_size(w, h), 0);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &frame[r * avi_row_size(w) + size_t(x) * 3];
        p[0] = uint8_t(x + f * 4);
        p[1] = uint8_t(r * 2 - f * 3);
        p[2] = uint8_t((x ^ r) + f);
      }
    pictures.push_back(std::move(frame));
  }
  std::vector<uint8_t> sink(pictures[0].size());
  const double copy = bench_median_seconds([&] {
    for (const auto& p : pictures) std::memcpy(sink.data(), p.data(), p.size());
    bench_keep(sink);
  }, 5);
  std::printf("%-20s %8.3f ms/frame\n", "copy only", copy * 1e3 / frames);
  for (const auto& c : avi_compressors()) {
    long size = 0;
    const double t = bench_median_seconds([&] {
      AviWriter avi;
      std::string error;
      if (!avi.open(path, w, h, c.id, -1, &error)) {
        std::printf("%s: %s\n", c.id.c_str(), error.c_str());
        return;
      }
      for (const auto& p : pictures) avi.writeFrame(p.data(), p.size(), &error);
      avi.finish(&error);
      if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        size = std::ftell(f);
        std::fclose(f);
      }
    }, 3);
    std::printf("%-20s %8.3f ms/frame, %7.1f KiB/frame\n", c.name.c_str(), t * 1e3 / frames,
                size / 1024.0 / frames);
  }
  std::remove(path.c_str());
}
