// SPDX-License-Identifier: GPL-3.0-or-later
// TGA files written by ImageMagick and shipped by other projects, decoded by
// us and compared with ImageMagick's own reading of the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fixtures/tga_fixture.h"
#include "image/picture.h"
#include "image/tga.h"
#include "testing.h"

namespace {

// ImageMagick's pixels of a file, top row of the picture first, as RGB.
// This ImageMagick keeps a TGA's rows in file order and records the origin
// as the orientation; -auto-orient applies it.
std::vector<uint8_t> magick_rgb(const std::string& tga, const std::string& dir) {
  const std::string raw = dir + "/magick.rgb";
  std::filesystem::remove(raw);
  const std::string cmd = "convert '" + tga + "' -auto-orient -depth 8 rgb:'" + raw + "'";
  EXPECT_EQ(test_run(test_shell(cmd)).status, 0) << cmd;
  return test_read_file(raw);
}

// Our picture of a file is ImageMagick's, whatever pixel order it declares.
void expect_matches_magick(const std::string& path, const std::string& dir) {
  const auto bytes = test_read_file(path);
  ASSERT_GE(bytes.size(), 18u);
  std::unique_ptr<image_t> img(tga_read_image(path.c_str()));
  ASSERT_TRUE(img) << path;
  const auto want = magick_rgb(path, dir);
  ASSERT_EQ(want.size(), img->pixels.size()) << path;
  EXPECT_EQ(img->pixels, want) << path;
}

}  // namespace

