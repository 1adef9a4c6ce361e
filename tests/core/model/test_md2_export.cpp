// SPDX-License-Identifier: GPL-3.0-or-later
// MD2 export: cutting the MDX command list, the file's layout, refusals of
// models that cannot be written faithfully, and failed writes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures/mdx_writer.h"
#include "io/byte_reader.h"
#include "model/md2.h"
#include "testing.h"

namespace fs = std::filesystem;

namespace {

// Reads the float nearest to v as its raw bit pattern, so that expected command words, which hold
// floats in int32 slots, compare bit for bit. For example, fw(0.5) is the bits of 0.5f.
int32_t fw(double v) { return std::bit_cast<int32_t>(float(v)); }

// Corner i gets s = i / 16, t = i / 32 and the given vertex, so corner 4 has s 0.25 and t 0.125.
// Setting fan makes make_model write a negative count.
mdx_fixture_cmd strip(std::vector<int32_t> verts, bool fan = false) {
  mdx_fixture_cmd c;
  c.fan = fan;
  for (size_t i = 0; i < verts.size(); ++i) c.corners.push_back({float(i) / 16, float(i) / 32, verts[i]});
  return c;
}

// An in-memory model as the MDX reader would give it.
mdx_model_t make_model(const std::vector<mdx_fixture_cmd>& cmds, int num_verts = 16, int num_frames = 0,
                       int num_skins = 0) {
  mdx_model_t m;
  std::memcpy(m.header.ident, "IDPX", 4);
  m.header.version = 4;
  m.header.skin_width = 256;
  m.header.skin_height = 128;
  m.header.num_verts = num_verts;
  // Each frame is 40 bytes plus 4 per vertex, so the default 16 vertices give 104 bytes a frame.
  m.header.frame_size = 40 + 4 * num_verts;
  m.header.num_frames = num_frames;
  m.header.num_skins = num_skins;
  for (int i = 0; i < num_skins; ++i) {
    mdx_skin_name_t name{};
    std::snprintf(name.data(), name.size(), "models/skin_%d.tga", i);
    m.skins.push_back(name);
  }
  // The bytes follow the pattern i * 7 + 3, cut to a byte, so a frame section that is shifted or
  // reordered on export fails the byte-for-byte comparison.
  for (int i = 0; i < num_frames * m.header.frame_size; ++i) m.frame_bytes.push_back(uint8_t(i * 7 + 3));
  for (const mdx_fixture_cmd& c : cmds) {
    const int32_t n = int32_t(c.corners.size());
    // Each MDX command is a count word, negative for a fan, then a zero word, then three words per
    // corner: s and t as float bits, then the vertex. A command of n corners therefore takes 2 +
    // 3n words.
    m.glcmds.push_back(c.fan ? -n : n);
    m.glcmds.push_back(0);
    for (const mdx_fixture_corner& k : c.corners) {
      m.glcmds.push_back(std::bit_cast<int32_t>(k.s));
      m.glcmds.push_back(std::bit_cast<int32_t>(k.t));
      m.glcmds.push_back(k.vertex);
    }
  }
  // The terminating zero is counted in num_glcmds, so one strip of 3 gives 2 + 9 + 1 = 12 words.
  m.glcmds.push_back(0);
  m.header.num_glcmds = int32_t(m.glcmds.size());
  return m;
}

// The file read back through its own offsets.
struct Md2File {
  // The 17 header words, in file order, indexed by the enum below.
  int32_t h[17] = {};
  std::vector<uint8_t> skins, frames;
  std::vector<md2_st_t> st;
  std::vector<md2_triangle_t> tris;
  std::vector<int32_t> cmds;
};
// H_OFS_END is the offset just past the last section, which export_model checks against the file's
// length.
enum { H_IDENT, H_VERSION, H_SKIN_W, H_SKIN_H, H_FRAME_SIZE, H_NUM_SKINS, H_NUM_VERTS, H_NUM_ST, H_NUM_TRIS,
       H_NUM_GLCMDS, H_NUM_FRAMES, H_OFS_SKINS, H_OFS_ST, H_OFS_TRIS, H_OFS_FRAMES, H_OFS_GLCMDS, H_OFS_END };

// Each section is found by seeking to its own header offset rather than by assuming the sections
// sit next to each other, so a wrong offset shows up as wrong contents. EXPECT rather than ASSERT
// lets a broken file still be returned as far as it was read.
Md2File parse(const std::vector<uint8_t>& bytes) {
  Md2File f;
  ByteReader r(bytes.data(), bytes.size());
  for (int32_t& v : f.h) EXPECT_TRUE(r.i32(v));
  // Each skin name takes a fixed 64 bytes.
  f.skins.resize(size_t(64 * f.h[H_NUM_SKINS]));
  EXPECT_TRUE(r.seek(size_t(f.h[H_OFS_SKINS])) && r.bytes(f.skins.data(), f.skins.size()));
  EXPECT_TRUE(r.seek(size_t(f.h[H_OFS_ST])));
  f.st.resize(size_t(f.h[H_NUM_ST]));
  for (md2_st_t& p : f.st) EXPECT_TRUE(r.i16(p.s) && r.i16(p.t));
  EXPECT_TRUE(r.seek(size_t(f.h[H_OFS_TRIS])));
  f.tris.resize(size_t(f.h[H_NUM_TRIS]));
  for (md2_triangle_t& t : f.tris)
    for (int16_t* p : {&t.index_xyz[0], &t.index_xyz[1], &t.index_xyz[2], &t.index_st[0], &t.index_st[1], &t.index_st[2]})
      EXPECT_TRUE(r.i16(*p));
  // The header has a frame count but the frame size is not used here: the frame section is
  // whatever lies between the frames offset and the command offset, so extra or missing bytes
  // break the comparison with the model's frame bytes.
  f.frames.resize(size_t(f.h[H_OFS_GLCMDS] - f.h[H_OFS_FRAMES]));
  EXPECT_TRUE(r.seek(size_t(f.h[H_OFS_FRAMES])) && r.bytes(f.frames.data(), f.frames.size()));
  f.cmds.resize(size_t(f.h[H_NUM_GLCMDS]));
  EXPECT_TRUE(r.seek(size_t(f.h[H_OFS_GLCMDS])));
  for (int32_t& w : f.cmds) EXPECT_TRUE(r.i32(w));
  return f;
}

// Encodes in memory, reads the result back and checks that the end offset equals the byte count,
// so every caller also tests the header's total size.
Md2File export_model(const mdx_model_t& m) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(md2_encode_model(&m, bytes, &error)) << error;
  Md2File f = parse(bytes);
  EXPECT_EQ(size_t(f.h[H_OFS_END]), bytes.size());
  return f;
}

