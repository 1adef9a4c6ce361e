// SPDX-License-Identifier: GPL-3.0-or-later
// Kingpin's own sections: hit boxes, vertex info, SFX tables and HD frames,
// each optional and read under the hostile-input rules; triangles naming
// missing vertices read tolerantly; MD2 export of an HD model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "io/byte_reader.h"
#include "model/md2.h"
#include "model/md2_read.h"
#include "model/mdx.h"
#include "model/mdx_format.h"
#include "model/mdx_summary.h"
#include "pak/pak.h"
#include "testing.h"

namespace L = mdx_layout;

namespace {

mdx_model_ptr read_bytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  return mdx_read_model_from_bytes(bytes.data(), bytes.size(), error);
}

int32_t field(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Two objects of a quad each (object 1's commands numbered 1) over three
// frames, with every Kingpin section: hit boxes, vertex info as bit masks and
// both SFX tables.
mdx_fixture_t two_objects() {
  mdx_fixture_t m;
  m.skins = {"models/props/lamp.tga"};
  const std::vector<std::array<float, 3>> points = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0},
                                                    {0, 0, 8}, {8, 0, 8}, {8, 8, 8}, {0, 8, 8}};
  for (const char* name : {"on01", "on02", "off01"}) m.frames.push_back(mdx_fixture_frame_from_points(name, points));
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 3}, {1, 1, 2}}, 0},
            {true, {{0, 0, 4}, {1, 0, 5}, {1, 1, 6}, {0, 1, 7}}, 1},
            {false, {{0, 0, 4}, {1, 0, 5}, {1, 1, 6}}, 1}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  m.num_sub_objects = 2;
  for (int object = 0; object < 2; ++object)
    for (int frame = 0; frame < 3; ++frame)
      m.boxes.push_back({float(frame), 0, float(4 * object), 8, 8, float(4 * object + 4)});
  m.vertex_info = {1, 1, 1, 1, 2, 2, 2, 2};
  m.num_sfx_defines = 2;
  m.sfx_defines = std::vector<uint8_t>(40, 0xab);
  m.num_sfx_entries = 1;
  m.sfx_entries = std::vector<uint8_t>(12, 0xcd);
  return m;
}

}  // namespace

