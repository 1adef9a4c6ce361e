// SPDX-License-Identifier: GPL-3.0-or-later
// Real Quake II models made by others, turned into MDX files: the reader must
// give the figures, names and positions that the MD2 bytes themselves hold.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fixtures/md2_to_mdx.h"
#include "model/mdx.h"
#include "testing.h"

namespace {


// The MD2 header as 17 words (ident first).
enum { IDENT, VERSION, SKIN_W, SKIN_H, FRAME_SIZE, NUM_SKINS, NUM_XYZ, NUM_ST, NUM_TRIS, NUM_GLCMDS,
       // HEADER_WORDS is the word count, 17, so the header takes 68 bytes; each enumerator times 4
       // is that word's byte offset, as the cases below use.
       NUM_FRAMES, OFS_SKINS, OFS_ST, OFS_TRIS, OFS_FRAMES, OFS_GLCMDS, OFS_END, HEADER_WORDS };

// Copies sizeof(T) bytes from a byte offset with memcpy, so an unaligned offset works; nothing
// checks that ofs + sizeof(T) lies inside b.
template <class T>
T at(const std::vector<uint8_t>& b, size_t ofs) {
  T v;
  std::memcpy(&v, b.data() + ofs, sizeof v);
  return v;
}

// A tiny MD2 file: one frame of three vertices, one triangle, one strip.
std::vector<uint8_t> tiny_md2() {
  // Layout: 68-byte header, one 64-byte skin name at 68, one 12-byte triangle at 132, one 52-byte
  // frame at 144, the command list at 196. No texture-coordinate table is stored: NUM_ST and
  // OFS_ST stay 0.
  std::vector<int32_t> words(HEADER_WORDS, 0);
  std::memcpy(&words[IDENT], "IDP2", 4);
  words[VERSION] = 8;
  words[SKIN_W] = 64, words[SKIN_H] = 32;
  // 24 bytes of scale and translate, a 16-byte name, then 4 bytes per vertex: 40 + 12 = 52.
  words[FRAME_SIZE] = 40 + 3 * 4;
  words[NUM_SKINS] = 1, words[NUM_XYZ] = 3, words[NUM_TRIS] = 1, words[NUM_FRAMES] = 1;
  // One strip word, three words for each of its 3 corners, and the terminating 0: 11 words.
  words[NUM_GLCMDS] = 1 + 3 * 3 + 1;
  words[OFS_SKINS] = 68;
  words[OFS_TRIS] = 68 + 64;
  words[OFS_FRAMES] = 68 + 64 + 12;
  words[OFS_GLCMDS] = 68 + 64 + 12 + 52;
  // 196 + 4 x 11 = 240, the whole file's size.
  words[OFS_END] = words[OFS_GLCMDS] + 4 * words[NUM_GLCMDS];
  std::vector<uint8_t> b(size_t(words[OFS_END]), 0);
  std::memcpy(b.data(), words.data(), 68);
  std::memcpy(b.data() + 68, "skin.pcx", 8);
  // Three vertex indices, then three texture-coordinate indices.
  const int16_t tri[6] = {0, 1, 2, 0, 1, 2};
  std::memcpy(b.data() + 68 + 64, tri, sizeof tri);
  const float st[6] = {0.5f, 2.0f, 0.25f, 1.0f, -8.0f, 3.0f};  // scale, translate
  std::memcpy(b.data() + words[OFS_FRAMES], st, sizeof st);
  std::memcpy(b.data() + words[OFS_FRAMES] + 24, "idle1", 5);
  // Four bytes per vertex, x, y, z and a normal index: vertex 1 is (255, 10, 20) with normal 0,
  // vertex 2 uses normal 161.
  const uint8_t verts[12] = {0, 0, 0, 5, 255, 10, 20, 0, 1, 2, 3, 161};
  std::memcpy(b.data() + words[OFS_FRAMES] + 40, verts, sizeof verts);
  // The count 3, then for each corner its s and t as float bits and its vertex index, then the
  // final 0.
  const int32_t strip[11] = {3, 0, 0, 0, 0x3f800000, 0, 1, 0, 0x3f800000, 2, 0};
  std::memcpy(b.data() + words[OFS_GLCMDS], strip, sizeof strip);
  return b;
}

void patch(std::vector<uint8_t>& b, size_t ofs, int32_t v) { std::memcpy(b.data() + ofs, &v, 4); }

}  // namespace

