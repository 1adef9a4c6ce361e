// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures with a side over image_t::MAX_SIDE are refused by both readers
// with their size; up to the cap they read as any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/pcx_writer.h"
#include "fixtures/tga_fixture.h"
#include "image/pcx.h"
#include "image/tga.h"
#include "io/report.h"
#include "testing.h"

namespace {

// Every report the handler gets lands here as "caption: text", so each file read can be checked
// against the exact error box.
std::vector<std::string> g_shown;

// Type 2 is an uncompressed 24-bit TGA and type 10 its run-length form, both given a full picture
// of w by h.
std::vector<uint8_t> tga_file(uint8_t type, int w, int h) {
  return tga_fixture_file(type, w, h, 24, tga_fixture_picture(w, h));
}

// Every palette index is 1, so the stored picture has exactly w times h pixels and only the size
// decides the outcome.
std::vector<uint8_t> pcx_file(int w, int h) {
  pcx_fixture_t p;
  p.width = w;
  p.height = h;
  p.indices.assign(size_t(w) * size_t(h), 1);
  return pcx_fixture_bytes(p);
}

}  // namespace

TEST(ImageSize, SidesOverTheCapAreRefusedWithTheSize) {
  const std::string too_large = "Image too large: ";
  const std::string cap = " pixels (at most 32768 a side)";
  // Each side is tested once at the cap of 32768, where it must read, and once just past it, where
  // it must be refused.
  const struct {
    const char* name;
    const char* ext;
    std::vector<uint8_t> bytes;
    std::string message;  // empty: read
  } cases[] = {
      {"tga 32769 x 1", "tga", tga_file(2, 32769, 1), too_large + "32769 x 1" + cap},
      {"tga rle 1 x 40000", "tga", tga_file(10, 1, 40000), too_large + "1 x 40000" + cap},
      {"tga 65535 x 65535, header only", "tga", tga_fixture_header(2, 65535, 65535, 32),
       too_large + "65535 x 65535" + cap},
      {"tga 32768 x 1", "tga", tga_file(2, 32768, 1), ""},
      {"tga rle 1 x 32768", "tga", tga_file(10, 1, 32768), ""},
      {"pcx 32769 x 1", "pcx", pcx_file(32769, 1), too_large + "32769 x 1" + cap},
      {"pcx 1 x 40000", "pcx", pcx_file(1, 40000), too_large + "1 x 40000" + cap},
      {"pcx 32768 x 1", "pcx", pcx_file(32768, 1), ""},
      {"pcx 1 x 32768", "pcx", pcx_file(1, 32768), ""},
  };
  const std::string dir = test_temp_dir("image_size");
  // The handler collects reports instead of showing them; it stays set for the whole loop and is
  // removed at the end.
  report_set_handler([](const char* text, const char* caption, ReportIcon) {
    g_shown.push_back(std::string(caption) + ": " + text);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool tga = std::string(c.ext) == "tga";
    std::string message;
    const image_ptr decoded = tga ? tga_decode_image(c.bytes.data(), c.bytes.size(), &message)
                                  : pcx_decode_image(c.bytes.data(), c.bytes.size(), &message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(decoded == nullptr, !c.message.empty());
    if (decoded) {
      // Read as any other, at the size the header gives.
      const int w = decoded->width, h = decoded->height;
      // Three bytes a pixel, matching the 24 bits the fixtures are written with.
      EXPECT_EQ(size_t(w) * size_t(h) * 3, decoded->pixels.size());
      EXPECT_EQ(std::max(w, h), image_t::MAX_SIDE);
      EXPECT_EQ(std::min(w, h), 1);
    }
    // The file readers show the same text, after the file's path, in their
    // usual error box.
    const std::string path = dir + "/big." + c.ext;
    test_write_file(path, c.bytes);
    // Cleared before each read, so the comparison sees only the reports from this file.
    g_shown.clear();
    const image_ptr read = tga ? tga_read_image(path.c_str()) : pcx_read_image(path.c_str());
    EXPECT_EQ(read == nullptr, !c.message.empty());
    if (c.message.empty())
      EXPECT_TRUE(g_shown.empty());
    else
      EXPECT_EQ(g_shown, std::vector<std::string>{"ERROR: " + path + ": " + c.message});
  }
  // Removing the handler keeps later tests from writing into this test's list.
  report_set_handler(nullptr);
}
