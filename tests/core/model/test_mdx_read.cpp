// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fixtures/mdx_seeds.h"
#include "fixtures/mdx_writer.h"
#include "model/mdx.h"
#include "model/mdx_format.h"
#include "testing.h"

namespace L = mdx_layout;

namespace {


// Wraps the raw pointer in mdx_model_ptr so each test frees its model on scope exit; the error
// string is filled only when the caller passes one.
mdx_model_ptr read_bytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  return mdx_model_ptr(mdx_read_model_from_bytes(bytes.data(), bytes.size(), error));
}

// Reads a 32-bit header count or offset out of the byte image; memcpy avoids an unaligned or
// type-punned load at an arbitrary offset.
int32_t field(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Two skins, five vertices in two frames with distinct scale and translate per
// axis (so swapped axes show), a strip and a fan, and the triangles of both.
mdx_fixture_t small_model() {
  mdx_fixture_t m;
  m.skins = {"models/props/crate.tga", "models/props/crate2.tga"};
  mdx_fixture_frame f0;
  f0.name = "stand01";
  f0.scale[0] = 1, f0.scale[1] = 2, f0.scale[2] = 4;
  f0.translate[0] = 10, f0.translate[1] = 20, f0.translate[2] = 30;
  // Each vertex is three packed position bytes and a normal index; vertex 2 uses index 161, the
  // last index that still falls in the normal table.
  f0.verts = {{0, 0, 0, 0}, {255, 255, 255, 5}, {1, 2, 3, 161}, {10, 20, 30, 7}, {255, 0, 128, 50}};
  mdx_fixture_frame f1 = f0;
  f1.name = "walk_cycle_long";  // 15 characters: the longest name that fits
  f1.translate[0] = -1, f1.translate[1] = -2, f1.translate[2] = -3;
  m.frames = {f0, f1};
  // Each corner is s, t and a vertex index; the three-corner strip draws one triangle and the
  // four-corner fan two, which gives the three triangles below.
  m.cmds = {{false, {{0.0f, 0.5f, 0}, {1.0f, 0.5f, 1}, {0.25f, 0.75f, 2}}},
            {true, {{0.5f, 0.5f, 0}, {0.1f, 0.2f, 2}, {0.3f, 0.4f, 3}, {0.6f, 0.7f, 4}}}};
  // Building the triangles from the commands keeps both sections describing the same faces, so the
  // reader's cross-checks pass.
  m.tris = mdx_fixture_triangles_of(m.cmds);
  return m;
}

}  // namespace

