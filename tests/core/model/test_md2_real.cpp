// SPDX-License-Identifier: GPL-3.0-or-later
// Real MD2 models made by others (Irrlicht's media), turned into MDX and
// exported again: the rebuilt GL command list must come out word for word as
// the original tools wrote it, and assimp must read what we write.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fixtures/md2_to_mdx.h"
#include "io/byte_reader.h"
#include "model/md2.h"
#include "testing.h"

namespace {

// The raw pieces of an MD2 file that must survive an MDX round trip unchanged.
struct Sections {
  int32_t h[17] = {};
  std::vector<uint8_t> skins, frames;
  std::vector<int32_t> glcmds;
};

// Returns false instead of failing an assertion, so a short or inconsistent file stops the test
// with a plain false. Counts are checked for being negative, and the command offset for coming
// before the frame offset, before any buffer is sized from them.
bool sections_of(const std::vector<uint8_t>& md2, Sections& out) {
  ByteReader r(md2.data(), md2.size());
  for (int32_t& v : out.h)
    if (!r.i32(v)) return false;
  // Header words 5, 9, 11, 14 and 15 are the skin count, command count, skin offset, frame offset
  // and command offset, in the same order parse uses.
  const int32_t num_skins = out.h[5], num_glcmds = out.h[9], ofs_skins = out.h[11], ofs_frames = out.h[14],
                ofs_glcmds = out.h[15];
  if (num_skins < 0 || num_glcmds < 0 || ofs_glcmds < ofs_frames) return false;
  out.skins.resize(64 * size_t(num_skins));
  out.frames.resize(size_t(ofs_glcmds - ofs_frames));
  out.glcmds.resize(size_t(num_glcmds));
  if (!r.seekSigned(ofs_skins) || !r.bytes(out.skins.data(), out.skins.size())) return false;
  if (!r.seekSigned(ofs_frames) || !r.bytes(out.frames.data(), out.frames.size())) return false;
  for (int32_t& w : out.glcmds)
    if (!r.i32(w)) return false;
  return true;
}

}  // namespace

TEST(Md2Real, IrrlichtModelsComeBackWithTheirOwnCommandListsAndReadInAssimp) {
  const std::string dir = test_data_dir("irrlicht");
  // The models are fetched separately, so their absence skips the test rather than failing it.
  if (dir.empty()) GTEST_SKIP() << "test data missing: run tools/fetch-test-data.sh build/testdata";
  const bool assimp = test_have_program("assimp");
  const std::string out_dir = test_temp_dir("md2-real");
  for (const char* name : {"faerie", "sydney", "gun"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> original = test_read_file(dir + "/" + name + ".md2"), mdx;
    ASSERT_FALSE(original.empty());
    std::string error;
    // The original MD2 is turned into MDX bytes and read by the MDX reader, so the export starts
    // from the same kind of model as a real conversion.
    ASSERT_TRUE(md2_to_mdx_bytes(original, mdx, &error)) << error;
    const mdx_model_ptr model = mdx_read_model_from_bytes(mdx.data(), mdx.size(), &error);
    ASSERT_NE(model, nullptr) << error;
    const std::string path = out_dir + "/" + name + ".md2";
    md2_stats_t stats;
    const int written = md2_write_model(path.c_str(), model.get(), &error, &stats);
    ASSERT_EQ(written, 1) << error;

    std::vector<uint8_t> ours = test_read_file(path);
    Sections a, b;
    ASSERT_TRUE(sections_of(original, a));
    ASSERT_TRUE(sections_of(ours, b));
    EXPECT_EQ(size_t(b.h[16]), ours.size());
    // Field 0 and field 7, the texture-coordinate count, are left out, as are the offsets from
    // field 11 on.
    for (int field : {1, 2, 3, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(b.h[field], a.h[field]) << "header field " << field;
    EXPECT_EQ(b.skins, a.skins);
    EXPECT_EQ(b.frames, a.frames);
    // The rebuilt command list must match the original tools' list word for word.
    EXPECT_EQ(b.glcmds, a.glcmds);
    EXPECT_EQ(stats.num_tris, a.h[8]);

    if (assimp) {
      const test_assimp_counts_t counts = test_assimp_counts(path);
      EXPECT_EQ(counts.faces, a.h[8]) << "assimp's reading of " << path;
      // assimp gives each face its own three vertices, so the vertex count is three times the
      // triangle count.
      EXPECT_EQ(counts.vertices, 3 * a.h[8]);
    }
  }
  // The skip comes after the loop, so the byte comparisons still run and count when assimp is
  // missing.
  if (!assimp) GTEST_SKIP() << "assimp missing: the files were not read back";
}

TEST(Md2Real, AssimpReadsAGeneratedExport) {
  if (!test_have_program("assimp")) GTEST_SKIP() << "assimp missing";
  // A strip, a fan and a lone triangle, with one frame so readers accept it.
  mdx_model_t m;
  std::memcpy(m.header.ident, "IDPX", 4);
  m.header.skin_width = m.header.skin_height = 64;
  m.header.num_verts = 12;
  m.header.frame_size = 40 + 4 * 12;
  m.header.num_frames = 1;
  for (int i = 0; i < m.header.frame_size; ++i) m.frame_bytes.push_back(uint8_t(i < 12 ? 0 : i));
  const float one = 1.0f;  // scale 1, translate 0
  // The first 12 bytes of the frame are overwritten with 1.0f, one float for each axis.
  for (int axis = 0; axis < 3; ++axis) std::memcpy(m.frame_bytes.data() + 4 * axis, &one, 4);
  auto add = [&](int32_t count, std::vector<int32_t> verts) {
    m.glcmds.push_back(count);
    m.glcmds.push_back(0);
    for (int32_t v : verts) {
      // Corner v gets s = v / 12 and t = 0.5.
      m.glcmds.push_back(std::bit_cast<int32_t>(float(v) / 12));
      m.glcmds.push_back(std::bit_cast<int32_t>(0.5f));
      m.glcmds.push_back(v);
    }
  };
  // A strip of 5 gives 3 faces, the fan of 4 gives 2 and the lone triangle 1, which the face count
  // below adds up.
  add(5, {0, 1, 2, 3, 4});
  add(-4, {5, 6, 7, 8});
  add(3, {9, 10, 11});
  m.glcmds.push_back(0);
  m.header.num_glcmds = int32_t(m.glcmds.size());
  const std::string path = test_temp_dir("md2-assimp") + "/generated.md2";
  std::string error;
  ASSERT_EQ(md2_write_model(path.c_str(), &m, &error), 1) << error;
  const test_assimp_counts_t counts = test_assimp_counts(path);
  EXPECT_EQ(counts.faces, 3 + 2 + 1) << "assimp's reading of " << path;
  // 18 is three vertices for each of the 6 faces.
  EXPECT_EQ(counts.vertices, 18);
}
