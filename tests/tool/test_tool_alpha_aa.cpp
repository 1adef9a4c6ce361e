// SPDX-License-Identifier: GPL-3.0-or-later
// --transparent and --aa on render's pictures, read back by ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "image/tga.h"
#include "testing.h"

namespace {

// The scene draws flat, unlit colour 1,0.5,0 on a 64x48 picture; the tests below read it back as
// 255,128,0.
const char* const SCENE = "--size 64x48 --no-light --mode flat --shade-color 1,0.5,0";

class AlphaAndSamples : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_temp_dir("tool-alpha-aa");
    demo = std::string(ORVANE_DEMO_DIR) + "/demo.mdx";
  }
  // The scene options come before the test's own arguments on the command line.
  test_run_t render(const std::string& out, const std::string& args) {
    return test_run(dir, ORVANE_TOOL " render " + demo + " " + out + " " + SCENE + " " + args);
  }
  // The picture as ImageMagick reads it: 8-bit RGBA, rows top first.
  std::vector<uint8_t> rgba(const std::string& path) {
    // Every call writes to this same raw file, so each read replaces the last.
    const std::string raw = dir + "/read.rgba";
    test_run_t r = test_run(dir, "convert '" + path + "' -depth 8 'rgba:" + raw + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    return test_read_file(raw);
  }
  // Each call renders to the same p.tga, so a later call overwrites an earlier picture.
  std::unique_ptr<image_t> tga(const std::string& args) {
    const std::string out = dir + "/p.tga";
    test_run_t r = render(out, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return std::unique_ptr<image_t>(tga_read_image(out.c_str()));
  }
  std::string dir, demo;
};

// Pixels neither the black background nor the model's orange.
int between_colours(const image_t& img) {
  int n = 0;
  // Pixels are 3 bytes, RGB. The i + 2 bound keeps a trailing partial pixel out of the count.
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) {
    const uint8_t* p = &img.pixels[i];
    n += !(p[0] == 0 && p[1] == 0 && p[2] == 0) && !(p[0] == 255 && p[1] == 128 && p[2] == 0);
  }
  return n;
}

TEST_F(AlphaAndSamples, TransparentPngHasAClearBackgroundAndAnOpaqueModel) {
  const std::string png = dir + "/t.png";
  test_run_t r = render(png, "--transparent");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> px = rgba(png);
  // The size is 64 * 48 * 4 = 12288 bytes, one RGBA quadruple per pixel.
  ASSERT_EQ(px.size(), 64u * 48u * 4u);
  // For example, at(63, 47) points at (47 * 64 + 63) * 4 = 12284, the last pixel.
  auto at = [&](int x, int y) { return &px[(size_t(y) * 64 + x) * 4]; };
  for (const auto& corner : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}}) EXPECT_EQ(at(corner.first, corner.second)[3], 0);
  // The model is opaque in its own colour.
  const uint8_t* model = nullptr;
  // This finds the first pixel in row order with any alpha at all.
  for (int i = 0; i < 64 * 48 && !model; ++i)
    if (px[size_t(i) * 4 + 3]) model = &px[size_t(i) * 4];
  ASSERT_TRUE(model);
  EXPECT_EQ(model[3], 255);
  EXPECT_EQ(model[0], 255);
  EXPECT_EQ(model[1], 128);
  // The colours where opaque are those of the plain picture.
  auto plain = tga("");
  ASSERT_TRUE(plain);
  int opaque = 0;
  for (int i = 0; i < 64 * 48; ++i) {
    // Only fully opaque pixels are compared; part-covered edges may blend. Only the red byte is
    // checked, against the TGA's 3-byte stride.
    if (px[size_t(i) * 4 + 3] != 255) continue;
    ++opaque;
    EXPECT_EQ(px[size_t(i) * 4], plain->pixels[size_t(i) * 3]) << i;
  }
  EXPECT_GT(opaque, 100);
}

TEST_F(AlphaAndSamples, FourSamplesShadeTheEdgesAndOneIsTodaysPicture) {
  auto today = tga("");
  auto one = tga("--aa 1");
  auto four = tga("--aa 4");
  ASSERT_TRUE(today && one && four);
  // With one sample, every byte matches a render without the option.
  EXPECT_EQ(one->pixels, today->pixels) << "--aa 1 is the default and draws the same bytes";
  // One sample leaves no pixel between background and model colour; four samples blend the edges.
  EXPECT_EQ(between_colours(*one), 0);
  EXPECT_GT(between_colours(*four), 20) << "edge pixels part covered";
}

TEST_F(AlphaAndSamples, WrongUsage) {
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"render " + dir + "/x.tga --transparent", "--transparent writes PNG only"},
      {"render " + dir + "/x.png --transparent --background-color 1,1,1", "--transparent cannot go with --background"},
      {"render " + dir + "/x.png --transparent --thumbnail", "--thumbnail has its own transparent background"},
      {"render " + dir + "/x.tga --aa 3", "bad value for '--aa': 1, 2, 4 or 8"},
      {"record " + dir + "/x.avi --transparent", "an AVI file keeps no alpha"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The first word is the subcommand. For "render D/x.tga --aa 3" the rest, " D/x.tga --aa 3",
    // is appended after the demo model path.
    const std::string command = c.args.substr(0, c.args.find(' '));
    test_run_t r = test_run(dir, ORVANE_TOOL " " + command + " " + demo + c.args.substr(command.size()));
    // Status 2 marks a usage error, not a failed draw.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The rejected record command must leave no AVI file behind.
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.avi"));
}

}  // namespace
