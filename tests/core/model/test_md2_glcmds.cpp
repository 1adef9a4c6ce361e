// SPDX-License-Identifier: GPL-3.0-or-later
// The strip-and-fan builder: the exact command lists of small cases, the
// trial rules one by one, and the fast builder against the plain rescanning
// form on many generated meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "fixtures/md2_glcmds_reference.h"
#include "model/md2.h"

namespace {

md2_triangle_t tri(std::array<int, 3> v, std::array<int, 3> st) {
  md2_triangle_t t;
  for (int i = 0; i < 3; ++i) t.index_xyz[i] = int16_t(v[i]), t.index_st[i] = int16_t(st[i]);
  return t;
}

int32_t fw(double v) { return std::bit_cast<int32_t>(float(v)); }

// The three words of a corner on a w x h skin.
void corner_words(std::vector<int32_t>& out, const std::vector<md2_st_t>& st, int vertex, int tc, int w, int h) {
  out.push_back(fw((st[size_t(tc)].s + 0.5) / w));
  out.push_back(fw((st[size_t(tc)].t + 0.5) / h));
  out.push_back(vertex);
}

std::vector<int32_t> build(const std::vector<md2_triangle_t>& tris, const std::vector<md2_st_t>& st, int w = 256,
                           int h = 256) {
  std::vector<int32_t> out;
  int n = md2_build_glcmds(tris.data(), int(tris.size()), st.data(), w, h, out);
  EXPECT_EQ(n, int(out.size()));
  return out;
}

std::vector<md2_st_t> st_table(int n) {
  std::vector<md2_st_t> st;
  for (int i = 0; i < n; ++i) st.push_back({int16_t(3 * i + 1), int16_t(5 * i + 2)});
  return st;
}

}  // namespace

TEST(Md2Glcmds, SingleTriangleIsOneFanOfElevenWords) {
  std::vector<md2_st_t> st = {{10, 20}, {30, 40}, {50, 60}};
  std::vector<int32_t> want = {-3};
  corner_words(want, st, 3, 0, 64, 128);
  corner_words(want, st, 4, 1, 64, 128);
  corner_words(want, st, 5, 2, 64, 128);
  want.push_back(0);
  EXPECT_EQ(build({tri({3, 4, 5}, {0, 1, 2})}, st, 64, 128), want);
  EXPECT_EQ(want.size(), 11u);
}

TEST(Md2Glcmds, FanOfLengthTwoFoundFirstBeatsTheEqualStrip) {
  // The two triangles cut from the strip 7, 8, 9, 10.
  std::vector<md2_st_t> st = st_table(4);
  std::vector<int32_t> want = {-4};
  corner_words(want, st, 9, 2, 256, 256);
  corner_words(want, st, 7, 0, 256, 256);
  corner_words(want, st, 8, 1, 256, 256);
  corner_words(want, st, 10, 3, 256, 256);
  want.push_back(0);
  EXPECT_EQ(build({tri({7, 8, 9}, {0, 1, 2}), tri({10, 9, 8}, {3, 2, 1})}, st), want);
  EXPECT_EQ(want.size(), 14u);
}

TEST(Md2Glcmds, LongerStripBeatsFans) {
  // Strip 0..5: four triangles, odd ones turned round; no fan reaches past 3.
  std::vector<md2_triangle_t> tris = {tri({0, 1, 2}, {0, 1, 2}), tri({3, 2, 1}, {3, 2, 1}),
                                      tri({2, 3, 4}, {2, 3, 4}), tri({5, 4, 3}, {5, 4, 3})};
  std::vector<md2_st_t> st = st_table(6);
  std::vector<int32_t> want = {6};
  for (int i = 0; i < 6; ++i) corner_words(want, st, i, i, 256, 256);
  want.push_back(0);
  EXPECT_EQ(build(tris, st), want);
}