TEST(TgaReal, ImageMagickVariants) {
  if (!test_have_program("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const std::string dir = test_temp_dir("tga_magick");
  // 37 x 23: an odd width, long runs that cross rows, and an asymmetric mark.
  const int w = 37, h = 23;
  const auto px = tga_fixture_picture(w, h);
  std::string pam = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<uint8_t> src(pam.begin(), pam.end());
  for (const auto& p : px) src.insert(src.end(), p.begin(), p.end());
  test_write_file(dir + "/src.pam", src);

  // This ImageMagick writes rows in memory order and declares the image's
  // orientation: flipped and declared bottom-left, the file is the usual
  // bottom-up TGA of the picture; declared top-left, a top-down one. A
  // comment goes into the image ID; a palette or grey picture is written
  // colour-mapped or greyscale.
  const struct {
    const char* name;
    const char* options;
    uint8_t type, depth;
    bool top_down;
  } variants[] = {
      {"rgb.tga", "-alpha off -flip -orient BottomLeft -type TrueColor", 2, 24, false},
      {"rgb-rle.tga", "-alpha off -flip -orient BottomLeft -type TrueColor -compress RLE", 10, 24, false},
      {"rgba.tga", "-flip -orient BottomLeft", 2, 32, false},
      {"rgba-rle.tga", "-flip -orient BottomLeft -compress RLE", 10, 32, false},
      {"rgba-rle-top.tga", "-orient TopLeft -compress RLE", 10, 32, true},
      {"rgb-top.tga", "-alpha off -orient TopLeft -type TrueColor", 2, 24, true},
      {"comment.tga", "-alpha off -orient TopLeft -type TrueColor -set comment 'skin by someone'", 2, 24, true},
      {"palette.tga", "-alpha off -flip -orient BottomLeft -type Palette", 1, 8, false},
      {"palette-rle.tga", "-alpha off -orient TopLeft -type Palette -compress RLE", 9, 8, true},
      {"grey.tga", "-alpha off -flip -orient BottomLeft -type Grayscale", 3, 8, false},
      {"grey-rle.tga", "-alpha off -orient TopLeft -type Grayscale -compress RLE", 11, 8, true},
  };
  std::vector<uint8_t> rgb;
  for (const auto& p : px) rgb.insert(rgb.end(), p.begin(), p.begin() + 3);
  for (const auto& v : variants) {
    const std::string out = dir + "/" + v.name;
    const std::string cmd = "convert '" + dir + "/src.pam' " + v.options + " '" + out + "'";
    ASSERT_EQ(test_run(test_shell(cmd)).status, 0) << cmd;
    const auto bytes = test_read_file(out);
    ASSERT_GE(bytes.size(), 18u);
    // The variant we meant to test.
    EXPECT_EQ(bytes[2], v.type) << v.name;
    EXPECT_EQ(bytes[16], v.depth) << v.name;
    EXPECT_EQ((bytes[17] & 0x20) != 0, v.top_down) << v.name;
    expect_matches_magick(out, dir);
    // And, in colour, the picture itself, its alpha dropped.
    std::unique_ptr<image_t> img(tga_decode_image(bytes.data(), bytes.size()));
    ASSERT_TRUE(img);
    if (v.type != 3 && v.type != 11) EXPECT_EQ(img->pixels, rgb) << v.name;
  }
}

TEST(TgaReal, IrrlichtPictures) {
  const std::string media = test_data_dir("irrlicht");
  if (media.empty()) GTEST_SKIP() << "run tools/fetch-test-data.sh build/testdata";
  if (!test_have_program("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const std::string dir = test_temp_dir("tga_irrlicht");
  // Particle.tga is 24-bit bottom-up; irrlichtlogoalpha.tga is 32-bit top-down.
  for (const char* name : {"Particle.tga", "irrlichtlogoalpha.tga"}) expect_matches_magick(media + "/" + name, dir);
}

// The writer's files read back in ImageMagick as the picture we wrote.
TEST(TgaReal, WrittenFileReadsInImageMagick) {
  if (!test_have_program("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const std::string dir = test_temp_dir("tga_magick_write");
  image_t img;
  ASSERT_TRUE(img.create(5, 3, 24));
  const auto px = tga_fixture_picture(5, 3);
  for (size_t i = 0; i < px.size(); ++i) std::copy_n(px[i].begin(), 3, img.pixels.begin() + std::ptrdiff_t(i * 3));
  const std::string path = dir + "/w.tga";
  ASSERT_TRUE(tga_write_image(path.c_str(), &img));
  EXPECT_EQ(magick_rgb(path, dir), img.pixels);
}

// What Pillow writes for each of its picture modes (greyscale with and
// without alpha, a palette, RGB and RGBA, run-length or not) reads as
// Pillow reads it back, alpha and all where kept.
TEST(TgaReal, PillowPictures) {
  if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
    GTEST_SKIP() << "Pillow (python3-pil) is not installed";
  const std::string dir = test_temp_dir("tga_pillow");
  const std::string script = dir + "/write.py";
  const std::string code =
      "import sys\n"
      "from PIL import Image\n"
      "out = sys.argv[1]\n"
      "src = Image.new('RGBA', (37, 23), (5, 15, 200, 255))\n"
      "for y in range(23):\n"
      "    src.putpixel((1, y), (220, 10, 20, 128))\n"
      "for x in range(37):\n"
      "    src.putpixel((x, 21), (220, 10, 20, 64))\n"
      "src.putpixel((0, 0), (30, 240, 40, 0))\n"
      "for mode in ['L', 'LA', 'P', 'RGB', 'RGBA']:\n"
      "    pic = src.convert(mode) if mode != 'P' else src.convert('RGB').quantize(8)\n"
      "    for rle in [False, True]:\n"
      "        name = out + '/' + mode + ('-rle' if rle else '')\n"
      "        pic.save(name + '.tga', compression='tga_rle' if rle else None)\n"
      "        back = Image.open(name + '.tga').convert('RGBA')\n"
      "        open(name + '.rgba', 'wb').write(back.tobytes())\n";
  test_write_file(script, std::vector<uint8_t>(code.begin(), code.end()));
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + dir + "'").c_str()), 0);
  for (const char* mode : {"L", "LA", "P", "RGB", "RGBA"}) {
    for (const char* rle : {"", "-rle"}) {
      const std::string name = dir + "/" + mode + rle;
      SCOPED_TRACE(name);
      const auto bytes = test_read_file(name + ".tga");
      const auto want = test_read_file(name + ".rgba");
      std::string why;
      const image_ptr img = picture_decode(picture_kind::tga, bytes.data(), bytes.size(), &why, picture_alpha::keep);
      ASSERT_TRUE(img) << why;
      ASSERT_EQ(want.size(), size_t(img->width) * img->height * 4);
      const bool alpha = std::string(mode).find('A') != std::string::npos;
      EXPECT_EQ(img->bpp, alpha ? 32 : 24);
      std::vector<uint8_t> ours;
      for (size_t i = 0; i < want.size() / 4; ++i)
        for (int c = 0; c < 4; ++c) ours.push_back(c < 3 || alpha ? img->pixels[i * (alpha ? 4 : 3) + c] : 255);
      EXPECT_EQ(ours, want);
    }
  }
}