TEST(Md2ToMdx, ConvertsATinyModel) {
  std::vector<uint8_t> mdx;
  std::string error;
  ASSERT_TRUE(md2_to_mdx_bytes(tiny_md2(), mdx, &error)) << error;
  mdx_model_ptr m(mdx_read_model_from_bytes(mdx.data(), mdx.size(), &error));
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->header.skin_width, 64);
  EXPECT_EQ(m->header.skin_height, 32);
  ASSERT_EQ(m->skins.size(), 1u);
  EXPECT_STREQ(m->skins[0].data(), "skin.pcx");
  ASSERT_EQ(m->frames.size(), 1u);
  EXPECT_STREQ(m->frames[0].name, "idle1");
  // File (255, 10, 20) with scale (0.5, 2, 0.25) and translate (1, -8, 3).
  EXPECT_EQ(m->frames[0].verts[1].pos[0], 128.5f);
  // The reader stores (x, z, -y): x = 255 x 0.5 + 1 = 128.5, z = 20 x 0.25 + 3 = 8, y = 10 x 2 - 8
  // = 12, stored negated.
  EXPECT_EQ(m->frames[0].verts[1].pos[1], 8.0f);
  EXPECT_EQ(m->frames[0].verts[1].pos[2], -12.0f);
  EXPECT_EQ(m->triangles[0].unused[2], 2) << "the texture-coordinate indices are kept";
  // The MDX list carries one extra word after each count, here 0, followed by the same corner
  // words.
  const std::vector<int32_t> want = {3, 0, 0, 0, 0, 0x3f800000, 0, 1, 0, 0x3f800000, 2, 0};
  EXPECT_EQ(m->glcmds, want);
}

