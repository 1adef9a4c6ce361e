// SPDX-License-Identifier: GPL-3.0-or-later
// MD2 files whose mesh is only in the triangle and texture-coordinate arrays
// (no GL commands, or only the final 0), as most writers outside id's tools
// store them: their strips and fans are built from the triangles.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/mdx_writer.h"
#include "model/md2.h"
#include "model/md2_format.h"
#include "model/md2_read.h"

namespace {
namespace L = md2_layout;

// An MD2 file of two strips and a fan: five triangles over
// nine vertices, with texture coordinates that differ per strip.
std::vector<uint8_t> commands_md2() {
  mdx_fixture_t m;
  m.skins = {"models/x/skin.pcx"};
  m.skin_width = 64, m.skin_height = 32;
  mdx_fixture_cmd a, b, fan;
  a.corners = {{0.1f, 0.1f, 0}, {0.2f, 0.1f, 1}, {0.1f, 0.3f, 2}, {0.2f, 0.3f, 3}};
  b.corners = {{0.5f, 0.5f, 4}, {0.6f, 0.5f, 5}, {0.5f, 0.7f, 6}};
  fan.fan = true;
  fan.corners = {{0.9f, 0.9f, 6}, {0.8f, 0.9f, 7}, {0.8f, 0.8f, 8}, {0.9f, 0.8f, 4}};
  m.cmds = {a, b, fan};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  std::vector<std::array<float, 3>> points;
  for (int i = 0; i < 9; ++i) points.push_back({float(i % 3) * 10, float(i / 3) * 10, float(i)});
  m.frames = {mdx_fixture_frame_from_points("stand1", points), mdx_fixture_frame_from_points("stand2", points)};
  const std::vector<uint8_t> mdx = mdx_fixture_bytes(m);
  const mdx_model_ptr model = mdx_read_model_from_bytes(mdx.data(), mdx.size());
  std::vector<uint8_t> md2;
  if (!model || !md2_encode_model(model.get(), md2)) return {};
  return md2;
}

int32_t word(const std::vector<uint8_t>& b, size_t ofs) {
  int32_t v;
  std::memcpy(&v, b.data() + ofs, 4);
  return v;
}
void patch(std::vector<uint8_t>& b, size_t ofs, int32_t v) { std::memcpy(b.data() + ofs, &v, 4); }

// Triangles the commands of a model draw: n - 2 for each strip or fan.
int drawn_triangles(const mdx_model_t& m) {
  int n = 0;
  for (size_t i = 0; i < m.glcmds.size() && m.glcmds[i] != 0; i += 2 + 3 * size_t(std::abs(m.glcmds[i])))
    n += std::abs(m.glcmds[i]) - 2;
  return n;
}

}  // namespace