using Tri = std::array<int, 6>;  // vertex indices, then texture-coordinate indices
// Flattens the triangles into plain arrays so whole lists compare with == and print readably on
// failure.
std::vector<Tri> tris_of(const std::vector<md2_triangle_t>& tris) {
  std::vector<Tri> out;
  for (const md2_triangle_t& t : tris)
    out.push_back({t.index_xyz[0], t.index_xyz[1], t.index_xyz[2], t.index_st[0], t.index_st[1], t.index_st[2]});
  return out;
}

}  // namespace

TEST(Md2Export, CutsCommandsIntoTriangles) {
  // num_st counts one texture coordinate per corner of each command that is kept. In "strip of 4"
  // the second triangle is turned round to 10, 9, 8, and its texture indices follow its corners.
  // In "fan of 5" every triangle keeps corner 1. A vertex shared between commands still gets new
  // texture indices, 3 to 5. Commands under 3 corners add no texture coordinates.
  struct Case {
    const char* what;
    std::vector<mdx_fixture_cmd> cmds;
    size_t num_st;
    std::vector<Tri> tris;
  } cases[] = {
      {"strip of 4", {strip({7, 8, 9, 10})}, 4, {{7, 8, 9, 0, 1, 2}, {10, 9, 8, 3, 2, 1}}},
      {"fan of 5", {strip({1, 2, 3, 4, 5}, true)}, 5, {{1, 2, 3, 0, 1, 2}, {1, 3, 4, 0, 2, 3}, {1, 4, 5, 0, 3, 4}}},
      {"shared vertex, own coordinates", {strip({0, 1, 2}), strip({2, 3, 4}, true)}, 6,
       {{0, 1, 2, 0, 1, 2}, {2, 3, 4, 3, 4, 5}}},
      {"commands under 3 vertices are skipped", {strip({1, 2}), strip({3}, true), strip({4, 5, 6})}, 3,
       {{4, 5, 6, 0, 1, 2}}},
      {"empty list", {}, 0, {}},
  };
  for (const Case& c : cases) {
    mdx_model_t m = make_model(c.cmds);
    std::vector<md2_st_t> st;
    std::vector<md2_triangle_t> tris;
    std::string error;
    ASSERT_TRUE(md2_cut_glcmds(&m, st, tris, &error)) << c.what << ": " << error;
    EXPECT_EQ(st.size(), c.num_st) << c.what;
    EXPECT_EQ(tris_of(tris), c.tris) << c.what;
  }
}

