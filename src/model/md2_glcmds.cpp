// SPDX-License-Identifier: GPL-3.0-or-later
// The strip-and-fan builder of the MD2 export. Greedy: from each free
// triangle in index order it tries fans and strips from each corner and keeps
// the longest. The result is fixed word for word by that search order (see
// tools/fixtures/md2_glcmds_reference.cpp, the plain rescanning form, which
// the tests compare against); the edge index below only removes the rescans.
#include <algorithm>
#include <bit>

#include "model/md2.h"

namespace {

inline md2_corner_t corner_of(const md2_triangle_t& tri, int k) {
  return {tri.index_xyz[k], tri.index_st[k]};
}

inline uint32_t corner_bits(md2_corner_t c) {
  return uint32_t(uint16_t(c.vertex)) << 16 | uint16_t(c.st);
}

inline uint64_t edge_key(md2_corner_t a, md2_corner_t b) {
  return uint64_t(corner_bits(a)) << 32 | corner_bits(b);
}

inline size_t bucket_of(uint64_t key, unsigned bits) {
  return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

inline uint64_t key_of_edge(const md2_triangle_t* tris, int32_t e) {
  const md2_triangle_t& tri = tris[e / 3];
  const int k = e % 3;
  return edge_key(corner_of(tri, k), corner_of(tri, (k + 1) % 3));
}

// The first edge (3 * triangle + corner) after triangle t whose corner k is
// `a` and corner k + 1 is `c`, the one a scan of triangles t + 1 ..., corners
// 0, 1, 2 would meet first; -1 when there is none.
int32_t first_edge_after(const md2_builder_t& b, md2_corner_t a, md2_corner_t c, int t) {
  const uint64_t key = edge_key(a, c);
  const size_t h = bucket_of(key, b.bucket_bits);
  const int32_t* it = b.edges.data() + b.bucket_begin[h];
  const int32_t* last = b.edges.data() + b.bucket_begin[h + 1];
  it = std::upper_bound(it, last, 3 * t + 2);
  for (; it != last; ++it)
    if (key_of_edge(b.tris, *it) == key) return *it;
  return -1;
}

// Shared by both trial kinds: a fan keeps its centre `a` and moves `b`; a
// strip alternates which end of the open edge moves.
int run_trial(md2_builder_t& b, int t, int r, bool fan) {
  const md2_triangle_t& start = b.tris[t];
  const md2_corner_t c0 = corner_of(start, r % 3), c1 = corner_of(start, (r + 1) % 3),
                     c2 = corner_of(start, (r + 2) % 3);
  b.state[size_t(t)] = 2;
  b.trial_fan = fan;
  b.trial_corners.assign({c0, c1, c2});
  b.trial_tris.assign({t});
  md2_corner_t ea = fan ? c0 : c2, eb = fan ? c2 : c1;
  int length = 1;
  for (;;) {
    const int32_t e = first_edge_after(b, ea, eb, t);
    if (e < 0) break;
    const int j = e / 3, k = e % 3;
    // The first triangle that fits decides, even when it is taken.
    if (b.state[size_t(j)] != 0) break;
    const md2_corner_t n = corner_of(b.tris[j], (k + 2) % 3);
    if (fan || length % 2 == 1)
      eb = n;
    else
      ea = n;
    b.trial_corners.push_back(n);
    b.trial_tris.push_back(j);
    ++length;
    b.state[size_t(j)] = 2;
  }
  for (size_t i = 1; i < b.trial_tris.size(); ++i) b.state[size_t(b.trial_tris[i])] = 0;
  return length;
}

void push_float(std::vector<int32_t>& out, double v) {
  out.push_back(std::bit_cast<int32_t>(static_cast<float>(v)));
}

}  // namespace

void md2_builder_init(md2_builder_t& b, const md2_triangle_t* tris, int num_tris) {
  b.tris = tris;
  b.num_tris = num_tris > 0 ? num_tris : 0;
  b.state.assign(size_t(b.num_tris), 0);
  b.trial_corners.clear();
  b.trial_tris.clear();

  const size_t num_edges = 3 * size_t(b.num_tris);
  // About two edges a bucket: small enough to stay in cache.
  b.bucket_bits = 1;
  while ((size_t(1) << b.bucket_bits) < num_edges / 2) ++b.bucket_bits;
  const size_t num_buckets = size_t(1) << b.bucket_bits;
  // Counting sort of the edges by bucket; filling in edge order keeps each
  // bucket ascending.
  b.bucket_begin.assign(num_buckets + 1, 0);
  for (size_t e = 0; e < num_edges; ++e) ++b.bucket_begin[bucket_of(key_of_edge(b.tris, int32_t(e)), b.bucket_bits) + 1];
  for (size_t h = 0; h < num_buckets; ++h) b.bucket_begin[h + 1] += b.bucket_begin[h];
  b.edges.resize(num_edges);
  // Each bucket's start serves as its cursor, then the cursors are shifted back.
  for (size_t e = 0; e < num_edges; ++e)
    b.edges[size_t(b.bucket_begin[bucket_of(key_of_edge(b.tris, int32_t(e)), b.bucket_bits)]++)] = int32_t(e);
  for (size_t h = num_buckets; h > 0; --h) b.bucket_begin[h] = b.bucket_begin[h - 1];
  b.bucket_begin[0] = 0;
}

int md2_strip_length(md2_builder_t& b, int t, int r) { return run_trial(b, t, r, false); }

int md2_fan_length(md2_builder_t& b, int t, int r) { return run_trial(b, t, r, true); }

int md2_build_glcmds(const md2_triangle_t* tris, int num_tris, const md2_st_t* st, int skin_width,
                     int skin_height, std::vector<int32_t>& out) {
  md2_builder_t b;
  md2_builder_init(b, tris, num_tris);
  out.clear();

  bool best_fan = false;
  std::vector<md2_corner_t> best_corners;
  std::vector<int> best_tris;
  for (int i = 0; i < b.num_tris; ++i) {
    if (b.state[size_t(i)] != 0) continue;
    int best = 0;
    // Fans before strips and lower corners first: ties keep the earlier trial.
    for (int trial = 0; trial < 6; ++trial) {
      const bool fan = trial < 3;
      const int length = fan ? md2_fan_length(b, i, trial) : md2_strip_length(b, i, trial - 3);
      if (length > best) {
        best = length;
        best_fan = fan;
        best_corners = b.trial_corners;
        best_tris = b.trial_tris;
      }
    }
    for (int j : best_tris) b.state[size_t(j)] = 1;
    out.push_back(best_fan ? -(best + 2) : best + 2);
    for (md2_corner_t c : best_corners) {
      // The centre of the texel the coordinate was truncated to.
      const md2_st_t& p = st[c.st];
      push_float(out, (double(p.s) + 0.5) / double(skin_width));
      push_float(out, (double(p.t) + 0.5) / double(skin_height));
      out.push_back(c.vertex);
    }
  }
  out.push_back(0);
  return int(out.size());
}
