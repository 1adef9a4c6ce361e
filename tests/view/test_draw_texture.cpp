// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures into texture slots: sizes, row packing, brightness and the name test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw_support.h"
#include "fixtures/jpeg_fixture.h"
#include "fixtures/pcx_writer.h"
#include "image/png.h"
#include "image/tga.h"
#include "io/report.h"
#include "testing.h"

namespace {

class Textures : public ::testing::Test {
protected:
  void SetUp() override {
    view = make_test_view(16, 16);
    ASSERT_TRUE(view->hasContext()) << "no EGL offscreen context";
    dir = test_temp_dir("draw-texture");
  }
  std::unique_ptr<ModelView> view;
  std::string dir;
};

struct size_case {
  int w, h, limit;
  int tw, th;
};

class TextureSize : public Textures, public ::testing::WithParamInterface<size_case> {};

TEST_P(TextureSize, PowerOfTwoUnderTheLimitAndNeverAbove256) {
  const size_case& c = GetParam();
  view->setTextureSizeLimit(c.limit);
  image_t picture = make_picture(c.w, c.h, [](int x, int y) { return rgb{x & 255, y & 255, 7}; });
  ASSERT_EQ(load_picture(*view, dir, "pic.tga", picture, 5), 5);
  EXPECT_TRUE(view->picture(5));
  texture_readback t = read_texture(*view, 5);
  EXPECT_EQ(t.width, c.tw);
  EXPECT_EQ(t.height, c.th);
}

INSTANTIATE_TEST_SUITE_P(Ladder, TextureSize,
                         ::testing::Values(size_case{100, 60, 512, 128, 64}, size_case{256, 256, 128, 128, 128},
                                           size_case{512, 512, 512, 256, 256}, size_case{300, 20, 256, 256, 32},
                                           size_case{1, 1, 512, 1, 1}, size_case{3, 5, 512, 4, 8},
                                           size_case{129, 17, 512, 256, 32}, size_case{65, 9, 512, 128, 16},
                                           size_case{2, 33, 512, 2, 64}, size_case{200, 100, 128, 128, 128}));

// Odd widths give rows of 99 and 102 bytes; read with 4-byte row alignment
// they would shear, and each texture row would differ from the next.
TEST_F(Textures, OddWidthsLoadWithoutShear) {
  for (int width : {33, 34}) {
    SCOPED_TRACE(width);
    image_t picture = make_picture(width, 6, [&](int x, int) {
      return x < width / 3 ? rgb{200, 0, 0} : x < 2 * width / 3 ? rgb{0, 200, 0} : rgb{0, 0, 200};
    });
    ASSERT_EQ(load_picture(*view, dir, "odd.tga", picture, 1), 1);
    texture_readback t = read_texture(*view, 1);
    ASSERT_EQ(t.width, 64);
    ASSERT_EQ(t.height, 8);
    const size_t row = static_cast<size_t>(t.width) * 3;
    for (int y = 1; y < t.height; ++y)
      EXPECT_TRUE(std::equal(t.texels.begin(), t.texels.begin() + row, t.texels.begin() + y * row)) << "row " << y;
    // gluScaleImage's box wraps round the picture's edges, so the outer
    // texels mix red and blue; the ones inside keep their stripe's colour.
    EXPECT_TRUE(near_rgb(t.at(4, 0), {250, 0, 0}, 1));
    EXPECT_TRUE(near_rgb(t.at(32, 0), {0, 250, 0}, 1));
    EXPECT_TRUE(near_rgb(t.at(59, 0), {0, 0, 250}, 1));
  }
}

// A picture whose sides are already the texture's goes up as it is: every
// texel exactly as given, in its place.
TEST_F(Textures, PictureOfTheTexturesSizeGoesUpUnchanged) {
  view->setBrightness(0);
  const int width = 16, height = 8;
  auto colour = [](int x, int y) { return rgb{x * 15, y * 30, 255 - x * 7 - y * 11}; };
  image_t picture = make_picture(width, height, colour);
  ASSERT_EQ(load_picture(*view, dir, "exact.tga", picture, 1), 1);
  texture_readback t = read_texture(*view, 1);
  ASSERT_EQ(t.width, width);
  ASSERT_EQ(t.height, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) EXPECT_TRUE(near_rgb(t.at(x, y), colour(x, y), 0)) << x << "," << y;
}

TEST_F(Textures, BrightnessOfTheLastPictureScalesTheUpload) {
  struct {
    int percent, value, stored;
  } cases[] = {{5, 100, 125}, {20, 100, 200}, {20, 200, 255}, {0, 200, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.percent) + "% of " + std::to_string(c.value));
    view->setBrightness(c.percent);  // redraws, which sets the scales
    image_t picture = make_picture(4, 4, [&](int, int) { return rgb{c.value, c.value, c.value}; });
    ASSERT_EQ(load_picture(*view, dir, "grey.tga", picture, 2), 2);
    EXPECT_TRUE(near_rgb(read_texture(*view, 2).at(1, 1), {c.stored, c.stored, c.stored}, 1));
  }
  // Without a picture drawn in between the brightness set last has no effect.
  view->brightness = 0.2f;
  image_t picture = make_picture(4, 4, [](int, int) { return rgb{100, 100, 100}; });
  ASSERT_EQ(load_picture(*view, dir, "grey.tga", picture, 2), 2);
  EXPECT_TRUE(near_rgb(read_texture(*view, 2).at(1, 1), {100, 100, 100}, 1));
}

std::vector<std::string> reported;
void record_report(const char* text, const char* caption, ReportIcon) {
  reported.push_back(std::string(caption) + ": " + text);
}