TEST(Md2ToMdx, RejectsBrokenMd2Files) {
  const std::vector<uint8_t> good = tiny_md2();
  // Byte offset of the list's first count; the last case sets that count to INT32_MIN, whose
  // magnitude has no int32 value.
  const size_t glcmds = size_t(at<int32_t>(good, OFS_GLCMDS * 4));
  const struct {
    size_t at;
    int32_t value;
    const char* expected;
  } cases[] = {
      {IDENT * 4, 0x58504449, "not an MD2 file (ident is not \"IDP2\")"},
      {VERSION * 4, 7, "MD2 version 7 is not 8"},
      {NUM_SKINS * 4, 100, "MD2 skin names lie outside the file"},
      {OFS_TRIS * 4, -12, "MD2 triangles lie outside the file"},
      {NUM_FRAMES * 4, 0x7fffffff, "MD2 frames lie outside the file"},
      {FRAME_SIZE * 4, 0, "MD2 frame size is not positive"},
      {NUM_GLCMDS * 4, 12, "MD2 GL commands lie outside the file"},
      {NUM_GLCMDS * 4, 10, "MD2 GL command list has no terminating 0"},
      {NUM_GLCMDS * 4, 9, "MD2 GL command runs past the list"},
      {glcmds, -2147483647 - 1, "MD2 GL command runs past the list"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> md2 = good, mdx;
    patch(md2, c.at, c.value);
    std::string error;
    EXPECT_FALSE(md2_to_mdx_bytes(md2, mdx, &error)) << c.expected;
    EXPECT_EQ(error, c.expected);
  }
  std::vector<uint8_t> mdx;
  std::string error;
  // 60 bytes are fewer than the 68 the header needs.
  EXPECT_FALSE(md2_to_mdx_bytes(std::vector<uint8_t>(good.begin(), good.begin() + 60), mdx, &error));
  EXPECT_EQ(error, "MD2 header is cut short");
}

TEST(Md2ToMdx, RealModelsReadWithTheirOwnFigures) {
  const std::string dir = test_data_dir("irrlicht");
  if (dir.empty()) GTEST_SKIP() << "run tools/fetch-test-data.sh build/testdata";
  const struct {
    const char* file;
    int frames, verts, tris;
  } models[] = {{"faerie.md2", 198, 366, 654}, {"sydney.md2", 198, 342, 679}, {"gun.md2", 50, 203, 353}};
  for (const auto& model : models) {
    SCOPED_TRACE(model.file);
    const std::vector<uint8_t> md2 = test_read_file(dir + "/" + model.file);
    ASSERT_GT(md2.size(), 68u);
    // Reading all 17 words needs 68 bytes, which the size check above guarantees.
    int32_t h[HEADER_WORDS];
    std::memcpy(h, md2.data(), sizeof h);
    EXPECT_EQ(h[NUM_FRAMES], model.frames);
    EXPECT_EQ(h[NUM_XYZ], model.verts);
    EXPECT_EQ(h[NUM_TRIS], model.tris);

    std::vector<uint8_t> mdx;
    std::string error;
    ASSERT_TRUE(md2_to_mdx_bytes(md2, mdx, &error)) << error;
    const std::string path = test_temp_dir("mdx_md2") + "/model.mdx";
    test_write_file(path, mdx);
    mdx_model_ptr m(mdx_read_model(path.c_str(), &error));
    ASSERT_TRUE(m) << error;

    EXPECT_EQ(m->header.num_frames, h[NUM_FRAMES]);
    EXPECT_EQ(m->header.num_verts, h[NUM_XYZ]);
    EXPECT_EQ(m->header.num_tris, h[NUM_TRIS]);
    EXPECT_EQ(m->header.num_skins, h[NUM_SKINS]);
    EXPECT_EQ(m->header.frame_size, h[FRAME_SIZE]);
    ASSERT_EQ(m->frames.size(), size_t(h[NUM_FRAMES]));
    ASSERT_EQ(m->triangles.size(), size_t(h[NUM_TRIS]));
    // The raw frames are kept as they were: count times frame size bytes.
    EXPECT_EQ(m->frame_bytes.size(), size_t(h[NUM_FRAMES]) * size_t(h[FRAME_SIZE]));

    // Each 12-byte triangle record starts with three int16 vertex indices; only those are
    // compared.
    for (int t = 0; t < h[NUM_TRIS]; ++t)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(m->triangles[size_t(t)].index_xyz[k], at<int16_t>(md2, size_t(h[OFS_TRIS] + 12 * t + 2 * k)));

    for (int f = 0; f < h[NUM_FRAMES]; ++f) {
      // Scale at byte 0, translate at 12, a 16-byte name at 24, vertices from 40.
      const size_t fo = size_t(h[OFS_FRAMES]) + size_t(f) * size_t(h[FRAME_SIZE]);
      char name[16] = {};
      // Fifteen bytes into a zeroed 16-byte buffer keep the name terminated even when the stored
      // one fills all 16.
      std::memcpy(name, md2.data() + fo + 24, 15);
      ASSERT_STREQ(m->frames[size_t(f)].name, name);
      float s[3], tr[3];
      std::memcpy(s, md2.data() + fo, 12);
      std::memcpy(tr, md2.data() + fo + 12, 12);
      for (int v = 0; v < h[NUM_XYZ]; ++v) {
        const uint8_t* b = md2.data() + fo + 40 + 4 * size_t(v);
        const float x = b[0] * s[0] + tr[0], y = b[1] * s[1] + tr[1], z = b[2] * s[2] + tr[2];
        const mdx_vertex_t& got = m->frames[size_t(f)].verts[size_t(v)];
        ASSERT_FLOAT_EQ(got.pos[0], x) << "frame " << f << " vertex " << v;
        ASSERT_FLOAT_EQ(got.pos[1], z) << "frame " << f << " vertex " << v;
        ASSERT_FLOAT_EQ(got.pos[2], -y) << "frame " << f << " vertex " << v;
        // The normal must be the table entry chosen by the vertex's fourth byte, bit for bit.
        ASSERT_EQ(std::memcmp(got.normal, mdx_normal_table[b[3]], 12), 0);
      }
    }

    // The same commands with one skipped word after each count.
    size_t i = size_t(h[OFS_GLCMDS]), j = 0;
    int commands = 0;
    for (;;) {
      const int32_t count = at<int32_t>(md2, i);
      ASSERT_LT(j, m->glcmds.size());
      ASSERT_EQ(m->glcmds[j], count);
      if (count == 0) break;
      ++commands;
      const int n = count < 0 ? -count : count;
      for (int w = 0; w < 3 * n; ++w) ASSERT_EQ(m->glcmds[j + 2 + size_t(w)], at<int32_t>(md2, i + 4 + 4 * size_t(w)));
      i += 4 + 12 * size_t(n);
      j += 2 + 3 * size_t(n);
    }
    // The final 0 sits at j, so the list ends one word after it.
    EXPECT_EQ(m->glcmds.size(), j + 1);
    EXPECT_GT(commands, 50);
    // The MDX list is the MD2 list plus one word for each command.
    EXPECT_EQ(m->glcmds.size(), size_t(h[NUM_GLCMDS] + commands));
  }
}
