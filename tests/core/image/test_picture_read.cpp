// SPDX-License-Identifier: GPL-3.0-or-later
// PNG and JPEG skins read through libpng and libjpeg-turbo, and the one
// reader that picks a picture's decoder by kind: written by our own code,
// by ImageMagick and by Pillow, and cut or forged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fixtures/jpeg_fixture.h"
#include "fixtures/tga_fixture.h"
#include "image/jpeg.h"
#include "image/picture.h"
#include "image/png.h"
#include "io/report.h"
#include "testing.h"

namespace {

bool have_convert() { return std::system("convert -version >/dev/null 2>&1") == 0; }

// The asymmetric test picture as RGB or RGBA bytes, top row first.
std::vector<uint8_t> picture_bytes(int w, int h, int channels) {
  std::vector<uint8_t> out;
  for (const auto& p : tga_fixture_picture(w, h)) out.insert(out.end(), p.begin(), p.begin() + channels);
  return out;
}

image_t picture_image(int w, int h, int bpp) {
  image_t img;
  img.create(w, h, bpp);
  img.pixels = picture_bytes(w, h, bpp / 8);
  return img;
}

// ImageMagick's own decoding of a file, as 8-bit RGB or RGBA.
std::vector<uint8_t> magick_pixels(const std::string& path, const std::string& dir, const char* channels) {
  const std::string raw = dir + "/magick.raw";
  const std::string cmd = "convert '" + path + "' -depth 8 " + channels + ":'" + raw + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return test_read_file(raw);
}

int largest_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

}  // namespace

TEST(PictureKind, NamesAndExtensions) {
  const struct {
    const char* name;
    picture_kind in_name, by_extension;
  } cases[] = {
      {"skin.tga", picture_kind::tga, picture_kind::tga},
      {"SKIN.PCX", picture_kind::pcx, picture_kind::pcx},
      {"skin.Png", picture_kind::png, picture_kind::png},
      {"skin.jpg", picture_kind::jpeg, picture_kind::jpeg},
      {"skin.JPEG", picture_kind::jpeg, picture_kind::jpeg},
      {"skin.tga.bak", picture_kind::tga, picture_kind::none},   // the loader's rule: ".tga" anywhere
      {"orvane.png1", picture_kind::png, picture_kind::none},    // the PAK panel's scratch names
      {"skin.png.tga", picture_kind::tga, picture_kind::tga},
      {"skin.bmp", picture_kind::none, picture_kind::none},
      {"pngs/skin", picture_kind::none, picture_kind::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_kind_in_name(c.name), c.in_name) << c.name;
    EXPECT_EQ(picture_kind_of_extension(c.name), c.by_extension) << c.name;
  }
  EXPECT_STREQ(picture_name_patterns(), "*.tga *.pcx *.png *.jpg *.jpeg");
}

// Our own PNG output, every depth libpng writes for us, comes back as
// written; alpha is kept only when asked.
TEST(PngRead, ReadsWhatWeWrite) {
  const std::string dir = test_temp_dir("png_read");
  for (int bpp : {24, 32}) {
    const image_t img = picture_image(7, 5, bpp);
    const std::string path = dir + "/p.png";
    ASSERT_TRUE(png_write_image(path.c_str(), &img));
    const auto bytes = test_read_file(path);
    std::string why;
    const image_ptr kept = png_decode_image(bytes.data(), bytes.size(), &why, picture_alpha::keep);
    ASSERT_TRUE(kept) << why;
    EXPECT_EQ(kept->bpp, bpp);
    EXPECT_EQ(kept->pixels, img.pixels);
    const image_ptr dropped = png_decode_image(bytes.data(), bytes.size(), &why);
    ASSERT_TRUE(dropped) << why;
    EXPECT_EQ(dropped->bpp, 24);
    EXPECT_EQ(dropped->pixels, picture_bytes(7, 5, 3)) << "colours stay as stored, not blended";
  }
}

