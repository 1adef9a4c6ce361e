// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and decoding a large MDX model against reading its bytes alone.
#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <sys/resource.h>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "fixtures/mdx_writer.h"
#include "io/file_io.h"
#include "model/mdx.h"

namespace {
// 2,048 vertices in each of 512 frames: 8,232-byte frames, near the cap.
constexpr int kVerts = 2048, kFrames = 512;

mdx_fixture_t bench_model() {
  mdx_fixture_t fx;
  fx.skins = {"models/bench/skin.tga"};
  uint32_t seed = 12345;
  for (int f = 0; f < kFrames; ++f) {
    mdx_fixture_frame frame;
    frame.name = "run" + std::to_string(f % 100);
    for (int a = 0; a < 3; ++a) frame.scale[a] = 0.1f * float(a + 1), frame.translate[a] = float(f);
    frame.verts.resize(kVerts);
    for (auto& v : frame.verts) {
      seed = seed * 1664525u + 1013904223u;
      v = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t((seed >> 4) % 162)};
    }
    fx.frames.push_back(std::move(frame));
  }
  for (int c = 0; c + 2 < kVerts; c += 64) {
    mdx_fixture_cmd cmd;
    for (int k = 0; k < 66 && c + k < kVerts; ++k) cmd.corners.push_back({0.5f, 0.5f, c + k});
    fx.cmds.push_back(cmd);
  }
  fx.tris = mdx_fixture_triangles_of(fx.cmds);
  return fx;
}
}  // namespace

BENCH(mdx_read_model) {
  const mdx_fixture_t fx = bench_model();
  const std::string path = "/tmp/orvane-bench-mdx.mdx";
  if (!mdx_fixture_write(path, fx)) {
    std::printf("cannot write %s\n", path.c_str());
    return;
  }

  // Median wall time and minor page faults of one call. `cold` hands all free
  // memory back to the system before each call, as in a fresh process, so
  // both sides pay for first touching their memory; otherwise the allocator
  // keeps freed memory and what remains is the reading and decoding itself.
  auto measure = [](bool cold, auto&& fn, long* faults) {
    std::vector<double> times;
    std::vector<long> fault_counts;
    for (int i = 0; i < 16; ++i) {
      if (cold) malloc_trim(0);
      rusage ra, rb;
      getrusage(RUSAGE_SELF, &ra);
      auto a = std::chrono::steady_clock::now();
      fn();
      auto b = std::chrono::steady_clock::now();
      getrusage(RUSAGE_SELF, &rb);
      if (i == 0) continue;  // warm-up
      times.push_back(std::chrono::duration<double>(b - a).count());
      fault_counts.push_back(rb.ru_minflt - ra.ru_minflt);
    }
    std::sort(times.begin(), times.end());
    std::sort(fault_counts.begin(), fault_counts.end());
    *faults = fault_counts[fault_counts.size() / 2];
    return times[times.size() / 2];
  };

  mdx_model_ptr m;
  auto read_bytes = [&] {
    std::vector<uint8_t> bytes;
    file_read_all(path.c_str(), bytes);
    bench_keep(bytes);
  };
  auto read_model = [&] {
    m.reset();  // the old model goes before the new one is read
    m = mdx_read_model(path.c_str());
    bench_keep(m);
  };
  std::printf("MDX file %.1f MiB (%d vertices x %d frames), decoded %.1f MiB\n",
              double(fx.frames.size()) * (40 + 4 * kVerts) / (1 << 20), kVerts, kFrames,
              double(kVerts) * kFrames * sizeof(mdx_vertex_t) / (1 << 20));
  for (bool cold : {true, false}) {
    if (!cold) {
      mallopt(M_MMAP_THRESHOLD, 256 << 20);
      mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    long faults_bytes = 0, faults_model = 0;
    const double t_bytes = measure(cold, read_bytes, &faults_bytes);
    const double t_model = measure(cold, read_model, &faults_model);
    m.reset();
    std::printf("%s memory: page faults %ld (read+decode) vs %ld (bytes only)\n", cold ? "fresh" : "reused",
                faults_model, faults_bytes);
    bench_ratio(cold ? "mdx_read_model vs file_read_all, fresh" : "mdx_read_model vs file_read_all, reused",
                t_model, "read+decode", t_bytes, "bytes only");
  }
  std::remove(path.c_str());
}

// Kingpin's own sections (vertex info, SFX tables, hit boxes for 8
// sub-objects in every frame) may add at most a tenth to the read.
BENCH(mdx_read_kingpin_sections) {
  const mdx_fixture_t plain = bench_model();
  mdx_fixture_t full = plain;
  for (int v = 0; v < kVerts; ++v) full.vertex_info.push_back(1 << (v % 8));
  full.num_sub_objects = 8;
  for (int b = 0; b < 8 * kFrames; ++b) full.boxes.push_back({0, 0, 0, float(b), 1, 1});
  full.num_sfx_defines = 16;
  full.sfx_defines.assign(16 * 64, 7);
  full.num_sfx_entries = 64;
  full.sfx_entries.assign(64 * 16, 9);
  const std::vector<uint8_t> a = mdx_fixture_bytes(plain), b = mdx_fixture_bytes(full);
  auto read = [](const std::vector<uint8_t>& bytes) {
    mdx_model_ptr m = mdx_read_model_from_bytes(bytes.data(), bytes.size());
    bench_keep(m);
  };
  // Alternated, so both sides meet the same state of the machine.
  std::vector<double> ta, tb;
  for (int i = 0; i < 9; ++i) {
    ta.push_back(bench_median_seconds([&] { read(a); }, 3));
    tb.push_back(bench_median_seconds([&] { read(b); }, 3));
  }
  std::sort(ta.begin(), ta.end());
  std::sort(tb.begin(), tb.end());
  const mdx_model_ptr check = mdx_read_model_from_bytes(b.data(), b.size());
  std::printf("with sections: %zu hit boxes, vertex info %s, %zu warnings\n", check ? check->hit_boxes.size() : 0,
              check && check->extras.vertex_info ? "read" : "missing", check ? check->warnings.size() : 0);
  bench_ratio("mdx read, with / without Kingpin sections (goal <= 1.10x)", tb[tb.size() / 2], "with",
              ta[ta.size() / 2], "without");
}