TEST(MdxKingpin, ReadsEverySection) {
  std::string error;
  const mdx_model_ptr m = read_bytes(mdx_fixture_bytes(two_objects()), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_TRUE(m->warnings.empty());
  EXPECT_FALSE(m->hd);

  ASSERT_EQ(m->hit_boxes.size(), 6u);
  const mdx_box_t* b = mdx_hit_box(m.get(), 1, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->min[0], 2.0f);
  EXPECT_EQ(b->min[2], 4.0f);
  EXPECT_EQ(b->max[2], 8.0f);
  EXPECT_EQ(mdx_hit_box(m.get(), 0, 1)->min[0], 1.0f) << "object by object, each across all frames";

  const mdx_extras_t& x = m->extras;
  EXPECT_TRUE(x.vertex_info);
  EXPECT_EQ(x.vertex_info_distinct, 2);
  ASSERT_EQ(x.vertex_info_values.size(), 2u);
  EXPECT_EQ(x.vertex_info_values[1], (std::array<int32_t, 2>{2, 4}));
  EXPECT_STREQ(mdx_vertex_info_kind(x), "bit masks");
  EXPECT_EQ(x.sfx_defines, 2);
  EXPECT_EQ(x.sfx_defines_bytes, 40u);
  EXPECT_EQ(x.sfx_entries, 1);
  EXPECT_EQ(x.sfx_entries_bytes, 12u);

  const mdx_object_triangles_t objects = mdx_object_triangles(m.get());
  EXPECT_EQ(objects.per_object, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(objects.other, 0);
}

TEST(MdxKingpin, VertexInfoKinds) {
  const struct {
    std::vector<int32_t> values;
    const char* kind;
  } cases[] = {
      {{1, 1, 1, 1, 1, 1, 1, 1}, "all 1"},
      {{1, 1, 4, 4, 8, 8, 1, 1}, "bit masks"},
      {{1, 1, 3, 1, 1, 1, 1, 1}, "other values"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, "other values"},
      {{}, "none"},
  };
  for (const auto& c : cases) {
    mdx_fixture_t fx = two_objects();
    fx.vertex_info = c.values;
    const mdx_model_ptr m = read_bytes(mdx_fixture_bytes(fx));
    ASSERT_TRUE(m);
    EXPECT_STREQ(mdx_vertex_info_kind(m->extras), c.kind);
  }
}

// Every optional section: absent in each of its three ways, and lying partly
// outside the file in each of the ways a hostile file may put it; the model
// loads every time, and only the second kind leaves a warning.
TEST(MdxKingpin, OptionalSectionsAbsentOrOutside) {
  const std::vector<uint8_t> valid = mdx_fixture_bytes(two_objects());
  const int32_t size = int32_t(valid.size());
  enum Section { boxes, vertex_info, sfx_defines, sfx_entries };
  struct patch {
    size_t at;
    int32_t value;
  };
  const struct {
    Section section;
    std::vector<patch> patches;
    const char* warning;  // null: absent without a word
  } cases[] = {
      {boxes, {{L::NUM_SUB_OBJECTS, 0}}, nullptr},
      {boxes, {{L::OFS_BBOX_FRAMES, 0}}, nullptr},
      {boxes, {{L::OFS_BBOX_FRAMES, size}}, nullptr},
      {boxes, {{L::OFS_BBOX_FRAMES, size - 24}}, "hit boxes (6 x 24 bytes at offset"},
      {boxes, {{L::OFS_BBOX_FRAMES, -8}}, "hit boxes (6 x 24 bytes at offset -8)"},
      {boxes, {{L::NUM_SUB_OBJECTS, 3}}, "hit boxes (9 x 24 bytes"},
      {boxes, {{L::NUM_SUB_OBJECTS, 9}}, "9 sub-objects, but a part holds at most 8"},
      {boxes, {{L::NUM_SUB_OBJECTS, -1}}, "-1 sub-objects"},
      {vertex_info, {{L::OFS_VERTEX_INFO, 0}}, nullptr},
      {vertex_info, {{L::OFS_VERTEX_INFO, size + 100}}, nullptr},
      {vertex_info, {{L::OFS_VERTEX_INFO, size - 8}}, "vertex info (8 x 4 bytes at offset"},
      {vertex_info, {{L::OFS_VERTEX_INFO, INT32_MIN}}, "vertex info (8 x 4 bytes at offset -2147483648)"},
      {sfx_defines, {{L::NUM_SFX_DEFINES, 0}}, nullptr},
      {sfx_defines, {{L::OFS_SFX_DEFINES, 0}}, nullptr},
      {sfx_defines, {{L::NUM_SFX_DEFINES, -2}}, "SFX defines (-2 at offset"},
      {sfx_entries, {{L::OFS_SFX_ENTRIES, size}}, nullptr},
      {sfx_entries, {{L::OFS_SFX_ENTRIES, size - 4}, {L::OFS_DUMMY_END, size + 16}, {L::OFS_END, size + 16}},
       "SFX entries (1 at offset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.patches[0].at << " = " << c.patches[0].value);
    std::vector<uint8_t> bytes = valid;
    for (const patch& p : c.patches) mdx_fixture_patch_i32(bytes, p.at, p.value);
    std::string error;
    const mdx_model_ptr m = read_bytes(bytes, &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->frames.size(), 3u);
    EXPECT_EQ(m->glcmds.size(), 40u);
    if (c.warning) {
      ASSERT_EQ(m->warnings.size(), 1u);
      EXPECT_NE(m->warnings[0].find(c.warning), std::string::npos) << m->warnings[0];
    } else {
      EXPECT_TRUE(m->warnings.empty()) << m->warnings[0];
    }
    // The section in question is gone; the others are as they were.
    EXPECT_EQ(m->hit_boxes.empty(), c.section == boxes);
    EXPECT_EQ(!m->extras.vertex_info, c.section == vertex_info);
    EXPECT_EQ(m->extras.sfx_defines == 0, c.section == sfx_defines);
    EXPECT_EQ(m->extras.sfx_entries == 0, c.section == sfx_entries);
  }
}

// A file whose header is all there is still reads: with the Kingpin counts
// set and every offset pointing past the end, nothing is read and nothing said.
TEST(MdxKingpin, HeaderOnlyWithCounts) {
  std::vector<uint8_t> bytes = mdx_fixture_bytes(mdx_fixture_t{});
  for (size_t at : {L::NUM_SFX_DEFINES, L::NUM_SFX_ENTRIES, L::NUM_SUB_OBJECTS}) mdx_fixture_patch_i32(bytes, at, 2);
  for (size_t at : {L::OFS_VERTEX_INFO, L::OFS_SFX_DEFINES, L::OFS_SFX_ENTRIES, L::OFS_BBOX_FRAMES})
    mdx_fixture_patch_i32(bytes, at, 5000);
  const mdx_model_ptr m = read_bytes(bytes);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->warnings.empty());
  EXPECT_TRUE(m->hit_boxes.empty());
  EXPECT_FALSE(m->extras.vertex_info);
}

// HD positions: translate + scale x ((byte << 8) + refinement) / 256 in file
// axes, then the view's (x, z, -y). A zero refinement gives the 8-bit position.
TEST(MdxKingpin, HdFramesDecodeTheirRefinement) {
  mdx_fixture_t fx;
  mdx_fixture_frame f;
  f.scale[0] = 0.5f, f.scale[1] = 2.0f, f.scale[2] = 0.25f;
  f.translate[0] = -3, f.translate[1] = 7, f.translate[2] = 100;
  f.verts = {{10, 20, 30, 0}, {0, 255, 128, 161}, {255, 0, 1, 5}};
  f.refine = {{0, 0, 0}, {-128, 127, 64}, {-1, 1, -64}};
  fx.frames = {f};
  fx.hd = true;
  fx.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}}}};
  fx.tris = mdx_fixture_triangles_of(fx.cmds);
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(fx);
  EXPECT_EQ(field(bytes, L::FRAME_SIZE), 40 + 7 * 3);

  std::string error;
  const mdx_model_ptr m = read_bytes(bytes, &error);
  ASSERT_TRUE(m) << error;
  EXPECT_TRUE(m->hd);
  ASSERT_EQ(m->frames[0].verts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    float file[3];
    for (int a = 0; a < 3; ++a)
      file[a] = f.translate[a] + f.scale[a] * float((f.verts[i][a] << 8) + f.refine[i][a]) / 256.0f;
    const float* pos = m->frames[0].verts[i].pos;
    EXPECT_FLOAT_EQ(pos[0], file[0]) << i;
    EXPECT_FLOAT_EQ(pos[1], file[2]) << i;
    EXPECT_FLOAT_EQ(pos[2], -file[1]) << i;
  }
  EXPECT_EQ(m->frames[0].verts[0].pos[0], 10 * 0.5f - 3) << "no refinement: the 8-bit position exactly";
  EXPECT_EQ(m->frames[0].verts[1].normal[2], mdx_normal_table[161][2]);
}

