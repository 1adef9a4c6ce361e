// SPDX-License-Identifier: GPL-3.0-or-later
// The skin layout of a 4,096-triangle model, as the "Skin Layout" page draws
// it after every picture whose camera or frame changed: at a 256 x 256 skin
// (Kingpin's usual size) and at 1024 x 1024, against only laying the skin
// into the picture, the part no line drawing can save.
#include <bit>
#include <cmath>
#include <cstdio>

#include "bench.h"
#include "model/skin_layout.h"

namespace {

// A 64 x 32 grid of quads on a half cylinder, one strip a row, eight
// sub-objects of four rows each.
mdx_model_t grid_model() {
  const int w = 64, h = 32;
  mdx_model_t m;
  m.header.skin_width = 256;
  m.header.skin_height = 256;
  mdx_frame_t frame{};
  for (int y = 0; y <= h; ++y)
    for (int x = 0; x <= w; ++x) {
      const float a = 3.14159f * float(x) / float(w);
      frame.verts.push_back({{10 * std::cos(a), float(y), 10 * std::sin(a)}, {0, 0, 1}});
    }
  m.frames.push_back(frame);
  for (int y = 0; y < h; ++y) {
    m.glcmds.push_back(2 * w + 2);
    m.glcmds.push_back(y / 4);
    for (int x = 0; x <= w; ++x)
      for (int row : {y + 1, y}) {
        m.glcmds.push_back(std::bit_cast<int32_t>(float(x) / float(w)));
        m.glcmds.push_back(std::bit_cast<int32_t>(float(row) / float(h)));
        m.glcmds.push_back(row * (w + 1) + x);
      }
  }
  m.glcmds.push_back(0);
  return m;
}

}  // namespace

BENCH(skin_layout) {
  const mdx_model_t model = grid_model();
  mdx_model_t bare = model;
  bare.glcmds = {0};
  for (int side : {256, 1024}) {
    image_t skin;
    skin.create(side, side, 24);
    skin_layout_options_t options;
    options.skin = &skin;
    options.width = options.height = side;
    options.eye[0] = 0, options.eye[1] = 16, options.eye[2] = 60, options.eye[3] = 1;
    options.highlighted = {100};
    image_t out;
    const double lines = bench_median_seconds([&] { skin_layout_draw(model, options, out); }, 15);
    const double plain = bench_median_seconds([&] { skin_layout_draw(bare, options, out); }, 15);
    char what[64];
    std::snprintf(what, sizeof what, "skin_layout: %zu triangles on %d x %d", skin_layout_triangles(model).size(),
                  side, side);
    bench_ratio(what, lines, "layout", plain, "skin alone");
  }
}