TEST(MdxRead, DecodesEverySection) {
  const mdx_fixture_t fx = small_model();
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(fx);
  std::string error;
  mdx_model_ptr m = read_bytes(bytes, &error);
  ASSERT_TRUE(m) << error;

  EXPECT_EQ(std::memcmp(&m->header, bytes.data(), L::HEADER_SIZE), 0) << "header kept byte for byte";
  ASSERT_EQ(m->skins.size(), 2u);
  EXPECT_STREQ(m->skins[1].data(), "models/props/crate2.tga");
  ASSERT_EQ(m->triangles.size(), 3u);
  // The fan's second triangle keeps its centre, vertex 0, and adds vertices 3 and 4.
  EXPECT_EQ(m->triangles[2].index_xyz[0], 0);
  EXPECT_EQ(m->triangles[2].index_xyz[1], 3);
  EXPECT_EQ(m->triangles[2].index_xyz[2], 4);

  ASSERT_EQ(m->frames.size(), 2u);
  EXPECT_STREQ(m->frames[0].name, "stand01");
  EXPECT_STREQ(m->frames[1].name, "walk_cycle_long");
  ASSERT_EQ(m->frames[0].verts.size(), 5u);
  // View axes are the file's (x, z, -y); bytes 0 and 255 give translate and
  // 255 x scale + translate of their own file axis.
  const mdx_vertex_t& lo = m->frames[0].verts[0];
  const mdx_vertex_t& hi = m->frames[0].verts[1];
  EXPECT_EQ(lo.pos[0], 10.0f);
  EXPECT_EQ(lo.pos[1], 30.0f);
  EXPECT_EQ(lo.pos[2], -20.0f);
  EXPECT_EQ(hi.pos[0], 265.0f);
  EXPECT_EQ(hi.pos[1], 1050.0f);
  EXPECT_EQ(hi.pos[2], -530.0f);
  // Frame 1 translates by (-1, -2, -3): file x = 255 x 1 - 1 = 254, file y = 0 x 2 - 2 = -2, file
  // z = 128 x 4 - 3 = 509, so the view gives (254, 509, 2).
  const mdx_vertex_t& odd = m->frames[1].verts[4];  // bytes 255, 0, 128 in frame 1
  EXPECT_EQ(odd.pos[0], 254.0f);
  EXPECT_EQ(odd.pos[1], 509.0f);
  EXPECT_EQ(odd.pos[2], 2.0f);
  // Normals come from the table unconverted.
  EXPECT_FLOAT_EQ(lo.normal[0], -0.525731f);
  EXPECT_FLOAT_EQ(lo.normal[1], 0.0f);
  EXPECT_FLOAT_EQ(lo.normal[2], 0.850651f);
  // Index 5 in vertex 1 selects a table entry that points straight up.
  EXPECT_EQ(hi.normal[0], 0.0f);
  EXPECT_EQ(hi.normal[1], 0.0f);
  EXPECT_EQ(hi.normal[2], 1.0f);
  EXPECT_FLOAT_EQ(m->frames[0].verts[2].normal[0], -0.688191f);
  EXPECT_FLOAT_EQ(m->frames[0].verts[2].normal[1], -0.587785f);
  EXPECT_FLOAT_EQ(m->frames[0].verts[2].normal[2], -0.425325f);

  // In the usual order the frames run straight into the GL commands, so the kept span from one
  // offset to the other is exactly the 2 x 60 frame bytes.
  const size_t ofs_frames = size_t(field(bytes, L::OFS_FRAMES));
  const size_t ofs_glcmds = size_t(field(bytes, L::OFS_GLCMDS));
  EXPECT_EQ(m->frame_bytes, std::vector<uint8_t>(bytes.begin() + ofs_frames, bytes.begin() + ofs_glcmds));
  // 26 words: the strip takes a count, one more word and 3 corners of 3 words (11 words), the fan
  // takes 2 + 4 x 3 = 14, and the closing 0 takes one.
  ASSERT_EQ(m->glcmds.size(), 26u);
  // The words are kept as stored, so float texture coordinates stay as their bit patterns.
  EXPECT_EQ(std::memcmp(m->glcmds.data(), bytes.data() + ofs_glcmds, 26 * 4), 0) << "words as stored";
  // Word 11 starts the fan; its negative count is how a fan differs from a strip.
  EXPECT_EQ(m->glcmds[11], -4);
  EXPECT_EQ(mdx_word_float(m->glcmds[13]), 0.5f);
  // Word 8 is the s coordinate of the strip's third corner (words 2 to 10 hold its corners).
  EXPECT_EQ(mdx_float_word(0.25f), m->glcmds[8]);
  EXPECT_EQ(m->glcmds[25], 0);
}

