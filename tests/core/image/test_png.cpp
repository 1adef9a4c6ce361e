// SPDX-License-Identifier: GPL-3.0-or-later
// PNG output read back by libpng itself: the pixels, the alpha channel, and
// the pictures that cannot be written.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "image/png.h"
#include "testing.h"

namespace {

// The file decoded to RGBA, or empty when libpng cannot read it.
std::vector<uint8_t> decoded(const std::string& path, int* w, int* h) {
  // libpng's simplified API starts from a zeroed png_image with its version set; any failed step
  // returns an empty vector, so callers see a size mismatch rather than reading a half-filled
  // buffer.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  // Asking for RGBA makes libpng add an opaque alpha of 255 to an RGB file, which the 24-bit check
  // in the test below relies on.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> out(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.data(), 0, nullptr)) return {};
  *w = int(png.width);
  *h = int(png.height);
  return out;
}

TEST(Png, RgbAndRgbaComeBackAsWritten) {
  const std::string dir = test_temp_dir("png");
  for (int bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    image_t img;
    ASSERT_TRUE(img.create(3, 2, bpp));
    // The values wrap modulo 256, so neighbouring bytes differ: byte 0 is 3, byte 1 is 20, and
    // byte 15 is 258, stored as 2.
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = uint8_t(i * 17 + 3);
    const std::string path = dir + "/p" + std::to_string(bpp) + ".png";
    ASSERT_TRUE(png_write_image(path.c_str(), &img));
    int w = 0, h = 0;
    const std::vector<uint8_t> rgba = decoded(path, &w, &h);
    ASSERT_EQ(rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const int n = bpp / 8;
    for (int p = 0; p < 6; ++p)
      for (int c = 0; c < 4; ++c) {
        // For bpp 24, n is 3, so channel 3 of every pixel must read 255, and pixel 1's channel 0
        // compares with img.pixels[3].
        const uint8_t want = c < n ? img.pixels[size_t(p * n + c)] : uint8_t(255);
        EXPECT_EQ(rgba[size_t(p * 4 + c)], want) << "pixel " << p << " channel " << c;
      }
  }
}

TEST(Png, RefusesWhatItCannotWrite) {
  const std::string dir = test_temp_dir("png_bad");
  image_t grey;
  // 8 bits a pixel is a picture the writer refuses.
  ASSERT_TRUE(grey.create(2, 2, 8));
  image_t short_rows;
  ASSERT_TRUE(short_rows.create(2, 2, 24));
  // 5 bytes where 2 x 2 x 3 = 12 are declared, so the writer has to check the buffer against the
  // declared size.
  short_rows.pixels.resize(5);
  EXPECT_FALSE(png_write_image((dir + "/g.png").c_str(), &grey));
  EXPECT_FALSE(png_write_image((dir + "/s.png").c_str(), &short_rows));
  EXPECT_FALSE(png_write_image((dir + "/n.png").c_str(), nullptr));
  image_t ok;
  ASSERT_TRUE(ok.create(1, 1, 24));
  // The folder does not exist, so opening the file fails.
  EXPECT_FALSE(png_write_image((dir + "/no/such/folder/x.png").c_str(), &ok));
}

}  // namespace