TEST(Md2Glcmds, EmptyAndUnconnectedLists) {
  EXPECT_EQ(build({}, {}), std::vector<int32_t>{0});

  // Shared vertices with different texture coordinates do not join, nor do
  // triangles without a common edge: one fan of 3 each, in triangle order.
  std::vector<md2_triangle_t> tris = {tri({0, 1, 2}, {0, 1, 2}), tri({2, 1, 3}, {5, 4, 3}),
                                      tri({7, 8, 9}, {6, 7, 8})};
  std::vector<md2_st_t> st = st_table(9);
  std::vector<int32_t> want;
  for (const md2_triangle_t& t : tris) {
    want.push_back(-3);
    for (int k = 0; k < 3; ++k) corner_words(want, st, t.index_xyz[k], t.index_st[k], 256, 256);
  }
  want.push_back(0);
  EXPECT_EQ(build(tris, st), want);
}

TEST(Md2Glcmds, TexelCentresInDoublePrecision) {
  std::vector<md2_st_t> st = {{0, 0}, {99, 127}, {-3, 255}};
  std::vector<int32_t> out = build({tri({0, 1, 2}, {0, 1, 2})}, st, 256, 128);
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out[1], fw(0.5 / 256));
  EXPECT_EQ(out[2], fw(0.5 / 128));
  EXPECT_EQ(out[4], fw(99.5 / 256));
  EXPECT_EQ(out[5], fw(127.5 / 128));
  EXPECT_EQ(out[7], fw(-2.5 / 256));
  EXPECT_EQ(out[8], fw(255.5 / 128));
}

TEST(Md2Glcmds, TakenTriangleThatFitsFirstEndsTheTrial) {
  // From A B C the strip's open edge is (C, B); both 1 and 2 continue it.
  std::vector<md2_triangle_t> tris = {tri({0, 1, 2}, {0, 1, 2}), tri({2, 1, 3}, {2, 1, 3}),
                                      tri({2, 1, 4}, {2, 1, 4})};
  md2_builder_t b;
  md2_builder_init(b, tris.data(), 3);
  b.state[1] = 1;
  EXPECT_EQ(md2_strip_length(b, 0, 0), 1);
  EXPECT_EQ(b.trial_tris, std::vector<int>{0});
  b.state[1] = 0;
  EXPECT_EQ(md2_strip_length(b, 0, 0), 2);
  EXPECT_EQ(b.trial_tris, (std::vector<int>{0, 1}));
  EXPECT_FALSE(b.trial_fan);
  // Claimed triangles go back to free after the trial; the start stays claimed.
  EXPECT_EQ(b.state, (std::vector<uint8_t>{2, 0, 0}));
}

TEST(Md2Glcmds, TriangleClaimedByTheTrialEndsIt) {
  // Fan round O = 0: 0 -> 1 -> 2 comes back to the edge (O, B) that triangle 1
  // holds; triangle 3 would fit too but is never reached.
  std::vector<md2_triangle_t> tris = {tri({0, 1, 2}, {0, 1, 2}), tri({0, 2, 3}, {0, 2, 3}),
                                      tri({0, 3, 2}, {0, 3, 2}), tri({0, 2, 4}, {0, 2, 4})};
  md2_builder_t b;
  md2_builder_init(b, tris.data(), 4);
  EXPECT_EQ(md2_fan_length(b, 0, 0), 3);
  EXPECT_EQ(b.trial_tris, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(b.trial_fan);
  ASSERT_EQ(b.trial_corners.size(), 5u);
  const int want_vertices[] = {0, 1, 2, 3, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.trial_corners[size_t(i)].vertex, want_vertices[i]) << i;
}

TEST(Md2Glcmds, EveryExtensionSearchesFromTheStartAgain) {
  // The strip 0..6 with its triangles stored out of order: after the one at
  // index 4 the next sits at index 1.
  std::vector<md2_triangle_t> s = {tri({0, 1, 2}, {0, 1, 2}), tri({3, 2, 1}, {3, 2, 1}), tri({2, 3, 4}, {2, 3, 4}),
                                   tri({5, 4, 3}, {5, 4, 3}), tri({4, 5, 6}, {4, 5, 6})};
  std::vector<md2_triangle_t> tris = {s[0], s[3], s[1], s[4], s[2]};
  md2_builder_t b;
  md2_builder_init(b, tris.data(), 5);
  EXPECT_EQ(md2_strip_length(b, 0, 0), 5);
  EXPECT_EQ(b.trial_tris, (std::vector<int>{0, 2, 4, 1, 3}));
  std::vector<int32_t> out = build(tris, st_table(7));
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out.size(), 1 + 7 * 3 + 1u);
}