TEST_F(Textures, NameTestIgnoresCaseAndLowersTheCallersText) {
  ASSERT_EQ(dir, [&] {
    std::string lower = dir;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
  }()) << "the test folder's path must be in lower case";
  image_t red = make_picture(2, 2, [](int, int) { return rgb{200, 0, 0}; });
  image_t blue = make_picture(2, 2, [](int, int) { return rgb{0, 0, 200}; });
  ASSERT_TRUE(tga_write_image((dir + "/skin.tga").c_str(), &red));
  ASSERT_TRUE(tga_write_image((dir + "/skin.tga.bak").c_str(), &blue));
  ASSERT_TRUE(tga_write_image((dir + "/skin.bmp").c_str(), &blue));

  std::string upper = dir + "/SKIN.TGA";
  std::vector<char> text(upper.begin(), upper.end());
  text.push_back('\0');
  EXPECT_EQ(view->loadTexture(text.data(), 1), 1);
  EXPECT_STREQ(text.data(), (dir + "/skin.tga").c_str());
  EXPECT_TRUE(near_rgb(read_texture(*view, 1).at(0, 0), {250, 0, 0}, 1));

  // Refused by name: nothing read, the slot keeps its skin.
  std::string bmp = dir + "/skin.bmp";
  EXPECT_EQ(view->loadTexture(bmp.data(), 1), 0);
  EXPECT_TRUE(view->picture(1));
  EXPECT_TRUE(near_rgb(read_texture(*view, 1).at(0, 0), {250, 0, 0}, 1));

  // ".tga" anywhere in the name will do; the new picture replaces the old.
  std::string bak = dir + "/skin.tga.bak";
  EXPECT_EQ(view->loadTexture(bak.data(), 1), 1);
  EXPECT_TRUE(near_rgb(read_texture(*view, 1).at(0, 0), {0, 0, 250}, 1));

  // An unreadable file: the reader's own message, the slot unchanged.
  reported.clear();
  report_set_handler(record_report);
  std::string missing = dir + "/missing.tga";
  EXPECT_EQ(view->loadTexture(missing.data(), 1), 0);
  report_set_handler(nullptr);
  EXPECT_EQ(reported, std::vector<std::string>{"ERROR: " + dir + "/missing.tga: Could not open texture file (No such file or directory)"});
  EXPECT_TRUE(view->picture(1));

  // No path empties the slot.
  char empty[] = "";
  EXPECT_EQ(view->loadTexture(empty, 1), 0);
  EXPECT_EQ(view->textures[0], 0u);
  EXPECT_EQ(view->loadTexture(bak.data(), 1), 1);
  EXPECT_EQ(view->loadTexture(nullptr, 1), 0);
  EXPECT_EQ(view->textures[0], 0u);
}

}  // namespace

// Quake II skins: ".pcx" names go to the PCX reader, with the same name test.
TEST_F(Textures, PcxSkinsLoadLikeTga) {
  pcx_fixture_t p;
  p.width = 3, p.height = 2;
  p.indices = {1, 1, 1, 1, 1, 2};
  p.palette[3] = 0, p.palette[4] = 160, p.palette[5] = 0;   // 1: green
  p.palette[6] = 160, p.palette[7] = 0, p.palette[8] = 0;   // 2: red
  test_write_file(dir + "/skin.pcx", pcx_fixture_bytes(p));
  std::string upper = dir + "/SKIN.PCX";
  EXPECT_EQ(view->loadTexture(upper.data(), 5), 5);
  EXPECT_TRUE(view->picture(5));
  EXPECT_TRUE(near_rgb(read_texture(*view, 5).at(0, 0), {0, 200, 0}, 1));

  // A picture that is not a PCX file: the reader's message, the slot unchanged.
  reported.clear();
  report_set_handler(record_report);
  image_t red = make_picture(2, 2, [](int, int) { return rgb{200, 0, 0}; });
  ASSERT_TRUE(tga_write_image((dir + "/fake.pcx").c_str(), &red));
  std::string fake = dir + "/fake.pcx";
  EXPECT_EQ(view->loadTexture(fake.data(), 5), 0);
  report_set_handler(nullptr);
  EXPECT_EQ(reported, std::vector<std::string>{"ERROR: " + dir + "/fake.pcx: Could not read PCX header"});
  EXPECT_TRUE(view->picture(5));
}

// PNG and JPEG skins, as later engines load them, go into texture slots
// like TGA ones; a PNG's alpha is dropped (skins draw opaque).
TEST_F(Textures, PngAndJpegSkinsLoadLikeTga) {
  image_t picture = make_picture(4, 4, [](int x, int) { return x < 2 ? rgb{200, 0, 0} : rgb{0, 0, 200}; });
  image_t with_alpha;
  ASSERT_TRUE(with_alpha.create(4, 4, 32));
  for (size_t i = 0; i < 16; ++i) {
    std::copy_n(&picture.pixels[3 * i], 3, &with_alpha.pixels[4 * i]);
    with_alpha.pixels[4 * i + 3] = 10;
  }
  ASSERT_TRUE(png_write_image((dir + "/skin.png").c_str(), &with_alpha));
  ASSERT_TRUE(png_write_image((dir + "/plain.png").c_str(), &picture));
  test_write_file(dir + "/skin.JPG", jpeg_fixture_bytes(4, 4, picture.pixels, false, 95, false));
  for (const char* name : {"skin.png", "plain.png", "skin.JPG"}) {
    SCOPED_TRACE(name);
    std::string path = dir + "/" + name;
    ASSERT_EQ(view->loadTexture(path.data(), 5), 5);
    const texture_readback t = read_texture(*view, 5);
    // JPEG is lossy: a few levels either way.
    EXPECT_TRUE(near_rgb(t.at(0, 0), {250, 0, 0}, 8));
    EXPECT_TRUE(near_rgb(t.at(3, 3), {0, 0, 250}, 8));
  }
}