TEST(Md2Export, CoordinatesTruncatedToPixelsAndRebuiltAtTheirCentres) {
  struct Case {
    // s is scaled by the skin size and cut toward zero, not floored. So 0.999 on 100 gives 99,
    // -0.999 gives -99, and 1.5 on 256 gives 384, past the skin but still kept.
    float s;
    int32_t width;
    int16_t pixel;
  } cases[] = {
      {0.5f, 256, 128}, {0.999f, 100, 99}, {-0.999f, 100, -99}, {1.5f, 256, 384},
      {0.29f, 100, 29},  // single precision: 0.29f * 100 rounds to 29 before truncating
  };
  for (const Case& c : cases) {
    mdx_fixture_cmd cmd;
    for (int i = 0; i < 3; ++i) cmd.corners.push_back({c.s, c.s, i});
    mdx_model_t m = make_model({cmd});
    m.header.skin_width = m.header.skin_height = c.width;
    Md2File f = export_model(m);
    ASSERT_EQ(f.st.size(), 3u);
    EXPECT_EQ(f.st[0].s, c.pixel) << c.s << " on " << c.width;
    EXPECT_EQ(f.st[0].t, c.pixel) << c.s << " on " << c.width;
    ASSERT_EQ(f.cmds.size(), 11u);
    // One triangle comes back as a fan of 3 in 11 words: the count, three words per corner and the
    // terminator. There is no zero word after the count, unlike in MDX. Word 1 is the first
    // corner's s at the pixel centre, for example (128 + 0.5) / 256.
    EXPECT_EQ(f.cmds[1], fw((c.pixel + 0.5) / c.width)) << c.s << " on " << c.width;
  }
}

TEST(Md2Export, HeaderAndSectionsFollowEachOther) {
  // A strip of 4 and a fan of 5, with 12 vertices, 3 frames and 2 skins.
  mdx_model_t m = make_model({strip({7, 8, 9, 10}), strip({1, 2, 3, 4, 5}, true)}, 12, 3, 2);
  Md2File f = export_model(m);
  // 3 frames of 40 + 48 = 88 bytes each, so 264 bytes.
  const int32_t frame_bytes = 3 * (40 + 4 * 12);
  // num_st is 9 (4 + 5 corners) and num_tris is 5 (2 + 3). The offsets add the 68-byte header (17
  // words), 2 skins of 64 bytes, 9 coordinates of 4 bytes, 5 triangles of 12 bytes, the frames,
  // and 4 bytes per command word.
  const int32_t want[17] = {0x32504449, 8, 256, 128, 40 + 4 * 12, 2, 12, 9, 5, f.h[H_NUM_GLCMDS], 3,
                            68, 68 + 128, 68 + 128 + 36, 68 + 128 + 36 + 60, 68 + 128 + 36 + 60 + frame_bytes,
                            68 + 128 + 36 + 60 + frame_bytes + 4 * f.h[H_NUM_GLCMDS]};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(f.h[i], want[i]) << "header field " << i;
  EXPECT_EQ(std::memcmp(f.skins.data(), m.skins[0].data(), 64), 0);
  EXPECT_EQ(std::memcmp(f.skins.data() + 64, m.skins[1].data(), 64), 0);
  EXPECT_EQ(f.frames, m.frame_bytes);
  // Texture coordinates: one per entry, in list order; entry i of the strip
  // has s = i / 16 of 256 pixels, t = i / 32 of 128.
  for (int i = 0; i < 9; ++i) {
    // e is the corner's place within its own command: entries 0 to 3 are the strip and 4 to 8 the
    // fan. So s = e / 16 of 256 = 16e and t = e / 32 of 128 = 4e.
    const int e = i < 4 ? i : i - 4;
    EXPECT_EQ(f.st[size_t(i)].s, 16 * e) << i;
    EXPECT_EQ(f.st[size_t(i)].t, 4 * e) << i;
  }
  EXPECT_EQ(tris_of(f.tris), (std::vector<Tri>{{7, 8, 9, 0, 1, 2}, {10, 9, 8, 3, 2, 1}, {1, 2, 3, 4, 5, 6},
                                               {1, 3, 4, 4, 6, 7}, {1, 4, 5, 4, 7, 8}}));
  std::vector<int32_t> cmds;
  // The command list in the file must be exactly what the builder makes from the file's own
  // triangles and coordinates.
  md2_build_glcmds(f.tris.data(), int(f.tris.size()), f.st.data(), 256, 128, cmds);
  EXPECT_EQ(f.cmds, cmds);
  // The strip comes back as the fan of 4 found first, the fan as itself.
  EXPECT_EQ(f.cmds[0], -4);
  EXPECT_EQ(f.cmds[13], -5);
}