// The list built from the triangles is the one the export wrote into the
// original file: both come from the same builder over the same triangles.
TEST(Md2TrianglesOnly, CommandsAreBuiltFromTheTriangles) {
  const std::vector<uint8_t> original = commands_md2();
  ASSERT_FALSE(original.empty());
  std::string error;
  const mdx_model_ptr stored = md2_read_model_from_bytes(original.data(), original.size(), &error);
  ASSERT_TRUE(stored) << error;
  EXPECT_FALSE(stored->glcmds_from_triangles);
  ASSERT_EQ(drawn_triangles(*stored), 5);

  std::vector<uint8_t> no_list = original, only_zero = original, vertex_first = original;
  patch(no_list, L::NUM_GLCMDS, 0);
  patch(only_zero, L::NUM_GLCMDS, 1);
  patch(only_zero, size_t(word(only_zero, L::OFS_GLCMDS)), 0);
  // Some writers put each corner's vertex before its texture coordinates:
  // that list names vertices the model lacks, and the triangles take over.
  for (size_t at = size_t(word(original, L::OFS_GLCMDS)); word(original, at) != 0;) {
    const size_t corners = size_t(std::abs(word(original, at)));
    for (size_t k = 0; k < corners; ++k) {
      const size_t c = at + 4 + 12 * k;
      patch(vertex_first, c, word(original, c + 8));
      patch(vertex_first, c + 4, word(original, c));
      patch(vertex_first, c + 8, word(original, c + 4));
    }
    at += 4 + 12 * corners;
  }
  const struct {
    const char* what;
    const std::vector<uint8_t>& bytes;
    std::string warning;
  } cases[] = {
      {"no list", no_list, ""},
      {"only the final 0", only_zero, ""},
      {"vertex first", vertex_first,
       "the file's GL commands cannot be drawn (MD2 GL command at word 0 uses vertex 1050148864, but the model has 9 "
       "vertices): they were built from its triangles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const mdx_model_ptr built = md2_read_model_from_bytes(c.bytes.data(), c.bytes.size(), &error);
    ASSERT_TRUE(built) << error;
    EXPECT_TRUE(built->glcmds_from_triangles);
    EXPECT_EQ(built->glcmds, stored->glcmds);
    EXPECT_EQ(built->warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    // Exported, every triangle goes out again.
    md2_stats_t stats;
    std::vector<uint8_t> out;
    ASSERT_TRUE(md2_encode_model(built.get(), out, &error, &stats)) << error;
    EXPECT_EQ(stats.num_tris, word(original, L::NUM_TRIS));
  }
}

TEST(Md2TrianglesOnly, WhatCannotBeBuiltIsToldOrLeftOut) {
  std::vector<uint8_t> base = commands_md2();
  ASSERT_FALSE(base.empty());
  patch(base, L::NUM_GLCMDS, 0);
  const size_t tris = size_t(word(base, L::OFS_TRIS));
  const std::string neither = "MD2 model has no GL commands, and no triangles with texture coordinates to build them from";
  const struct {
    const char* what;
    size_t at;
    int32_t value;
    std::string error;
  } refused[] = {
      {"no triangles", L::NUM_TRIS, 0, neither},
      {"no texture coordinates", L::NUM_ST, 0, neither},
      {"texture coordinates outside the file", L::OFS_ST, 1 << 30, "MD2 texture coordinates lie outside the file"},
      {"no triangle drawable", L::NUM_VERTS, 0, "MD2 model has no GL commands, and none of its 5 triangles can be drawn"},
  };
  for (const auto& c : refused) {
    std::vector<uint8_t> b = base;
    patch(b, c.at, c.value);
    std::string error;
    EXPECT_EQ(md2_read_model_from_bytes(b.data(), b.size(), &error), nullptr) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }

  // One triangle naming a texture coordinate past the table: left out, said so.
  std::vector<uint8_t> b = base;
  const int16_t past = int16_t(word(b, L::NUM_ST));
  std::memcpy(b.data() + tris + 6, &past, 2);
  std::string error;
  const mdx_model_ptr m = md2_read_model_from_bytes(b.data(), b.size(), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(drawn_triangles(*m), 4);
  EXPECT_EQ(m->warnings, std::vector<std::string>{"1 triangle names a missing texture coordinate and was left out"});
}

// A model whose triangles are in no GL command exports nothing silently: the
// export fails instead of writing a file of no triangles.
TEST(Md2TrianglesOnly, ExportNeverDropsEveryTriangle) {
  mdx_fixture_t m = mdx_fixture_square_model(
      {mdx_fixture_square_frame("a1", 0, 0, 0, 4)});
  m.cmds.clear();  // the list is only its final 0
  const std::vector<uint8_t> mdx = mdx_fixture_bytes(m);
  std::string error;
  const mdx_model_ptr model = mdx_read_model_from_bytes(mdx.data(), mdx.size(), &error);
  ASSERT_TRUE(model) << error;
  ASSERT_FALSE(model->triangles.empty());
  std::vector<uint8_t> out;
  EXPECT_FALSE(md2_encode_model(model.get(), out, &error));
  EXPECT_EQ(error, "none of the model's 2 triangles is in a GL command: there is nothing to export");
}