// What ImageMagick writes (palette, grey, grey with alpha, 16 bits,
// interlaced) and Pillow writes reads as ImageMagick reads it.
TEST(PngRead, OtherWritersFiles) {
  if (!have_convert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const std::string dir = test_temp_dir("png_magick");
  const image_t src = picture_image(37, 23, 32);
  ASSERT_TRUE(png_write_image((dir + "/src.png").c_str(), &src));
  const struct {
    const char* name;
    const char* options;
  } variants[] = {
      {"palette.png", "-alpha off PNG8:"}, {"grey.png", "-colorspace Gray -alpha off"},
      {"grey-alpha.png", "-colorspace Gray"}, {"deep.png", "-depth 16 PNG48:"},
      {"deep-alpha.png", "-depth 16 PNG64:"}, {"interlaced.png", "-interlace PNG"},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    std::string options = v.options, prefix;
    if (const size_t colon = options.find(':'); colon != std::string::npos) {
      prefix = options.substr(options.rfind(' ', colon) + 1);
      options.erase(options.rfind(' ', colon) + 1);
    }
    const std::string out = dir + "/" + v.name;
    ASSERT_EQ(std::system(("convert '" + dir + "/src.png' " + options + " '" + prefix + out + "'").c_str()), 0);
    const auto bytes = test_read_file(out);
    std::string why;
    const image_ptr img = picture_decode(picture_kind::png, bytes.data(), bytes.size(), &why, picture_alpha::keep);
    ASSERT_TRUE(img) << why;
    const auto want = magick_pixels(out, dir, img->bpp == 32 ? "rgba" : "rgb");
    // 16-bit samples: libpng and ImageMagick may round the last bit apart.
    EXPECT_LE(largest_difference(img->pixels, want), std::string(v.name).find("deep") == 0 ? 1 : 0);
    EXPECT_EQ(img->pixels.size(), want.size());
  }

  if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) return;
  const std::string pil = dir + "/pil.png";
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + dir +
                         "/src.png').convert('P', palette=Image.ADAPTIVE, colors=4).save('" + pil + "', transparency=0)\"")
                            .c_str()),
            0);
  const auto bytes = test_read_file(pil);
  std::string why;
  const image_ptr img = picture_decode(picture_kind::png, bytes.data(), bytes.size(), &why, picture_alpha::keep);
  ASSERT_TRUE(img) << why;
  EXPECT_EQ(img->bpp, 32) << "a transparency chunk is alpha";
  EXPECT_EQ(img->pixels, magick_pixels(pil, dir, "rgba"));
}