// ---- The fast builder against the rescanning reference ----

namespace {

struct Mesh {
  std::vector<md2_triangle_t> tris;
  std::vector<md2_st_t> st;
};

// A grid of quads with random diagonals, texture seams (the same vertex with
// another texture coordinate), rotated corners and a chosen triangle order.
Mesh grid_mesh(std::mt19937& rng, int w, int h, double seam, int order) {
  Mesh m;
  const int nv = (w + 1) * (h + 1);
  std::uniform_real_distribution<double> u(0, 1);
  auto corner = [&](int x, int y, std::array<int, 3>& v, std::array<int, 3>& st, int i) {
    v[size_t(i)] = y * (w + 1) + x;
    st[size_t(i)] = v[size_t(i)] + (u(rng) < seam ? nv : 0);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::array<int, 3> v1, s1, v2, s2;
      if (u(rng) < 0.5) {
        corner(x, y, v1, s1, 0), corner(x + 1, y, v1, s1, 1), corner(x + 1, y + 1, v1, s1, 2);
        corner(x, y, v2, s2, 0), corner(x + 1, y + 1, v2, s2, 1), corner(x, y + 1, v2, s2, 2);
      } else {
        corner(x, y, v1, s1, 0), corner(x + 1, y, v1, s1, 1), corner(x, y + 1, v1, s1, 2);
        corner(x + 1, y, v2, s2, 0), corner(x + 1, y + 1, v2, s2, 1), corner(x, y + 1, v2, s2, 2);
      }
      for (auto [v, s] : {std::pair{&v1, &s1}, std::pair{&v2, &s2}}) {
        int rot = int(rng() % 3);
        std::rotate(v->begin(), v->begin() + rot, v->end());
        std::rotate(s->begin(), s->begin() + rot, s->end());
        if (u(rng) < 0.02) std::swap((*v)[1], (*v)[2]), std::swap((*s)[1], (*s)[2]);  // flipped
        m.tris.push_back(tri(*v, *s));
      }
    }
  if (order == 1) std::shuffle(m.tris.begin(), m.tris.end(), rng);
  if (order == 2) std::reverse(m.tris.begin(), m.tris.end());
  if (order == 3)
    for (size_t i = 0; i + 1 < m.tris.size(); i += 2)
      if (rng() % 2) std::swap(m.tris[i], m.tris[i + 1]);
  for (int i = 0; i < 2 * nv; ++i) m.st.push_back({int16_t(i % 300), int16_t(i / 300)});
  return m;
}

// Triangles over a small pool of corners: many shared and non-manifold edges,
// degenerate triangles.
Mesh pool_mesh(std::mt19937& rng, int num_tris, int verts, int sts) {
  Mesh m;
  for (int i = 0; i < num_tris; ++i) {
    std::array<int, 3> v, s;
    for (int k = 0; k < 3; ++k) v[size_t(k)] = int(rng() % unsigned(verts)), s[size_t(k)] = int(rng() % unsigned(sts));
    m.tris.push_back(tri(v, s));
  }
  for (int i = 0; i < sts; ++i) m.st.push_back({int16_t(i), int16_t(-i)});
  return m;
}

// What the export hands the builder: strips and fans of an MDX list, cut.
Mesh cut_mesh(std::mt19937& rng, int num_cmds, int max_len, int verts) {
  mdx_model_t model;
  model.header.skin_width = 128, model.header.skin_height = 64;
  model.header.num_verts = verts;
  std::uniform_real_distribution<float> u(0, 1);
  for (int c = 0; c < num_cmds; ++c) {
    int n = 3 + int(rng() % unsigned(max_len - 2));
    model.glcmds.push_back(rng() % 2 ? n : -n);
    model.glcmds.push_back(0);
    for (int i = 0; i < n; ++i) {
      model.glcmds.push_back(std::bit_cast<int32_t>(u(rng)));
      model.glcmds.push_back(std::bit_cast<int32_t>(u(rng)));
      model.glcmds.push_back(int32_t(rng() % unsigned(verts)));
    }
  }
  model.glcmds.push_back(0);
  Mesh m;
  EXPECT_TRUE(md2_cut_glcmds(&model, m.st, m.tris));
  return m;
}

void expect_same_as_reference(const Mesh& m, const std::string& what) {
  std::vector<int32_t> fast, ref;
  md2_build_glcmds(m.tris.data(), int(m.tris.size()), m.st.data(), 300, 200, fast);
  md2_build_glcmds_reference(m.tris.data(), int(m.tris.size()), m.st.data(), 300, 200, ref);
  ASSERT_EQ(fast.size(), ref.size()) << what;
  for (size_t i = 0; i < fast.size(); ++i) ASSERT_EQ(fast[i], ref[i]) << what << ", word " << i;
}

}  // namespace

