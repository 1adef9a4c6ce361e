// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "image/pcx.h"
#include "io/report.h"
#include "fixtures/pcx_writer.h"
#include "testing.h"

namespace {

// 5 x 4 (odd width: the stored lines carry a pad byte), red strokes on blue,
// asymmetric so flips and channel swaps show.
pcx_fixture_t sample_picture() {
  pcx_fixture_t p;
  p.width = 5;
  p.height = 4;
  p.palette[0] = 0, p.palette[1] = 0, p.palette[2] = 255;          // 0 blue
  p.palette[3] = 255, p.palette[4] = 0, p.palette[5] = 0;          // 1 red
  p.palette[3 * 200] = 10, p.palette[3 * 200 + 1] = 20, p.palette[3 * 200 + 2] = 30;  // 200 >= 0xC0
  p.indices = {1, 1, 1, 0, 200,  //
               1, 0, 0, 0, 0,    //
               1, 1, 0, 0, 0,    //
               1, 0, 0, 0, 1};
  return p;
}

void expect_pixels_match(const image_t& img, const pcx_fixture_t& p) {
  ASSERT_EQ(img.width, p.width);
  ASSERT_EQ(img.height, p.height);
  ASSERT_EQ(img.bpp, 24);
  for (size_t i = 0; i < p.indices.size(); ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(img.pixels[3 * i + size_t(c)], p.palette[3 * p.indices[i] + size_t(c)]) << "pixel " << i;
}

}  // namespace

TEST(PcxRead, PalettedPictureTopRowFirst) {
  for (bool cross : {false, true}) {
    pcx_fixture_t p = sample_picture();
    p.runs_cross_lines = cross;
    std::vector<uint8_t> bytes = pcx_fixture_bytes(p);
    std::unique_ptr<image_t> img(pcx_decode_image(bytes.data(), bytes.size()));
    ASSERT_TRUE(img) << "runs crossing lines: " << cross;
    expect_pixels_match(*img, p);
  }
}

TEST(PcxRead, RefusesWhatItDoesNotTake) {
  const std::vector<uint8_t> good = pcx_fixture_bytes(sample_picture());
  struct Case {
    const char* what;
    size_t offset;  // byte to overwrite, or SIZE_MAX to cut the file
    int value;      // new byte value, or new length when cutting
    const char* message;
  } cases[] = {
      {"not a PCX", 0, 0x0B, "Not a PCX file"},
      {"not RLE", 2, 0, "Not a PCX file"},
      {"4 bits", 3, 4, "PCX file must be 8-bit paletted or 24-bit"},
      {"two planes", 65, 2, "PCX file must be 8-bit paletted or 24-bit"},
      {"no palette mark", good.size() - 769, 0, "PCX file has no 256-colour palette"},
      {"short header", SIZE_MAX, 60, "Could not read PCX header"},
      {"pixels cut short", SIZE_MAX, 131, "PCX file has no 256-colour palette"},
      {"huge height", 10, 0xFF, "Could not read image data"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    if (c.offset == SIZE_MAX) {
      bytes.resize(size_t(c.value));
    } else {
      bytes[c.offset] = uint8_t(c.value);
      if (c.offset == 10) bytes[11] = 0x7F;  // ymax 32767: the largest height, over a tiny file
    }
    std::string message;
    std::unique_ptr<image_t> img(pcx_decode_image(bytes.data(), bytes.size(), &message));
    EXPECT_FALSE(img) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
}

TEST(PcxRead, PixelDataRunningIntoThePaletteFails) {
  pcx_fixture_t p = sample_picture();
  std::vector<uint8_t> bytes = pcx_fixture_bytes(p);
  // Drop the last packed byte: the decoder must stop at the palette mark,
  // not read palette bytes as pixels.
  bytes.erase(bytes.end() - 770);
  std::string message;
  std::unique_ptr<image_t> img(pcx_decode_image(bytes.data(), bytes.size(), &message));
  EXPECT_FALSE(img);
  EXPECT_EQ(message, "Could not read image data");
}

TEST(PcxRead, FileErrorsAreReported) {
  static std::string last;
  report_set_handler([](const char* text, const char* caption, ReportIcon) {
    last = std::string(caption) + ": " + text;
  });
  EXPECT_EQ(pcx_read_image("/nonexistent/skin.pcx"), nullptr);
  EXPECT_EQ(last, "ERROR: /nonexistent/skin.pcx: Could not open texture file (No such file or directory)");
  report_set_handler(nullptr);
}

// ImageMagick writes an 8-bit paletted PCX; we must read the pixels it reads.
TEST(PcxRead, MatchesImageMagick) {
  if (!test_have_program("convert")) GTEST_SKIP() << "ImageMagick missing";
  std::string dir = test_temp_dir("pcx_magick");
  // 7 x 3 picture with distinct colours, written as a binary PPM.
  std::vector<uint8_t> ppm;
  std::string head = "P6\n7 3\n255\n";
  ppm.assign(head.begin(), head.end());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) {
      ppm.push_back(uint8_t(x * 36));
      ppm.push_back(uint8_t(y * 100));
      ppm.push_back(uint8_t(255 - x * 20 - y * 7));
    }
  test_write_file(dir + "/in.ppm", ppm);
  std::string cmd = "convert " + dir + "/in.ppm -type Palette PCX:" + dir + "/out.pcx && convert " +
                    dir + "/out.pcx -depth 8 rgb:" + dir + "/out.rgb";
  ASSERT_EQ(test_run(test_shell(cmd)).status, 0) << cmd;
  std::vector<uint8_t> expected = test_read_file(dir + "/out.rgb");
  std::unique_ptr<image_t> img(pcx_read_image((dir + "/out.pcx").c_str()));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 7);
  EXPECT_EQ(img->height, 3);
  EXPECT_EQ(img->pixels, expected);
}