// HD files may hold 4,096 vertices, in frames larger than plain ones may be;
// one more is refused, and a plain frame keeps its own limit.
TEST(MdxKingpin, HdVertexLimit) {
  auto model = [](int verts, bool hd) {
    mdx_fixture_t fx;
    mdx_fixture_frame f;
    f.verts.resize(size_t(verts));
    fx.frames = {f};
    fx.hd = hd;
    return mdx_fixture_bytes(fx);
  };
  std::string error;
  const mdx_model_ptr big = read_bytes(model(4096, true), &error);
  ASSERT_TRUE(big) << error;
  EXPECT_TRUE(big->hd);
  EXPECT_EQ(big->frames[0].verts.size(), 4096u);
  EXPECT_FALSE(read_bytes(model(4097, true), &error));
  EXPECT_EQ(error, "frame size 28719 is larger than 28712 bytes");
  EXPECT_FALSE(read_bytes(model(2100, false), &error));
  EXPECT_EQ(error, "frame size 8440 is larger than 8320 bytes");
}

// A writer that numbers a second object's triangles wrongly: they are left
// out and said to be, while the GL commands still draw everything.
TEST(MdxKingpin, TrianglesNamingMissingVerticesAreLeftOut) {
  mdx_fixture_t fx = two_objects();
  mdx_model_ptr sound = read_bytes(mdx_fixture_bytes(fx));
  ASSERT_TRUE(sound);
  const size_t all = fx.tris.size();
  fx.tris.push_back({0, 1, 8});
  fx.tris.push_back({-1, 2, 3});
  fx.tris.push_back({2332, 1, 2});
  std::string error;
  mdx_model_ptr m = read_bytes(mdx_fixture_bytes(fx), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->header.num_tris, int32_t(all + 3)) << "the header as stored";
  EXPECT_EQ(m->triangles.size(), all);
  EXPECT_EQ(m->extras.triangles_left_out, 3);
  ASSERT_EQ(m->warnings.size(), 1u);
  EXPECT_EQ(m->warnings[0], "3 triangles name missing vertices and were left out");
  EXPECT_EQ(m->glcmds, sound->glcmds);

  // Light normals come from the sound triangles alone.
  mdx_generate_light_normals(m.get());
  mdx_generate_light_normals(sound.get());
  for (size_t i = 0; i < 8; ++i)
    for (int a = 0; a < 3; ++a) EXPECT_EQ(m->frames[1].verts[i].normal[a], sound->frames[1].verts[i].normal[a]);

  // The MD2 is cut from the commands: the same file either way.
  std::vector<uint8_t> a, b;
  ASSERT_TRUE(md2_encode_model(m.get(), a, &error)) << error;
  ASSERT_TRUE(md2_encode_model(sound.get(), b, &error)) << error;
  EXPECT_EQ(a, b);

  // Unsound commands still refuse the file.
  fx.cmds[1].corners[2].vertex = 8;
  EXPECT_FALSE(read_bytes(mdx_fixture_bytes(fx), &error));
  EXPECT_EQ(error, "GL command at word 14 uses vertex 8, but the model has 8 vertices");
}