TEST(Md2Export, ModelsWithoutFramesSkinsOrCommands) {
  // With no skins the texture coordinates start right after the 68-byte header. With no frames the
  // command offset equals the frames offset.
  Md2File f = export_model(make_model({strip({0, 1, 2})}));
  EXPECT_EQ(f.h[H_NUM_SKINS], 0);
  EXPECT_EQ(f.h[H_OFS_ST], 68);
  EXPECT_EQ(f.h[H_NUM_FRAMES], 0);
  EXPECT_EQ(f.h[H_OFS_GLCMDS], f.h[H_OFS_FRAMES]);
  EXPECT_EQ(f.cmds.size(), 11u);

  // With no commands, whether or not the input keeps its terminating zero, the output still holds
  // a single zero word, has no coordinates or triangles, and the triangle offset equals the
  // coordinate offset.
  for (bool with_terminator : {true, false}) {
    mdx_model_t m = make_model({}, 4, 1, 1);
    if (!with_terminator) m.glcmds.clear();
    f = export_model(m);
    EXPECT_EQ(f.h[H_NUM_ST], 0);
    EXPECT_EQ(f.h[H_NUM_TRIS], 0);
    EXPECT_EQ(f.h[H_NUM_GLCMDS], 1);
    EXPECT_EQ(f.cmds, std::vector<int32_t>{0});
    EXPECT_EQ(f.h[H_OFS_TRIS], f.h[H_OFS_ST]);
  }
}

