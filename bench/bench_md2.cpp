// SPDX-License-Identifier: GPL-3.0-or-later
// MD2 export of a 4,096-triangle model: the builder with its edge index
// against the rescanning form it replaces. Both must give the same bytes.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

#include "bench.h"
#include "fixtures/md2_glcmds_reference.h"
#include "model/md2.h"

namespace {

// A 64 x 32 grid of quads sent as strips along the rows, cut into runs of
// 4..19 quads as a model tool would leave them, with a texture seam at each
// run's start: 4,096 triangles.
mdx_model_t grid_model() {
  const int w = 64, h = 32;
  mdx_model_t m;
  m.header.skin_width = 256;
  m.header.skin_height = 256;
  m.header.num_verts = (w + 1) * (h + 1);
  m.header.frame_size = 40 + 4 * m.header.num_verts;
  m.header.num_frames = 1;
  m.frame_bytes.assign(size_t(m.header.frame_size), 0x5a);
  unsigned seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x0 = 0; x0 < w;) {
      seed = seed * 1103515245u + 12345u;
      const int run = std::min(4 + int(seed >> 16) % 16, w - x0);
      m.glcmds.push_back(2 * run + 2);
      m.glcmds.push_back(0);
      for (int x = x0; x <= x0 + run; ++x)
        for (int row : {y + 1, y}) {
          m.glcmds.push_back(std::bit_cast<int32_t>(float(x) / w));
          m.glcmds.push_back(std::bit_cast<int32_t>(float(row) / h));
          m.glcmds.push_back(row * (w + 1) + x);
        }
      x0 += run;
    }
  }
  m.glcmds.push_back(0);
  m.header.num_glcmds = int32_t(m.glcmds.size());
  return m;
}

}  // namespace

BENCH(md2_export) {
  const mdx_model_t model = grid_model();
  std::vector<uint8_t> fast, ref;
  md2_stats_t stats;
  if (!md2_encode_model_with(&model, md2_build_glcmds, fast, nullptr, &stats) ||
      !md2_encode_model_with(&model, md2_build_glcmds_reference, ref)) {
    std::printf("md2_export: export failed\n");
    return;
  }
  std::printf("md2_export: %d triangles, %d strips, %d fans, %d words; same bytes: %s\n", stats.num_tris,
              stats.num_strips, stats.num_fans, stats.num_glcmds, fast == ref ? "yes" : "NO");
  const double t_fast = bench_median_seconds([&] { md2_encode_model_with(&model, md2_build_glcmds, fast); }, 15);
  const double t_ref =
      bench_median_seconds([&] { md2_encode_model_with(&model, md2_build_glcmds_reference, ref); }, 5);
  bench_ratio("md2 export, 4096 triangles (rescan / index)", t_ref, "rescan", t_fast, "index");
}
