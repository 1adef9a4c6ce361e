// SPDX-License-Identifier: GPL-3.0-or-later
// First-frame bounds and light normals rebuilt from the triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "model/mdx.h"

namespace {

// One frame per entry of `frames`, positions in view axes, normals garbage.
mdx_model_t model_of(const std::vector<std::vector<std::array<float, 3>>>& frames,
                     const std::vector<std::array<int16_t, 3>>& tris) {
  mdx_model_t m;
  m.header.num_frames = int32_t(frames.size());
  m.header.num_verts = frames.empty() ? 0 : int32_t(frames[0].size());
  m.header.num_tris = int32_t(tris.size());
  for (const auto& points : frames) {
    mdx_frame_t f{};
    for (const auto& p : points) f.verts.push_back({{p[0], p[1], p[2]}, {7, 7, 7}});
    m.frames.push_back(std::move(f));
  }
  for (const auto& t : tris) m.triangles.push_back({{t[0], t[1], t[2]}, {0, 0, 0}});
  return m;
}

void expect_normal(const mdx_model_t& m, size_t frame, size_t vertex, float x, float y, float z) {
  const float* n = m.frames[frame].verts[vertex].normal;
  EXPECT_NEAR(n[0], x, 1e-6) << "frame " << frame << " vertex " << vertex;
  EXPECT_NEAR(n[1], y, 1e-6) << "frame " << frame << " vertex " << vertex;
  EXPECT_NEAR(n[2], z, 1e-6) << "frame " << frame << " vertex " << vertex;
}

}  // namespace

TEST(MdxBounds, BoxOfTheFirstFrameOnly) {
  const mdx_model_t m = model_of({{{1, -2, 3}, {-4, 5, 0.5f}, {2, 0, -6}}, {{100, 100, 100}}}, {});
  bounds_t b{};
  ASSERT_TRUE(mdx_frame_bounds(&m, b));
  EXPECT_EQ(b.minX, -4);
  EXPECT_EQ(b.maxX, 2);
  EXPECT_EQ(b.minY, -2);
  EXPECT_EQ(b.maxY, 5);
  EXPECT_EQ(b.minZ, -6);
  EXPECT_EQ(b.maxZ, 3);

  // One vertex sets both ends of every axis.
  const mdx_model_t single = model_of({{{9, 8, 7}}}, {});
  ASSERT_TRUE(mdx_frame_bounds(&single, b));
  EXPECT_EQ(b.minX, 9);
  EXPECT_EQ(b.maxX, 9);
  EXPECT_EQ(b.minZ, 7);
  EXPECT_EQ(b.maxZ, 7);

  // A frame without vertices keeps the seeds.
  const mdx_model_t no_verts = model_of({{}}, {});
  ASSERT_TRUE(mdx_frame_bounds(&no_verts, b));
  EXPECT_EQ(b.minY, 999999);
  EXPECT_EQ(b.maxY, -999999);
}

TEST(MdxBounds, NoFirstFrameLeavesTheBoxAlone) {
  const mdx_model_t empty = model_of({}, {});
  bounds_t b{1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(mdx_frame_bounds(&empty, b));
  EXPECT_FALSE(mdx_frame_bounds(nullptr, b));
  EXPECT_EQ(b.minX, 1);
  EXPECT_EQ(b.maxZ, 6);
}

TEST(MdxLightNormals, FaceNormalAndNormalize) {
  const mdx_model_t m = model_of({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}},
                                 {{0, 1, 2}});
  float n[3];
  mdx_face_normal(&m, m.triangles[0], 0, n);
  EXPECT_EQ(n[0], 0);
  EXPECT_EQ(n[1], 0);
  EXPECT_EQ(n[2], 1);
  mdx_face_normal(&m, m.triangles[0], 1, n);  // twice the area, the other way
  EXPECT_EQ(n[0], 0);
  EXPECT_EQ(n[1], -6);
  EXPECT_EQ(n[2], 0);

  float v[3] = {3, 0, -4};
  mdx_normalize(v);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[2], -0.8f);
  float zero[3] = {0, 0, 0};
  mdx_normalize(zero);
  EXPECT_EQ(zero[0], 0);
  EXPECT_EQ(zero[1], 0);
  EXPECT_EQ(zero[2], 0);
}

TEST(MdxLightNormals, RegeneratedPerFrameInFileAxes) {
  // Vertex 0 is shared by a triangle of face normal (0, 0, 4) and one of
  // (0, 1, 0); vertex 5 belongs to no triangle; 6..8 form a zero-area one.
  mdx_model_t m = model_of(
      {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
      {{0, 1, 2}, {0, 3, 4}, {6, 7, 8}});
  mdx_generate_light_normals(&m);
  // -face in file axes is (-x, z, -y): (0, 0, 4) is stored as (0, 4, 0),
  // which the drawing sends as (0, 0, -4).
  expect_normal(m, 0, 1, 0, 1, 0);
  expect_normal(m, 0, 3, 0, 0, -1);
  // Area-weighted: (0, 4, 0) + (0, 0, -1).
  expect_normal(m, 0, 0, 0, 4 / std::sqrt(17.0f), -1 / std::sqrt(17.0f));
  expect_normal(m, 0, 5, 0, 0, 0);
  expect_normal(m, 0, 7, 0, 0, 0);
  // Frame 1 has its own positions: (0, 1, 0) + (0, 0, -1) at vertex 0.
  expect_normal(m, 1, 0, 0, std::sqrt(0.5f), -std::sqrt(0.5f));

  const mdx_model_t once = m;
  mdx_generate_light_normals(&m);
  for (size_t f = 0; f < 2; ++f)
    for (size_t v = 0; v < 9; ++v)
      for (int a = 0; a < 3; ++a) EXPECT_EQ(m.frames[f].verts[v].normal[a], once.frames[f].verts[v].normal[a]);

  mdx_generate_light_normals(nullptr);
}
