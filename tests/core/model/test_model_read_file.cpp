// SPDX-License-Identifier: GPL-3.0-or-later
// Model files are read by the reader their first four bytes name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fixtures/mdx_writer.h"
#include "io/file_io.h"
#include "model/md2.h"
#include "model/md2_read.h"
#include "testing.h"

namespace {
// One four-corner strip gives two triangles, shared by three frames with the same four points, so
// the MD2 round trip can be compared vertex by vertex.
mdx_fixture_t quad_model() {
  mdx_fixture_t m;
  m.skins = {"models/q/skin.pcx"};
  mdx_fixture_cmd strip;
  strip.corners = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}};
  m.cmds = {strip};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  for (const char* name : {"wave1", "wave2", "rest1"})
    m.frames.push_back(mdx_fixture_frame_from_points(name, {{0, 0, 0}, {8, 0, 0}, {0, 0, 8}, {8, 0, 8}}));
  return m;
}
}  // namespace

TEST(ModelReadFile, PicksTheReaderByMagic) {
  std::string dir = test_temp_dir("model_read_file");
  const std::string mdx_path = dir + "/q.mdx", md2_path = dir + "/q.md2";
  ASSERT_TRUE(mdx_fixture_write(mdx_path, quad_model()));
  const mdx_model_ptr mdx = model_read_file(mdx_path.c_str());
  ASSERT_TRUE(mdx);
  std::string error;
  // Writes the model just read as MD2, so both readers can be compared on the same model.
  ASSERT_EQ(md2_write_model(md2_path.c_str(), mdx.get(), &error), 1) << error;

  // The MDX reader alone still refuses an MD2 file.
  EXPECT_EQ(mdx_read_model(md2_path.c_str()), nullptr);
  const mdx_model_ptr md2 = model_read_file(md2_path.c_str(), &error);
  ASSERT_TRUE(md2) << error;
  EXPECT_EQ(md2->header.num_frames, 3);
  EXPECT_EQ(md2->header.num_verts, 4);
  EXPECT_STREQ(md2->skins[0].data(), "models/q/skin.pcx");
  EXPECT_STREQ(md2->frames[2].name, "rest1");
  // The frame bytes match, so both formats store frames the same way.
  EXPECT_EQ(md2->frame_bytes, mdx->frame_bytes);
  for (size_t f = 0; f < 3; ++f)
    for (size_t v = 0; v < 4; ++v)
      for (int a = 0; a < 3; ++a) EXPECT_EQ(md2->frames[f].verts[v].pos[a], mdx->frames[f].verts[v].pos[a]);
  // The rebuilt strips and fans draw the same two triangles.
  EXPECT_EQ(md2->triangles.size(), 2u);
}

TEST(ModelReadFile, RefusesWhatNeitherReaderTakes) {
  std::string dir = test_temp_dir("model_read_file_bad");
  const std::string path = dir + "/x.md2";
  std::vector<uint8_t> bytes(68, 0);
  // A zeroed 68-byte buffer with the MD2 ident but version 7: the version check fails before any
  // section is read.
  std::memcpy(bytes.data(), "IDP2\x07", 5);
  ASSERT_TRUE(file_write_atomic(path.c_str(), bytes.data(), bytes.size()));
  std::string error;
  EXPECT_EQ(model_read_file(path.c_str(), &error), nullptr);
  EXPECT_EQ(error, "MD2 version 7 is not 8");
  // At 40 bytes the file is shorter than an MD2 header, which is refused outright.
  ASSERT_TRUE(file_write_atomic(path.c_str(), bytes.data(), 40));
  EXPECT_EQ(model_read_file(path.c_str(), &error), nullptr);
  EXPECT_EQ(error, "MD2 header is cut short");
  EXPECT_EQ(model_read_file((dir + "/missing.mdx").c_str(), &error), nullptr);
  EXPECT_EQ(error, "No such file or directory");
}

TEST(ModelReadFile, NamesModelFiles) {
  struct Case {
    const char* name;
    bool model;
  } cases[] = {{"a.mdx", true}, {"A.MD2", true}, {"dir.mdx/a.tga", false}, {"md2", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(model_file_name(c.name), c.model) << c.name;
  EXPECT_FALSE(model_file_name(nullptr));
}