TEST(Md2Glcmds, SameListAsTheRescanningFormOnGeneratedMeshes) {
  std::mt19937 rng(20261213);
  for (int seed = 0; seed < 60; ++seed) {
    const int w = 1 + int(rng() % 12), h = 1 + int(rng() % 12);
    const double seam = (seed % 3) * 0.1;
    expect_same_as_reference(grid_mesh(rng, w, h, seam, seed % 4),
                             "grid " + std::to_string(w) + "x" + std::to_string(h) + " seed " + std::to_string(seed));
    expect_same_as_reference(pool_mesh(rng, 1 + int(rng() % 300), 2 + seed % 7, 1 + seed % 5),
                             "pool seed " + std::to_string(seed));
    expect_same_as_reference(cut_mesh(rng, 1 + int(rng() % 20), 4 + seed % 30, 3 + seed % 40),
                             "cut seed " + std::to_string(seed));
  }
}

TEST(Md2Glcmds, BeyondTheOldCapacities) {
  std::mt19937 rng(4097);
  // More than 4,096 triangles, and lists of more than 65,536 words.
  expect_same_as_reference(grid_mesh(rng, 70, 30, 0.05, 0), "grid 4200");
  expect_same_as_reference(grid_mesh(rng, 64, 33, 0.05, 3), "grid 4224 swapped");
  expect_same_as_reference(cut_mesh(rng, 250, 40, 2000), "cut");
  // 7,000 triangles without a common edge: one fan of 3 each, 70,001 words.
  Mesh loose;
  std::vector<int32_t> want;
  for (int i = 0; i < 7000; ++i) {
    loose.tris.push_back(tri({3 * i, 3 * i + 1, 3 * i + 2}, {i % 5000, (i + 1) % 5000, (i + 2) % 5000}));
    want.push_back(-3);
    for (int k = 0; k < 3; ++k) want.insert(want.end(), {fw(((i + k) % 5000 + 0.5) / 256), fw(0.5 / 256), 3 * i + k});
  }
  for (int i = 0; i < 5000; ++i) loose.st.push_back({int16_t(i), 0});
  want.push_back(0);
  std::vector<int32_t> out = build(loose.tris, loose.st);
  EXPECT_EQ(out, want);

  // A strip of 300 triangles is one command of 302 corners.
  Mesh strip;
  for (int k = 0; k < 300; ++k)
    strip.tris.push_back(k % 2 == 0 ? tri({k, k + 1, k + 2}, {k, k + 1, k + 2}) : tri({k + 2, k + 1, k}, {k + 2, k + 1, k}));
  strip.st = st_table(302);
  out = build(strip.tris, strip.st);
  EXPECT_EQ(out[0], 302);
  EXPECT_EQ(out.size(), 1 + 302 * 3 + 1u);
  expect_same_as_reference(strip, "strip 300");
}