TEST(MdxRead, SectionsInAnyOrder) {
  mdx_fixture_t fx = small_model();
  mdx_model_ptr usual = read_bytes(mdx_fixture_bytes(fx));
  // The GL commands are written first here, ahead of the frames, so the reader cannot rely on the
  // header's usual layout.
  fx.order = {mdx_section::glcmds, mdx_section::frames, mdx_section::skins, mdx_section::tris};
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(fx);
  // Confirms the shuffle really put the commands before the frames; otherwise the test would prove
  // nothing.
  ASSERT_LT(field(bytes, L::OFS_GLCMDS), field(bytes, L::OFS_FRAMES));
  std::string error;
  mdx_model_ptr shuffled = read_bytes(bytes, &error);
  ASSERT_TRUE(usual);
  ASSERT_TRUE(shuffled) << error;
  EXPECT_EQ(shuffled->glcmds, usual->glcmds);
  EXPECT_STREQ(shuffled->skins[0].data(), usual->skins[0].data());
  EXPECT_EQ(shuffled->triangles[1].index_xyz[2], usual->triangles[1].index_xyz[2]);
  ASSERT_EQ(shuffled->frames.size(), 2u);
  // Raw memcmp compares positions and normals bit for bit, so the decoded vertices match exactly,
  // not just closely.
  EXPECT_EQ(std::memcmp(shuffled->frames[1].verts.data(), usual->frames[1].verts.data(),
                        5 * sizeof(mdx_vertex_t)),
            0);
}

// The kept frame section runs from the frames up to the GL commands, whatever
// lies between; with the commands stored first that length would be negative,
// and the kept bytes are exactly the frames.
TEST(MdxRead, FrameBytesFollowTheGlCommandOffset) {
  mdx_fixture_t fx = small_model();
  // Two frames of 60 bytes each, 40 before the vertices plus 4 for each of the 5 vertices: 120
  // bytes.
  const size_t frames_len = 2 * (40 + 4 * 5);
  // The triangles now lie between the frames and the commands, so the kept span takes in the 36
  // triangle bytes: 120 + 36 = 156.
  fx.order = {mdx_section::skins, mdx_section::frames, mdx_section::tris, mdx_section::glcmds};
  std::vector<uint8_t> bytes = mdx_fixture_bytes(fx);
  mdx_model_ptr m = read_bytes(bytes);
  ASSERT_TRUE(m);
  const size_t ofs_frames = size_t(field(bytes, L::OFS_FRAMES));
  EXPECT_EQ(m->frame_bytes.size(), frames_len + 3 * L::TRIANGLE_SIZE);
  EXPECT_EQ(m->frame_bytes,
            std::vector<uint8_t>(bytes.begin() + ofs_frames, bytes.begin() + field(bytes, L::OFS_GLCMDS)));

  // With the frames stored last, the commands' offset lies before the frames; the kept bytes then
  // end with the frames, at the end of the file.
  fx.order = {mdx_section::glcmds, mdx_section::skins, mdx_section::tris, mdx_section::frames};
  bytes = mdx_fixture_bytes(fx);
  m = read_bytes(bytes);
  ASSERT_TRUE(m);
  const size_t at = size_t(field(bytes, L::OFS_FRAMES));
  EXPECT_EQ(at + frames_len, bytes.size());
  EXPECT_EQ(m->frame_bytes, std::vector<uint8_t>(bytes.begin() + at, bytes.end()));
}

TEST(MdxRead, NameOfSixteenCharactersIsCutToFifteen) {
  mdx_fixture_t fx = small_model();
  // Sixteen characters fill the name field with no terminating 0, and 64 fill the skin field; the
  // reader gives up the last character to end each string.
  fx.frames[0].name = "abcdefghijklmnop";
  fx.skins[0] = std::string(64, 's');
  mdx_model_ptr m = read_bytes(mdx_fixture_bytes(fx));
  ASSERT_TRUE(m);
  EXPECT_STREQ(m->frames[0].name, "abcdefghijklmno");
  EXPECT_EQ(std::string(m->skins[0].data()), std::string(63, 's'));
}