TEST(Md2Export, RefusesWhatItCannotWriteFaithfully) {
  struct Case {
    const char* what;
    // Each mutation starts from one strip of 3 over 4 vertices, with 2 frames and 1 skin. Word 0
    // is the count, word 1 the zero, and the corners sit in words 2 to 4, 5 to 7 and 8 to 10.
    void (*mutate)(mdx_model_t&);
    const char* error;
  } cases[] = {
      {"command past the end", [](mdx_model_t& m) { m.glcmds.resize(m.glcmds.size() - 2); },
       "GL command at word 0 (3 vertices) runs past the end of the list"},
      {"count word alone", [](mdx_model_t& m) { m.glcmds = {-3}; },
       "GL command at word 0 (-3 vertices) runs past the end of the list"},
      {"huge count", [](mdx_model_t& m) { m.glcmds[0] = INT32_MIN; },
       "GL command at word 0 (-2147483648 vertices) runs past the end of the list"},
      {"vertex beyond the model", [](mdx_model_t& m) { m.glcmds[2 + 3 * 2 + 2] = 4; },
       "vertex index 4 at word 10 outside 0..3"},
      {"negative vertex", [](mdx_model_t& m) { m.glcmds[4] = -1; }, "vertex index -1 at word 4 outside 0..3"},
      {"vertex beyond 16 bits",
       [](mdx_model_t& m) {
         // 40000 vertices let 32768 pass the model's own range, so the 16-bit limit is what stops
         // it. The error reports the smaller bound.
         m.header.num_verts = 40000;
         m.glcmds[4] = 32768;
       },
       "vertex index 32768 at word 4 outside 0..32767"},
      {"coordinate beyond 16 bits", [](mdx_model_t& m) { m.glcmds[2] = std::bit_cast<int32_t>(128.0f); },
       "texture coordinate (128, 0) at word 2 does not fit 16 bits on a 256 x 128 skin"},
      {"NaN coordinate", [](mdx_model_t& m) { m.glcmds[3] = std::bit_cast<int32_t>(std::nanf("")); },
       "texture coordinate (0, nan) at word 2 does not fit 16 bits on a 256 x 128 skin"},
      {"skin count", [](mdx_model_t& m) { m.header.num_skins = 3; },
       "the model has 1 skin names but its header counts 3"},
      {"short frames", [](mdx_model_t& m) { m.frame_bytes.pop_back(); },
       "the frame section (111 bytes) is shorter than 2 frames of 56 bytes"},
  };
  // Every refusal must return false, give the exact message and leave the output empty.
  for (const Case& c : cases) {
    mdx_model_t m = make_model({strip({0, 1, 2})}, 4, 2, 1);
    c.mutate(m);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(md2_encode_model(&m, bytes, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_TRUE(bytes.empty()) << c.what;
  }

  // More texture coordinates than 16-bit indices reach.
  std::vector<mdx_fixture_cmd> cmds(32768 / 128 + 1, strip(std::vector<int32_t>(128, 0)));
  mdx_model_t big = make_model(cmds);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(md2_encode_model(&big, bytes, &error));
  EXPECT_EQ(error, "more than 32768 texture coordinates");
  cmds.pop_back();
  big = make_model(cmds);
  EXPECT_TRUE(md2_encode_model(&big, bytes, &error)) << error;
}

TEST(Md2Export, StatsCountTheRebuiltCommands) {
  // A strip of 6 stays a strip; the fan of 5 stays a fan; a lone triangle is a fan of 3.
  mdx_model_t m = make_model({strip({0, 1, 2, 3, 4, 5}), strip({6, 7, 8, 9, 10}, true), strip({11, 12, 13})});
  std::vector<uint8_t> bytes;
  md2_stats_t s;
  // A null error pointer is accepted when stats are wanted.
  ASSERT_TRUE(md2_encode_model(&m, bytes, nullptr, &s));
  EXPECT_EQ(s.num_st, 14);
  EXPECT_EQ(s.num_tris, 8);
  EXPECT_EQ(s.num_strips, 1);
  EXPECT_EQ(s.num_fans, 2);
  // Three count words, three words for each of the 14 corners, and the terminator make 46 words.
  EXPECT_EQ(s.num_glcmds, 3 + 3 * 14 + 1);
}

// ---- Writing the file ----

// A new file is made as the user's umask asks (the Windows tool's fixed 0600
// only carried over its "read and write" flag).
TEST(Md2Write, WritesTheEncodedBytesWithTheUsersMode) {
  const std::string dir = test_temp_dir("md2-write");
  const std::string path = dir + "/out.md2";
  mdx_model_t m = make_model({strip({0, 1, 2, 3}), strip({4, 5, 6}, true)}, 8, 2, 1);
  std::string error;
  // The umask is changed only around the write and put back at once. With umask 027 the expected
  // mode is 0666 without 027, which is 0640.
  const mode_t umask_was = ::umask(027);
  // md2_write_model returns 1 on success and 0 on failure.
  const int written = md2_write_model(path.c_str(), &m, &error);
  ::umask(umask_was);
  ASSERT_EQ(written, 1) << error;
  std::vector<uint8_t> first = test_read_file(path), encoded;
  ASSERT_TRUE(md2_encode_model(&m, encoded));
  EXPECT_EQ(first, encoded);
  EXPECT_EQ(size_t(parse(first).h[H_OFS_END]), first.size());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A second export of the same model gives the same bytes, and leaves no
  // temporary file behind.
  ASSERT_EQ(md2_write_model(path.c_str(), &m, &error), 1) << error;
  EXPECT_EQ(test_read_file(path), first);
  // Only out.md2 is left in the folder, so the rewrite leaves no extra file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(Md2Write, FailedWritesReportFailureAndLeaveNoFile) {
  const std::string dir = test_temp_dir("md2-write-fail");
  mdx_model_t m = make_model({strip({0, 1, 2, 3})}, 4, 1);
  std::string error;

  // The error text is the system's message for the failed call.
  EXPECT_EQ(md2_write_model((dir + "/missing/out.md2").c_str(), &m, &error), 0);
  EXPECT_EQ(error, "No such file or directory");

  // A folder without write permission. Root writes anywhere, so then the
  // export runs in a child that has dropped to an unprivileged user.
  const std::string locked = dir + "/locked";
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  const std::string target = locked + "/out.md2";
  // Here success means the write was refused with "Permission denied". error is captured by
  // reference, so the message is visible after the call.
  auto write_locked = [&]() -> bool {
    return md2_write_model(target.c_str(), &m, &error) == 0 &&
           error == "Permission denied";
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(write_locked()) << error;
  } else {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group must be set before the user, since an unprivileged process can no longer change
    // its group. The result goes back through the exit status, and _exit skips the test
    // framework's teardown in the child.
    if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && write_locked() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::chmod(locked.c_str(), 0700);
  // Write permission is restored first so the check can look in the folder; nothing may have been
  // left there.
  EXPECT_TRUE(fs::is_empty(locked));

  // A full disk, as a file size limit: the old file stays as it was.
  const std::string path = dir + "/full.md2";
  // A 3-byte file stands for an earlier export that a failed write must not damage.
  test_write_file(path, {1, 2, 3});
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored, so going past the size limit makes the write fail with "File too large"
  // instead of ending the test process.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // 64 bytes is less than the 68-byte header alone, so the write cannot complete.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = md2_write_model(path.c_str(), &m, &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(test_read_file(path), (std::vector<uint8_t>{1, 2, 3}));
  // Only the old file and the locked folder may remain: no partial output from any of the three
  // failures.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path().filename() == "full.md2" || e.path().filename() == "locked") << e.path();
}
