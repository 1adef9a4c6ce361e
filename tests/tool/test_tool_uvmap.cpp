// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool uvmap, run as a process: the layout of a model made by hand,
// its options, and its refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "fixtures/layout_fixture.h"
#include "image/picture.h"
#include "image/png.h"
#include "model/mdx.h"
#include "model/skin_layout.h"
#include "testing.h"

namespace {

// Callers wrap each path in single quotes themselves because the arguments are appended to the
// command as one string; the run's exit status and standard error come back in the test_run_t.
test_run_t run_uvmap(const std::string& dir, const std::string& args) {
  return test_run(dir, std::string(ORVANE_TOOL) + " uvmap " + args);
}

// The alpha channel is kept so that a picture drawn over transparency still shows it. If decoding
// fails, a non-fatal failure is recorded with the decoder's message and the empty pointer is
// returned, so callers still ASSERT_TRUE on the result.
image_ptr read_png(const std::string& path) {
  const std::vector<uint8_t> bytes = test_read_file(path);
  std::string error;
  image_ptr img = png_decode_image(bytes.data(), bytes.size(), &error, picture_alpha::keep);
  EXPECT_TRUE(img) << path << ": " << error;
  return img;
}

// Rows are taken as tightly packed, with bpp / 8 bytes per pixel, and a 24-bit picture reports
// alpha 255. For example, in a 32-wide 32-bit picture, pixel (3, 2) starts at byte (2 * 32 + 3) *
// 4 = 268. No bounds are checked.
std::array<int, 4> pixel(const image_t& img, int x, int y) {
  const int depth = img.bpp / 8;
  const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * size_t(depth)];
  return {p[0], p[1], p[2], depth == 4 ? p[3] : 255};
}

// The middle of the first edge of a fixture triangle, at `scale` times the
// header's size: a pixel only its line covers.
std::array<int, 2> edge_pixel(int triangle, int scale = 1) {
  const auto& c = LAYOUT_FIXTURE_CORNERS[triangle];
  // The halving is integer division done before scaling, and scale / 2 then lands in the middle of
  // the scaled block. For example, corner x values 2 and 9 give 11 / 2 = 5, which is 5 at scale 1
  // and 5 * 2 + 1 = 11 at scale 2.
  return {(c[0][0] + c[1][0]) / 2 * scale + scale / 2, (c[0][1] + c[1][1]) / 2 * scale + scale / 2};
}

int alpha_at(const image_t& img, int triangle, int scale = 1) {
  const auto p = edge_pixel(triangle, scale);
  return pixel(img, p[0], p[1])[3];
}

}  // namespace

TEST(ToolUvmap, DrawsTheLinesAsTheOptionsSay) {
  const std::string dir = test_temp_dir("tool-uvmap");
  const std::string model = dir + "/layout.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, layout_fixture_model()));
  struct row {
    const char* options;
    int scale;
    int alpha[2];  // of each triangle's line: 255, SKIN_LAYOUT_FAINT or 0 (not drawn)
  };
  // A scale of 2 goes with --size 64x32, twice the header's 32 x 16, so the same edge pixels are
  // looked up in the doubled picture.
  const row rows[] = {
      {"", 1, {255, SKIN_LAYOUT_FAINT}},
      {"--frame 1", 1, {SKIN_LAYOUT_FAINT, 255}},
      {"--view left", 1, {SKIN_LAYOUT_FAINT, 255}},  // from behind
      {"--hide-object 2", 1, {255, 0}},
      {"--hide-object 1 --hide-object 2", 1, {0, 0}},
      {"--size 64x32", 2, {255, SKIN_LAYOUT_FAINT}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.options);
    const std::string out = dir + "/out.png";
    // With --skin none there is no picture under the lines, which is why the output is expected
    // with an alpha channel.
    const test_run_t run = run_uvmap(dir, "'" + model + "' '" + out + "' --skin none " + r.options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const image_ptr img = read_png(out);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, LAYOUT_FIXTURE_WIDTH * r.scale);
    EXPECT_EQ(img->height, LAYOUT_FIXTURE_HEIGHT * r.scale);
    ASSERT_EQ(img->bpp, 32);  // over transparency
    for (int t = 0; t < 2; ++t) {
      EXPECT_EQ(alpha_at(*img, t, r.scale), r.alpha[t]) << "triangle " << t;
      // Where nothing is drawn the colour carries no meaning, so only the alpha is checked.
      if (r.alpha[t] == 0) continue;
      const auto p = edge_pixel(t, r.scale);
      const float* c = mdx_object_colour(t);
      // Only red and green of the object's colour are compared, each scaled from 0..1 and rounded.
      // For example, 0.5 becomes lround(127.5) = 128.
      EXPECT_EQ(pixel(*img, p[0], p[1])[0], int(std::lround(c[0] * 255)));
      EXPECT_EQ(pixel(*img, p[0], p[1])[1], int(std::lround(c[1] * 255)));
    }
    // Only the edges are drawn, so a point inside the triangle stays fully transparent.
    EXPECT_EQ(pixel(*img, 5 * r.scale, 5 * r.scale)[3], 0);  // inside triangle 0
  }
}

