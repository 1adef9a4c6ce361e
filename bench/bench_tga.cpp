// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a large run-length TGA against copying as many bytes as it yields.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench.h"
#include "fixtures/tga_fixture.h"
#include "image/tga.h"

namespace {

// A 2048 x 2048 picture of flat bands (long runs) and noisy stripes (raw
// packets), so both packet kinds carry a good share of the pixels.
std::vector<tga_rgba> mixed_picture(int side) {
  std::vector<tga_rgba> px(size_t(side) * side);
  uint32_t seed = 1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      tga_rgba p{uint8_t(y / 64 * 40), uint8_t(x / 256 * 30), 90, 255};
      if ((x / 32) % 4 == 0) {
        seed = seed * 1664525u + 1013904223u;
        p = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255};
      }
      px[size_t(y) * side + x] = p;
    }
  return px;
}

}  // namespace

BENCH(tga_decode_2048) {
  const int side = 2048;
  const auto px = mixed_picture(side);
  for (int depth : {24, 32}) {
    for (uint8_t type : {10, 2}) {
      const std::vector<uint8_t> file = tga_fixture_file(type, side, side, depth, px);
      const size_t out_bytes = size_t(side) * side * 3;
      std::vector<uint8_t> src(out_bytes, 1), dst(out_bytes);
      const double decode = bench_median_seconds([&] {
        std::unique_ptr<image_t> img(tga_decode_image(file.data(), file.size()));
        bench_keep(img);
      });
      const double copy = bench_median_seconds([&] {
        std::memcpy(dst.data(), src.data(), out_bytes);
        bench_keep(dst);
      });
      char label[80];
      std::snprintf(label, sizeof label, "2048x2048 %s %d-bit (%zu KiB file)", type == 10 ? "RLE" : "raw", depth,
                    file.size() / 1024);
      bench_ratio(label, decode, "decode", copy, "memcpy of 12 MiB");
      // The decoder hands out a new picture; so does this floor.
      const double fresh = bench_median_seconds([&] {
        std::vector<uint8_t> copied(src);
        bench_keep(copied);
      });
      bench_ratio("  same, copy into a new buffer", decode, "decode", fresh, "copy of 12 MiB");
    }
  }
}
