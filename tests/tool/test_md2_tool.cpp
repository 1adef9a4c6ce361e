// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool md2, run as a process: the export of the window's "Save as
// MD2", its figures, and its failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/mdx_writer.h"
#include "model/md2.h"
#include "testing.h"

namespace {

using ToolRun = test_run_t;

// Builds one command string, so callers wrap each path in single quotes themselves.
ToolRun run_md2(const std::string& dir, const std::string& args) {
  return test_run(dir, std::string(ORVANE_TOOL) + " md2 " + args);
}

// A strip of 6, a fan of 5 and a lone triangle, with two frames and a skin.
mdx_fixture_t fixture() {
  mdx_fixture_t m;
  m.skin_width = 128, m.skin_height = 64;
  m.skins = {"models/test/skin.tga"};
  std::vector<std::array<float, 3>> points;
  // Fourteen points, one for each vertex index from 0 to 13 that the commands use; i % 3 and i % 5
  // keep the points from lying on one line.
  for (int i = 0; i < 14; ++i) points.push_back({float(i), float(i % 3), float(i % 5)});
  m.frames = {mdx_fixture_frame_from_points("stand1", points), mdx_fixture_frame_from_points("stand2", points)};
  auto cmd = [](bool fan, std::vector<int32_t> verts) {
    mdx_fixture_cmd c;
    c.fan = fan;
    // Each corner's first coordinate is its vertex index over 14, so the 14 corners give 14
    // distinct texture coordinates, the figure --stats reports.
    for (int32_t v : verts) c.corners.push_back({float(v) / 14, 0.25f, v});
    return c;
  };
  // The strip of 6 makes 4 triangles, the fan of 5 makes 3 and the strip of 3 makes 1, which gives
  // the 8 triangles expected below.
  m.cmds = {cmd(false, {0, 1, 2, 3, 4, 5}), cmd(true, {6, 7, 8, 9, 10}), cmd(false, {11, 12, 13})};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  return m;
}

}  // namespace

TEST(ToolMd2, ExportsAsTheWindowDoesAndPrintsItsFigures) {
  const std::string dir = test_temp_dir("tool-md2");
  const std::string in = dir + "/model.mdx";
  ASSERT_TRUE(mdx_fixture_write(in, fixture()));

  // Without --stats a successful export prints nothing on standard output.
  ToolRun r = run_md2(dir, "'" + in + "' '" + dir + "/plain.md2'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  r = run_md2(dir, "--stats '" + in + "' '" + dir + "/out.md2'");
  EXPECT_EQ(r.status, 0) << r.err;
  // These figures describe the commands written to the MD2, not the fixture's own: 1 strip and 2
  // fans, where the fixture has 2 strips and 1 fan.
  EXPECT_EQ(r.out,
            "texture coordinates: 14\ntriangles: 8\nstrips: 1\nfans: 2\nGL command words: 46\n");

  std::string error;
  const mdx_model_ptr model = mdx_read_model(in.c_str(), &error);
  ASSERT_NE(model, nullptr) << error;
  std::vector<uint8_t> want;
  // The reference bytes come from encoding the model in this process, so both tool outputs, with
  // and without --stats, must match them byte for byte.
  EXPECT_TRUE(md2_encode_model(model.get(), want));
  EXPECT_EQ(test_read_file(dir + "/out.md2"), want);
  EXPECT_EQ(test_read_file(dir + "/plain.md2"), want);
}

TEST(ToolMd2, FailuresAndWrongUsage) {
  const std::string dir = test_temp_dir("tool-md2-fail");
  const std::string in = dir + "/model.mdx";
  ASSERT_TRUE(mdx_fixture_write(in, fixture()));
  // Eight bytes are too few to hold a model, although the file has a .mdx name.
  test_write_file(dir + "/not.mdx", {'I', 'D', 'P', '2', 0, 0, 0, 0});

  struct Case {
    std::string args;
    int status;
    std::string err_start;
  } cases[] = {
      {"'" + dir + "/not.mdx' '" + dir + "/a.md2'", 1, "orvane-tool md2: Error reading model: " + dir + "/not.mdx: "},
      {"'" + in + "' '" + dir + "/missing/a.md2'", 1,
       "orvane-tool md2: Error saving model: " + dir + "/missing/a.md2: No such file or directory\n"},
      {"'" + in + "'", 2, "orvane-tool md2: needs a model and an output file\nusage: orvane-tool md2 "},
      {"'" + in + "' a b", 2, "orvane-tool md2: too many arguments\n"},
      {"--frobnicate '" + in + "' '" + dir + "/a.md2'", 2, "orvane-tool md2: unknown option '--frobnicate'\n"},
  };
  for (const Case& c : cases) {
    ToolRun r = run_md2(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    // Only the start of standard error is compared, since reader messages and usage text go on
    // past it.
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // No failing run may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.md2"));

  ToolRun help = run_md2(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, "usage: orvane-tool md2 IN.mdx OUT.md2 [--stats]\n");
}