TEST(ToolUvmap, DrawsOverTheSkinTheModelNamesOrTheOneGiven) {
  const std::string dir = test_temp_dir("tool-uvmap-skin");
  const std::string model = dir + "/layout.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, layout_fixture_model()));
  // The model names layout.tga; the lookup also finds it as PNG.
  image_t skin;
  ASSERT_TRUE(skin.create(8, 4, 24));
  // Each pass of the comma expression sets the three bytes of one 24-bit pixel, filling the whole
  // skin with (10, 20, 30).
  for (size_t i = 0; i < skin.pixels.size(); i += 3) skin.pixels[i] = 10, skin.pixels[i + 1] = 20, skin.pixels[i + 2] = 30;
  ASSERT_TRUE(png_write_image((dir + "/layout.png").c_str(), &skin));
  // Only the first channel changes, to 200, so the second run can tell from one channel which skin
  // it drew over.
  for (size_t i = 0; i < skin.pixels.size(); i += 3) skin.pixels[i] = 200;
  ASSERT_TRUE(png_write_image((dir + "/other.png").c_str(), &skin));

  // No --skin is given, so the tool finds the skin itself and names the path it used on standard
  // error.
  test_run_t run = run_uvmap(dir, "'" + model + "' '" + dir + "/found.png'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "orvane-tool uvmap: skin: " + dir + "/layout.png\n");
  image_ptr img = read_png(dir + "/found.png");
  ASSERT_TRUE(img);
  // The skin stretched to the header's 32 x 16, opaque: no alpha kept.
  EXPECT_EQ(img->width, LAYOUT_FIXTURE_WIDTH);
  // The skin is opaque, so the output drops the alpha channel and is written at 24 bits.
  EXPECT_EQ(img->bpp, 24);
  EXPECT_EQ(pixel(*img, 5, 5), (std::array<int, 4>{10, 20, 30, 255}));
  // The line replaces the skin's colour at its own pixel and stays fully opaque.
  EXPECT_EQ(pixel(*img, edge_pixel(0)[0], edge_pixel(0)[1]), (std::array<int, 4>{255, 0, 0, 255}));

  run = run_uvmap(dir, "'" + model + "' '" + dir + "/given.png' --skin '" + dir + "/other.png'");
  ASSERT_EQ(run.status, 0) << run.err;
  // When the skin is given, nothing is reported on standard error.
  EXPECT_EQ(run.err, "");
  img = read_png(dir + "/given.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(pixel(*img, 5, 5), (std::array<int, 4>{200, 20, 30, 255}));
}

TEST(ToolUvmap, RefusesWithAReason) {
  const std::string dir = test_temp_dir("tool-uvmap-errors");
  const std::string model = dir + "/layout.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, layout_fixture_model()));
  mdx_fixture_t sizeless = layout_fixture_model();
  // Only the width is zeroed, so the refusal below shows the height that survives: 0 x 16.
  sizeless.skin_width = 0;
  ASSERT_TRUE(mdx_fixture_write(dir + "/sizeless.mdx", sizeless));
  // Three bytes that cannot decode as a PNG, for the unreadable-skin case.
  test_write_file(dir + "/bad.png", {1, 2, 3});
  const std::string out = "'" + dir + "/out.png'";
  struct row {
    std::string args;
    int status;
    std::string error;  // the first line of standard error
  };
  // Usage errors end with status 2 and problems with the files named end with status 1. Only the
  // start of standard error is compared, so the system's reason that follows a colon may vary.
  const row rows[] = {
      {"'" + model + "'", 2, "orvane-tool uvmap: expected MODEL.mdx and OUT.png"},
      {"'" + model + "' '" + dir + "/out.tga'", 2, "orvane-tool uvmap: OUT must end in .png, not '" + dir + "/out.tga'"},
      {"'" + model + "' " + out + " --size 0", 2, "orvane-tool uvmap: bad value for '--size': WxH or N, each 1 to 8192"},
      {"'" + model + "' " + out + " --frame x", 2, "orvane-tool uvmap: bad value for '--frame': a frame number from 0"},
      {"'" + model + "' " + out + " --mode flat", 2, "orvane-tool uvmap: unknown option '--mode'"},
      {"'" + model + "' " + out + " --frame 2", 1, "orvane-tool uvmap: --frame 2: '" + model + "' has 2 frames"},
      {"'" + model + "' " + out + " --hide-object 3", 1, "orvane-tool uvmap: --hide-object 3: '" + model + "' has 2 sub-objects"},
      {"'" + dir + "/none.mdx' " + out, 1, "orvane-tool uvmap: cannot read model '" + dir + "/none.mdx': "},
      {"'" + model + "' " + out + " --skin '" + dir + "/bad.png'", 1, "orvane-tool uvmap: cannot read skin: "},
      {"'" + dir + "/sizeless.mdx' " + out + " --skin none", 1,
       "orvane-tool uvmap: cannot draw the layout of '" + dir + "/sizeless.mdx': no skin size: the model gives 0 x 16 (give --size)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args);
    const test_run_t run = run_uvmap(dir, r.args);
    EXPECT_EQ(run.status, r.status) << run.err;
    EXPECT_EQ(run.err.substr(0, r.error.size()), r.error) << run.err;
    // Every refusal, whichever status it has, must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.png"));
  }
  // With a size given, a model without one is drawn.
  const test_run_t run = run_uvmap(dir, "'" + dir + "/sizeless.mdx' " + out + " --skin none --size 32x16");
  EXPECT_EQ(run.status, 0) << run.err;
}
