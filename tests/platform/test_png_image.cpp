// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures are saved like every other file: through a link to the file
// it names, the link kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "image/png.h"
#include "platform/png_image.h"
#include "testing.h"

namespace fs = std::filesystem;

TEST(PngImage, SavesThroughALinkAndKeepsIt) {
  const std::string dir = test_temp_dir("png_link");
  test_write_file(dir + "/real.png", {'o', 'l', 'd'});
  // The link's target is relative, so it resolves inside dir and link.png points at real.png
  // there.
  fs::create_symlink("real.png", dir + "/link.png");
  image_t picture;
  ASSERT_TRUE(picture.create(3, 2, 24));
  std::fill(picture.pixels.begin(), picture.pixels.end(), uint8_t(200));
  // Writing through link.png should replace the "old" bytes of real.png while link.png itself
  // stays a link, as checked below.
  ASSERT_TRUE(png_write_image((dir + "/link.png").c_str(), &picture));
  ASSERT_TRUE(png_write_icon((dir + "/icon.png").c_str(), 16));
  EXPECT_TRUE(fs::is_symlink(dir + "/link.png"));
  for (const char* name : {"/real.png", "/icon.png"}) {
    const std::vector<uint8_t> bytes = test_read_file(dir + name);
    ASSERT_GE(bytes.size(), 8u) << name;
    // These are the first four bytes of the PNG signature, so each file now holds a PNG.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}))
        << name;
  }
  // Exactly three entries remain (real.png, link.png and icon.png), so the saves leave nothing
  // else behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}
