// TGA files written by ImageMagick and shipped by other projects, decoded by
// us and compared with ImageMagick's own reading of the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fixtures/tga_fixture.h"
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

std::vector<uint8_t> flip_rows(const std::vector<uint8_t>& rgb, int width, int height) {
  std::vector<uint8_t> out(rgb.size());
  const size_t row = size_t(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy_n(rgb.begin() + std::ptrdiff_t(y * row), row, out.begin() + std::ptrdiff_t((height - 1 - y) * row));
  return out;
}

// Our reading ignores the descriptor, so a file declaring a top-left origin
// comes out upside down next to ImageMagick's.
void expect_matches_magick(const std::string& path, const std::string& dir) {
  const auto bytes = test_read_file(path);
  ASSERT_GE(bytes.size(), 18u);
  std::unique_ptr<image_t> img(tga_read_image(path.c_str()));
  ASSERT_TRUE(img) << path;
  auto want = magick_rgb(path, dir);
  ASSERT_EQ(want.size(), img->pixels.size()) << path;
  if (bytes[17] & 0x20) want = flip_rows(want, img->width, img->height);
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
  // bottom-up TGA of the picture; declared top-left, a top-down one.
  const struct {
    const char* name;
    const char* options;
    uint8_t type, depth;
    bool top_down;
  } variants[] = {
      {"rgb.tga", "-alpha off -flip -orient BottomLeft", 2, 24, false},
      {"rgb-rle.tga", "-alpha off -flip -orient BottomLeft -compress RLE", 10, 24, false},
      {"rgba.tga", "-flip -orient BottomLeft", 2, 32, false},
      {"rgba-rle.tga", "-flip -orient BottomLeft -compress RLE", 10, 32, false},
      {"rgba-rle-top.tga", "-orient TopLeft -compress RLE", 10, 32, true},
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
    // And the picture itself, alpha dropped (upside down when top-down).
    std::unique_ptr<image_t> img(tga_decode_image(bytes.data(), bytes.size()));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels, v.top_down ? flip_rows(rgb, w, h) : rgb) << v.name;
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