TEST(MdxRead, ModelWithoutFramesKeepsItsOtherSections) {
  mdx_fixture_t fx = small_model();
  fx.frames.clear();
  // Set by hand because the frame list is empty; it keeps the commands' vertex indices, 0 to 4,
  // below the vertex count they are checked against.
  fx.num_verts = 5;
  std::string error;
  mdx_model_ptr m = read_bytes(mdx_fixture_bytes(fx), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_TRUE(m->frames.empty());
  EXPECT_TRUE(m->frame_bytes.empty());
  EXPECT_EQ(m->skins.size(), 2u);
  EXPECT_EQ(m->triangles.size(), 3u);
  EXPECT_EQ(m->glcmds.size(), 26u);
}

TEST(MdxRead, ModelWithoutGlCommandsReads) {
  std::vector<uint8_t> bytes = mdx_fixture_bytes(small_model());
  mdx_fixture_patch_i32(bytes, L::NUM_GLCMDS, 0);
  // The offset would be refused if it were read, so success shows that a count of 0 skips it.
  mdx_fixture_patch_i32(bytes, L::OFS_GLCMDS, -1);  // never looked at
  std::string error;
  mdx_model_ptr m = read_bytes(bytes, &error);
  ASSERT_TRUE(m) << error;
  EXPECT_TRUE(m->glcmds.empty());
  EXPECT_EQ(m->frames.size(), 2u);
  // Even without commands to end it, the kept frame section is the frames alone: 2 x 60 = 120
  // bytes.
  EXPECT_EQ(m->frame_bytes.size(), 120u);
}

// Negative counts of skins, triangles and frames read as empty sections, and
// their offsets are then not looked at.
TEST(MdxRead, NegativeCountsMeanEmpty) {
  // Pairs each count field with its offset field so that every section is emptied in turn.
  const struct {
    size_t count, offset;
  } cases[] = {{L::NUM_SKINS, L::OFS_SKINS}, {L::NUM_TRIS, L::OFS_TRIS}, {L::NUM_FRAMES, L::OFS_FRAMES}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = mdx_fixture_bytes(small_model());
    mdx_fixture_patch_i32(bytes, c.count, -3);
    // An offset of -1000 would fail the negative-offset check, so success shows the offset is
    // ignored once the count is negative.
    mdx_fixture_patch_i32(bytes, c.offset, -1000);
    std::string error;
    mdx_model_ptr m = read_bytes(bytes, &error);
    ASSERT_TRUE(m) << "field at " << c.count << ": " << error;
    // Only the patched section may come out empty; the other two must still read in full.
    EXPECT_EQ(m->skins.empty(), c.count == L::NUM_SKINS);
    EXPECT_EQ(m->triangles.empty(), c.count == L::NUM_TRIS);
    EXPECT_EQ(m->frames.empty(), c.count == L::NUM_FRAMES);
    EXPECT_EQ(m->frame_bytes.empty(), c.count == L::NUM_FRAMES);
  }
}

// A file shorter than its header reads as if the rest of the header were 0:
// an empty model, since no section is then needed.
TEST(MdxRead, ShortHeaderIsZeroFilled) {
  // Seven bytes: the ident and three bytes of the version. The missing fourth byte reads as 0, so
  // the little-endian version is 4.
  const std::vector<uint8_t> bytes = {'I', 'D', 'P', 'X', 4, 0, 0};
  mdx_model_ptr m = read_bytes(bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.version, 4);
  EXPECT_EQ(m->header.num_frames, 0);
  EXPECT_TRUE(m->frames.empty() && m->glcmds.empty() && m->skins.empty());
}

TEST(MdxRead, RejectsOtherFormats) {
  const struct {
    std::vector<uint8_t> bytes;
    const char* expected;
  } cases[] = {
      {{'I', 'D', 'P', '2', 8, 0, 0, 0}, "ident \"IDP2\" is not \"IDPX\""},
      {{'I', 'D'}, "ident \"ID\\x00\\x00\" is not \"IDPX\""},
      {{}, "ident \"\\x00\\x00\\x00\\x00\" is not \"IDPX\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(read_bytes(c.bytes, &error));
    EXPECT_EQ(error, c.expected);
  }
  // A null buffer with a nonzero size is refused rather than read.
  EXPECT_FALSE(mdx_read_model_from_bytes(nullptr, 100));
}

TEST(MdxRead, ReadsFromDisk) {
  const std::string dir = test_temp_dir("mdx_read");
  const std::string path = dir + "/crate.mdx";
  ASSERT_TRUE(mdx_fixture_write(path, small_model()));
  mdx_model_ptr m(mdx_read_model(path.c_str()));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->frames.size(), 2u);

  std::string error;
  EXPECT_FALSE(mdx_read_model((dir + "/missing.mdx").c_str(), &error));
  // A missing file reports the system's message for the failed open.
  EXPECT_EQ(error, "No such file or directory");
  // A directory opens on some systems, so it is refused by its file type.
  EXPECT_FALSE(mdx_read_model(dir.c_str(), &error));
  EXPECT_EQ(error, "not a regular file");
  // Freeing a null model must return quietly.
  mdx_free_model(nullptr);
}

// One valid file, one field changed per line: the reader must refuse each
// with the message that names the fault.
TEST(MdxRead, RejectsCorruptFiles) {
  const std::vector<uint8_t> valid = mdx_fixture_bytes(small_model());
  ASSERT_EQ(valid.size(), 480u);  // header 92, skins 128, triangles 36, frames 120, commands 104
  ASSERT_TRUE(read_bytes(valid));
  // Marks a case that is patched from the start of the file rather than inside a section.
  constexpr size_t HEADER = SIZE_MAX;
  // Sample traces: a vertex count of 3 still fits the 60-byte frames (40 + 12), but the fan at
  // word 11 uses vertex 3; a count of 27 words at offset 376 ends at 484, past 480; a commands
  // offset of 480 still leaves a valid frame span from 256, but the 26 words then fall outside the
  // file. The first failed check decides the message.
  const struct {
    size_t section;  // header field holding the section's offset, or HEADER
    size_t at;       // byte offset within it
    int width;       // bytes written (little-endian)
    int64_t value;
    const char* expected;
  } cases[] = {
      {HEADER, L::IDENT_OFS, 4, 0x32504449, "ident \"IDP2\" is not \"IDPX\""},
      {HEADER, L::FRAME_SIZE, 4, 12, "frame size 12 is smaller than 40 + 4 x 5 vertices"},
      {HEADER, L::FRAME_SIZE, 4, 59, "frame size 59 is smaller than 40 + 4 x 5 vertices"},
      {HEADER, L::FRAME_SIZE, 4, -60, "frame size -60 is smaller than 40 + 4 x 5 vertices"},
      {HEADER, L::FRAME_SIZE, 4, 8324, "frame size 8324 is larger than 8320 bytes"},
      {HEADER, L::NUM_VERTS, 4, -1, "2 frames of a negative number of vertices (-1)"},
      {HEADER, L::NUM_VERTS, 4, 3000, "frame size 60 is smaller than 40 + 4 x 3000 vertices"},
      {HEADER, L::NUM_VERTS, 4, 3, "GL command at word 11 uses vertex 3, but the model has 3 vertices"},
      {HEADER, L::NUM_GLCMDS, 4, -1, "negative GL command count -1"},
      {HEADER, L::NUM_GLCMDS, 4, 25, "GL command list of 25 words has no terminating 0"},
      {HEADER, L::NUM_GLCMDS, 4, 20, "GL command at word 11 (-4 vertices) runs past the 20 words of the list"},
      {HEADER, L::NUM_GLCMDS, 4, 27, "GL commands (27 x 4 bytes at offset 376) lie outside the file of 480 bytes"},
      {HEADER, L::NUM_SKINS, 4, 0x7fffffff,
       "skin names (2147483647 x 64 bytes at offset 92) lie outside the file of 480 bytes"},
      {HEADER, L::NUM_TRIS, 4, 0x10000000,
       "triangles (268435456 x 12 bytes at offset 220) lie outside the file of 480 bytes"},
      {HEADER, L::NUM_FRAMES, 4, 4, "frames (4 x 60 bytes at offset 256) lie outside the file of 480 bytes"},
      {HEADER, L::OFS_SKINS, 4, -4, "skin names at negative offset -4"},
      {HEADER, L::OFS_SKINS, 4, 400, "skin names (2 x 64 bytes at offset 400) lie outside the file of 480 bytes"},
      {HEADER, L::OFS_TRIS, 4, 481, "triangles (3 x 12 bytes at offset 481) lie outside the file of 480 bytes"},
      {HEADER, L::OFS_FRAMES, 4, -2147483647 - 1, "frames at negative offset -2147483648"},
      {HEADER, L::OFS_FRAMES, 4, 400, "frames (2 x 60 bytes at offset 400) lie outside the file of 480 bytes"},
      {HEADER, L::OFS_GLCMDS, 4, 0x7fffffff,
       "frame section up to the GL commands at offset 2147483647 runs past the end of the file (480 bytes)"},
      {HEADER, L::OFS_GLCMDS, 4, 481,
       "frame section up to the GL commands at offset 481 runs past the end of the file (480 bytes)"},
      {HEADER, L::OFS_GLCMDS, 4, 480, "GL commands (26 x 4 bytes at offset 480) lie outside the file of 480 bytes"},
      {L::OFS_GLCMDS, 4 * (11 + 2 + 3 * 3 + 2), 4, 5,
       "GL command at word 11 uses vertex 5, but the model has 5 vertices"},
      {L::OFS_GLCMDS, 4 * 4, 4, -7, "GL command at word 0 uses vertex -7, but the model has 5 vertices"},
      {L::OFS_GLCMDS, 0, 4, 0x7fffffff,
       "GL command at word 0 (2147483647 vertices) runs past the 26 words of the list"},
      {L::OFS_GLCMDS, 0, 4, -2147483647 - 1,
       "GL command at word 0 (-2147483648 vertices) runs past the 26 words of the list"},
      {L::OFS_GLCMDS, 4 * 11, 4, 5, "GL command at word 11 (5 vertices) runs past the 26 words of the list"},
      {L::OFS_GLCMDS, 4 * 25, 4, 1, "GL command at word 25 (1 vertices) runs past the 26 words of the list"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = valid;
    // For a section case the target is that section's offset, read from the unpatched header, plus
    // the case's byte offset; word 24 is the vertex index of the fan's fourth corner.
    const size_t at = (c.section == HEADER ? 0 : size_t(field(valid, c.section))) + c.at;
    // Writes the value little-endian one byte at a time; going through uint64_t gives negatives
    // their two's-complement bytes, so -4 becomes FC FF FF FF.
    for (int i = 0; i < c.width; ++i) bytes[at + size_t(i)] = uint8_t(uint64_t(c.value) >> (8 * i));
    std::string error;
    EXPECT_FALSE(read_bytes(bytes, &error)) << c.expected;
    EXPECT_EQ(error, c.expected);
    // A read that keeps only the frames' names refuses the same files alike.
    std::string names_error;
    // The names-only read must run every check the full read runs, so a bad file cannot pass when
    // shapes are skipped.
    EXPECT_FALSE(mdx_read_model_from_bytes(bytes.data(), bytes.size(), &names_error, mdx_frames_kept::names));
    EXPECT_EQ(names_error, c.expected);
  }
}

// Keeping only the frames' names drops the vertices and the frame bytes and
// nothing else the reports show.
TEST(MdxRead, NamesOnlyReadKeepsEverythingButTheShapes) {
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(small_model());
  mdx_model_ptr full = read_bytes(bytes);
  mdx_model_ptr names(mdx_read_model_from_bytes(bytes.data(), bytes.size(), nullptr, mdx_frames_kept::names));
  ASSERT_TRUE(full && names);
  // The header is kept byte for byte either way.
  EXPECT_EQ(std::memcmp(&full->header, &names->header, sizeof full->header), 0);
  ASSERT_EQ(names->frames.size(), full->frames.size());
  for (size_t i = 0; i < names->frames.size(); ++i) {
    EXPECT_STREQ(names->frames[i].name, full->frames[i].name);
    EXPECT_TRUE(names->frames[i].verts.empty());
  }
  EXPECT_TRUE(names->frame_bytes.empty());
  EXPECT_EQ(names->glcmds, full->glcmds);
  EXPECT_EQ(names->triangles.size(), full->triangles.size());
  EXPECT_EQ(names->skins, full->skins);
  // Dropping the vertices must not drop warnings such as the normal-index one.
  EXPECT_EQ(names->warnings, full->warnings);
}

// Words after the terminating 0 are kept but never walked.
TEST(MdxRead, WordsAfterTheEndOfTheListAreKept) {
  mdx_fixture_t fx = small_model();
  // The commands now sit straight before the frames, so growing the list by one word takes in the
  // first word of frame 0.
  fx.order = {mdx_section::skins, mdx_section::tris, mdx_section::glcmds, mdx_section::frames};
  std::vector<uint8_t> bytes = mdx_fixture_bytes(fx);
  // Let the list claim the first word of the frames, a scale of 1.0f.
  mdx_fixture_patch_i32(bytes, L::NUM_GLCMDS, 27);
  std::string error;
  // The read still succeeds because the walk stops at the 0 at word 25 and never decodes word 26.
  mdx_model_ptr m = read_bytes(bytes, &error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->glcmds.size(), 27u);
  EXPECT_EQ(mdx_word_float(m->glcmds[26]), 1.0f);
}

// The fuzzer starts from these: the sound ones must read, the broken ones not.
TEST(MdxRead, FuzzSeedsReadAsNamed) {
  const std::string dir = test_temp_dir("mdx_seeds");
  ASSERT_TRUE(mdx_write_fuzz_seeds(dir));
  // The sound seeds cover both section orders, a model without frames and an empty one.
  for (const char* name :
       {"box.mdx", "box-shuffled.mdx", "no-frames.mdx", "empty.mdx", "kingpin-hd.mdx", "kingpin-cut.mdx"}) {
    std::string error;
    mdx_model_ptr m(mdx_read_model((dir + "/" + name).c_str(), &error));
    EXPECT_TRUE(m) << name << ": " << error;
  }
  for (const char* name : {"bad-frame-size.mdx", "bad-num-verts.mdx", "bad-glcmd-count.mdx",
                           "bad-ofs-frames.mdx", "idp2.mdx"})
    EXPECT_FALSE(mdx_model_ptr(mdx_read_model((dir + "/" + name).c_str()))) << name;
}

// A normal index past the 162 of the table (one real writer rounds to 162
// and 163) points the normal straight up; the model loads and says so.
TEST(MdxRead, NormalIndicesPastTheTablePointUp) {
  mdx_fixture_t fx = small_model();
  // 162 is the first index past the table; 255 is the largest a byte can hold.
  fx.frames[0].verts[3][3] = 162;
  fx.frames[1].verts[0][3] = 255;
  std::string error;
  const mdx_model_ptr m = read_bytes(mdx_fixture_bytes(fx), &error);
  ASSERT_TRUE(m) << error;
  for (const mdx_vertex_t* v : {&m->frames[0].verts[3], &m->frames[1].verts[0]}) {
    EXPECT_EQ(v->normal[0], 0.0f);
    EXPECT_EQ(v->normal[1], 0.0f);
    EXPECT_EQ(v->normal[2], 1.0f);
  }
  // Index 161 still reads from the table, so only indices above it are replaced.
  EXPECT_EQ(m->frames[0].verts[2].normal[0], mdx_normal_table[161][0]);  // 161 is still the table's
  // Both bad indices are counted in a single warning rather than one warning each.
  EXPECT_EQ(m->warnings, std::vector<std::string>{"2 vertex normals name an index above 161 and point straight up instead"});
}