// JPEGs of our own encoder and of ImageMagick read as ImageMagick (the same
// libjpeg-turbo, the same default decoding) reads them: exactly.
TEST(JpegRead, ReadsAsImageMagickDoes) {
  const std::string dir = test_temp_dir("jpeg_read");
  const int w = 37, h = 23;
  const auto rgb = picture_bytes(w, h, 3);
  std::vector<uint8_t> grey;
  for (size_t i = 0; i < rgb.size(); i += 3) grey.push_back(rgb[i]);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {
      {"baseline.jpg", jpeg_fixture_bytes(w, h, rgb, false, 90, false)},
      {"progressive.jpg", jpeg_fixture_bytes(w, h, rgb, false, 75, true)},
      {"grey.jpg", jpeg_fixture_bytes(w, h, grey, true, 90, false)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    std::string why;
    const image_ptr img = jpeg_decode_image(f.bytes.data(), f.bytes.size(), &why);
    ASSERT_TRUE(img) << why;
    ASSERT_EQ(img->width, w);
    ASSERT_EQ(img->height, h);
    EXPECT_EQ(img->bpp, 24);
    // Lossy, but the picture: the ground stays blue.
    const uint8_t* ground = &img->pixels[(size_t(2) * w + size_t(w - 4)) * 3];
    if (std::string(f.name) != "grey.jpg") EXPECT_GT(ground[2], 150);
    if (!have_convert()) continue;
    test_write_file(dir + "/" + f.name, f.bytes);
    EXPECT_EQ(img->pixels, magick_pixels(dir + "/" + f.name, dir, "rgb"));
  }
  if (!have_convert()) return;
  const std::string magick = dir + "/magick.jpg";
  const image_t src = picture_image(w, h, 24);
  ASSERT_TRUE(png_write_image((dir + "/src.png").c_str(), &src));
  ASSERT_EQ(std::system(("convert '" + dir + "/src.png' -quality 80 -sampling-factor 2x2 '" + magick + "'").c_str()), 0);
  const auto bytes = test_read_file(magick);
  std::string why;
  const image_ptr img = picture_decode(picture_kind::jpeg, bytes.data(), bytes.size(), &why);
  ASSERT_TRUE(img) << why;
  EXPECT_EQ(img->pixels, magick_pixels(magick, dir, "rgb"));
}

// Broken or forged files: a reason each, nothing allocated for a size the
// bytes cannot hold, and the path before the reason from the file reader.
TEST(PictureRead, FailuresNameTheFileAndTheReason) {
  const std::string dir = test_temp_dir("picture_fail");
  const image_t img = picture_image(7, 5, 24);
  ASSERT_TRUE(png_write_image((dir + "/ok.png").c_str(), &img));
  const auto png = test_read_file(dir + "/ok.png");
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
  };
  auto huge_png = png;  // IHDR's width and height: 30000 x 30000 (the CRC mended)
  for (size_t at : {16u, 20u}) huge_png[at] = 0, huge_png[at + 1] = 0, huge_png[at + 2] = 0x75, huge_png[at + 3] = 0x30;
  const uint32_t crc = [&] {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
      c ^= huge_png[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  }();
  for (int k = 0; k < 4; ++k) huge_png[29 + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
  auto jpeg = jpeg_fixture_bytes(7, 5, picture_bytes(7, 5, 3), false, 90, false);
  auto huge_jpeg = jpeg;  // SOF0's height and width: 30000 x 30000
  for (size_t i = 2; i + 8 < huge_jpeg.size(); ++i)
    if (huge_jpeg[i] == 0xFF && huge_jpeg[i + 1] == 0xC0) {
      huge_jpeg[i + 5] = 0x75, huge_jpeg[i + 6] = 0x30, huge_jpeg[i + 7] = 0x75, huge_jpeg[i + 8] = 0x30;
      break;
    }

  const struct {
    const char* name;
    picture_kind kind;
    std::vector<uint8_t> bytes;
    std::string reason;
  } cases[] = {
      {"a.png", picture_kind::png, cut(png, 30), "PNG: read beyond end of data"},
      {"b.png", picture_kind::png, std::vector<uint8_t>(40, 7), "PNG: Not a PNG file"},
      {"c.png", picture_kind::png, huge_png, "PNG: 30000 x 30000 pixels cannot come from " + std::to_string(png.size()) + " bytes"},
      {"d.jpg", picture_kind::jpeg, cut(jpeg, 3), "JPEG: JPEG datastream contains no image"},
      {"e.jpg", picture_kind::jpeg, std::vector<uint8_t>(40, 7), "JPEG: Not a JPEG file: starts with 0x07 0x07"},
      {"f.jpg", picture_kind::jpeg, huge_jpeg, "JPEG: 30000 x 30000 pixels cannot come from " + std::to_string(jpeg.size()) + " bytes"},
      {"g.bmp", picture_kind::none, png, ""},  // a PNG by its signature, whatever the name
      {"h.bmp", picture_kind::none, std::vector<uint8_t>(40, 7), "not a TGA, PCX, PNG or JPEG picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const image_ptr decoded = picture_decode(c.kind, c.bytes.data(), c.bytes.size(), &why);
    EXPECT_EQ(decoded == nullptr, !c.reason.empty());
    if (c.reason.empty()) continue;
    EXPECT_EQ(why, c.reason);
    const std::string path = dir + "/" + c.name;
    test_write_file(path, c.bytes);
    std::string error;
    EXPECT_EQ(picture_read_file(path, c.kind, &error), nullptr);
    EXPECT_EQ(error, path + ": " + c.reason);
  }
}