// The MD2 of an HD model holds standard 4-byte vertices, the 8-bit
// coordinates: frame size 40 + 4 x vertices, readable by other MD2 readers.
TEST(MdxKingpin, Md2OfAnHdModelDropsTheRefinement) {
  mdx_fixture_t fx = two_objects();
  fx.hd = true;
  mdx_fixture_t plain_fx = fx;
  plain_fx.hd = false;
  for (auto& f : fx.frames) f.refine.assign(8, {100, -100, 7});
  std::string error;
  const mdx_model_ptr hd = read_bytes(mdx_fixture_bytes(fx), &error);
  ASSERT_TRUE(hd) << error;
  ASSERT_TRUE(hd->hd);
  const mdx_model_ptr plain = read_bytes(mdx_fixture_bytes(plain_fx), &error);
  ASSERT_TRUE(plain) << error;

  const std::string path = test_temp_dir("mdx-hd-md2") + "/hd.md2";
  md2_stats_t stats;
  ASSERT_EQ(md2_write_model(path.c_str(), hd.get(), &error, &stats), 1) << error;
  EXPECT_TRUE(stats.refinement_dropped);
  const std::vector<uint8_t> md2 = test_read_file(path);
  std::vector<uint8_t> from_plain;
  md2_stats_t plain_stats;
  ASSERT_TRUE(md2_encode_model(plain.get(), from_plain, &error, &plain_stats));
  EXPECT_FALSE(plain_stats.refinement_dropped);
  EXPECT_EQ(field(md2, 16), 40 + 4 * 8) << "frame size";
  EXPECT_EQ(md2, from_plain) << "the HD model's MD2 is its 8-bit form's";

  // Read back: the positions are the 8-bit ones.
  const mdx_model_ptr back = model_read_file(path.c_str(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_FALSE(back->hd);
  ASSERT_EQ(back->frames.size(), 3u);
  EXPECT_EQ(std::memcmp(back->frames[2].verts.data(), plain->frames[2].verts.data(), 8 * sizeof(mdx_vertex_t)), 0);

  if (!test_have_program("assimp")) GTEST_SKIP() << "assimp missing";
  EXPECT_EQ(test_assimp_counts(path).faces, stats.num_tris) << "assimp's reading of " << path;
}

// An HD model with every section, inside an archive as the game ships them.
TEST(MdxKingpin, HdModelInAnArchive) {
  mdx_fixture_t fx = two_objects();
  fx.hd = true;
  const std::string path = test_temp_dir("mdx-kingpin-pak") + "/pak0.pak";
  ASSERT_TRUE(pak_fixture_write(path, {{"models/props/lamp.mdx", mdx_fixture_bytes(fx)}}));
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(pak_read_entry(path.c_str(), "models/props/lamp.mdx", bytes, &error)) << error;
  const mdx_model_ptr m = model_read_from_bytes(bytes.data(), bytes.size(), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_TRUE(m->hd);
  EXPECT_EQ(m->hit_boxes.size(), 6u);
  EXPECT_EQ(m->extras.sfx_defines_bytes, 40u);
  EXPECT_EQ(m->extras.vertex_info_distinct, 2);
  EXPECT_TRUE(m->warnings.empty());
}
