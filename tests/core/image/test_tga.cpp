#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "fixtures/tga_fixture.h"
#include "image/tga.h"
#include "io/report.h"
#include "testing.h"

namespace {

struct Shown {
  std::string text, caption;
};
std::vector<Shown> g_shown;
void capture(const char* text, const char* caption, ReportIcon) { g_shown.push_back({text, caption}); }

// Installs the capturing handler for one test and restores the default after.
struct CaptureReports {
  CaptureReports() {
    g_shown.clear();
    report_set_handler(capture);
  }
  ~CaptureReports() { report_set_handler(nullptr); }
};

std::unique_ptr<image_t> decode(const std::vector<uint8_t>& bytes, std::string* message = nullptr,
                                std::string* caption = nullptr) {
  return std::unique_ptr<image_t>(tga_decode_image(bytes.data(), bytes.size(), message, caption));
}

// The image's pixels, top row first, as RGB.
std::vector<uint8_t> rgb_of(const std::vector<tga_rgba>& px) {
  std::vector<uint8_t> out;
  for (const auto& p : px) out.insert(out.end(), {p[0], p[1], p[2]});
  return out;
}

}  // namespace

TEST(ImageCreate, SizesAndLimits) {
  image_t img;
  EXPECT_EQ(img.width, 0);
  EXPECT_TRUE(img.pixels.empty());
  ASSERT_TRUE(img.create(3, 2, 24));
  EXPECT_EQ(img.pixels.size(), 18u);
  ASSERT_TRUE(img.create(3, 1, 4));  // the product is divided by 8
  EXPECT_EQ(img.pixels.size(), 1u);
  ASSERT_TRUE(img.create(image_t::MAX_SIDE, 1, 32));

  const struct {
    int w, h, bpp;
  } refused[] = {{0, 1, 24},  {1, 0, 24},  {-1, 5, 24}, {5, 5, 0},  {1, 1, 33},
                 {image_t::MAX_SIDE + 1, 1, 24}, {1, image_t::MAX_SIDE + 1, 24}, {INT32_MAX, INT32_MAX, 32}};
  for (const auto& c : refused) {
    ASSERT_TRUE(img.create(2, 2, 24));
    EXPECT_FALSE(img.create(c.w, c.h, c.bpp)) << c.w << "x" << c.h << "x" << c.bpp;
    // A failed create holds nothing and claims no size.
    EXPECT_TRUE(img.pixels.empty());
    EXPECT_EQ(img.width * img.height * img.bpp, 0);
  }
}

// Every variant the reader takes yields the same top-row-first RGB picture.
TEST(TgaRead, VariantsDecodeToTopRowFirstRgb) {
  const int w = 6, h = 5;
  const auto px = tga_fixture_picture(w, h);
  for (uint8_t type : {2, 10}) {
    for (int depth : {24, 32}) {
      auto img = decode(tga_fixture_file(type, w, h, depth, px));
      ASSERT_TRUE(img) << int(type) << "/" << depth;
      EXPECT_EQ(img->width, w);
      EXPECT_EQ(img->height, h);
      EXPECT_EQ(img->bpp, 24);
      EXPECT_EQ(img->pixels, rgb_of(px)) << int(type) << "/" << depth;
    }
  }
}

TEST(TgaRead, DescriptorIsNotConsulted) {
  const auto px = tga_fixture_picture(4, 3);
  auto bytes = tga_fixture_file(2, 4, 3, 24, px);
  bytes[17] = 0x20;  // declares a top-left origin: the picture comes out upside down
  auto img = decode(bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels, rgb_of(px));
}

TEST(TgaWrite, OddWidthRoundTripAndHeader) {
  std::string dir = test_temp_dir("tga_write");
  // The last two go to disk in several bands, the last one short; the
  // widest has rows larger than a band.
  for (auto [w, h] : {std::pair{3, 2}, std::pair{1, 1}, std::pair{7, 4}, std::pair{200, 150}, std::pair{30000, 3}}) {
    image_t img;
    ASSERT_TRUE(img.create(w, h, 24));
    img.pixels = rgb_of(tga_fixture_picture(w, h));
    std::string path = dir + "/rt.tga";
    ASSERT_TRUE(tga_write_image(path.c_str(), &img));
    auto bytes = test_read_file(path);
    ASSERT_EQ(bytes.size(), 18u + size_t(w) * h * 3);  // no row padding, nothing after the pixels
    std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 18);
    EXPECT_EQ(header, tga_fixture_header(2, uint16_t(w), uint16_t(h), 24, 0));
    // Bottom row first, B, G, R.
    const uint8_t* last_row_first_pixel = &img.pixels[size_t(h - 1) * w * 3];
    EXPECT_EQ(bytes[18], last_row_first_pixel[2]);
    EXPECT_EQ(bytes[19], last_row_first_pixel[1]);
    EXPECT_EQ(bytes[20], last_row_first_pixel[0]);
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(tga_encode_image(&img, encoded));
    EXPECT_TRUE(bytes == encoded);
    std::unique_ptr<image_t> back(tga_read_image(path.c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, img.pixels);
  }
}

TEST(TgaWrite, RefusedImagesCreateNoFile) {
  std::string dir = test_temp_dir("tga_write_refused");
  std::string path = dir + "/x.tga";
  image_t rgba;
  ASSERT_TRUE(rgba.create(2, 2, 32));
  EXPECT_FALSE(tga_write_image(path.c_str(), &rgba));
  EXPECT_FALSE(tga_write_image(path.c_str(), nullptr));
  image_t lying;  // claims more pixels than it holds
  lying.width = 4;
  lying.height = 4;
  lying.bpp = 24;
  lying.pixels.resize(10);
  EXPECT_FALSE(tga_write_image(path.c_str(), &lying));
  image_t wide;  // a side the 16-bit header cannot hold
  wide.width = 70000;
  wide.height = 1;
  wide.bpp = 24;
  wide.pixels.resize(70000 * 3);
  EXPECT_FALSE(tga_write_image(path.c_str(), &wide));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A failed write leaves no partial file, and an existing file as it was.
TEST(TgaWrite, FailedWriteLeavesNothing) {
  std::string dir = test_temp_dir("tga_write_fail");
  image_t img;
  ASSERT_TRUE(img.create(2, 2, 24));
  EXPECT_FALSE(tga_write_image((dir + "/missing/x.tga").c_str(), &img));
  // The name is taken by a folder: the rename fails after the data was written.
  std::filesystem::create_directory(dir + "/taken.tga");
  EXPECT_FALSE(tga_write_image((dir + "/taken.tga").c_str(), &img));
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

TEST(TgaRead, RlePackets) {
  const tga_rgba a{10, 20, 30, 40}, b{200, 100, 50, 0};
  struct Case {
    const char* name;
    int w, h;
    std::function<void(std::vector<uint8_t>&)> packets;
    std::vector<tga_rgba> expect_top_first;
  };
  auto fill = [](int n, tga_rgba p) { return std::vector<tga_rgba>(size_t(n), p); };
  auto concat = [](std::vector<tga_rgba> x, const std::vector<tga_rgba>& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  std::vector<tga_rgba> raw128;
  for (int i = 0; i < 128; ++i) raw128.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 2), 0});
  const Case cases[] = {
      {"0x80 stores one pixel", 1, 1, [&](auto& o) { o.push_back(0x80); tga_fixture_pixel(o, a, 24); },
       fill(1, a)},
      {"0xFF stores 128", 128, 1, [&](auto& o) { o.push_back(0xFF); tga_fixture_pixel(o, b, 24); },
       fill(128, b)},
      {"0x7F raw stores 128", 128, 1, [&](auto& o) { tga_fixture_raw_packet(o, raw128, 24); }, raw128},
      // 3x2: file row 0 (the bottom) gets a,a,a; the run crosses into the top row.
      {"run crosses a row", 3, 2,
       [&](auto& o) {
         tga_fixture_run_packet(o, 4, a, 24);
         tga_fixture_raw_packet(o, {b, b}, 24);
       },
       concat({a, b, b}, fill(3, a))},
      {"raw crosses a row", 2, 2,
       [&](auto& o) { tga_fixture_raw_packet(o, {a, b, b, a}, 24); }, {b, a, a, b}},
  };
  for (const auto& c : cases) {
    auto bytes = tga_fixture_header(10, uint16_t(c.w), uint16_t(c.h), 24);
    c.packets(bytes);
    std::string msg;
    auto img = decode(bytes, &msg);
    ASSERT_TRUE(img) << c.name << ": " << msg;
    EXPECT_EQ(img->pixels, rgb_of(c.expect_top_first)) << c.name;
  }
}

TEST(TgaRead, ExactPixelCountAndOneMore) {
  const tga_rgba a{1, 2, 3, 4};
  auto exact = tga_fixture_header(10, 4, 2, 32);
  tga_fixture_run_packet(exact, 5, a, 32);
  tga_fixture_raw_packet(exact, {a, a, a}, 32);
  EXPECT_TRUE(decode(exact));

  std::string msg, cap;
  auto over_run = tga_fixture_header(10, 4, 2, 32);
  tga_fixture_run_packet(over_run, 5, a, 32);
  tga_fixture_run_packet(over_run, 4, a, 32);
  EXPECT_FALSE(decode(over_run, &msg, &cap));
  EXPECT_EQ(msg, "Too many pixels read");
  EXPECT_EQ(cap, "ERROR");

  auto over_raw = tga_fixture_header(10, 4, 2, 32);
  tga_fixture_run_packet(over_raw, 5, a, 32);
  tga_fixture_raw_packet(over_raw, {a, a, a, a}, 32);
  EXPECT_FALSE(decode(over_raw, &msg));
  EXPECT_EQ(msg, "Too many pixels read");
}

// Every message of the reader, with its caption, as the user sees it.
TEST(TgaRead, ErrorMessagesTable) {
  const tga_rgba a{9, 8, 7, 6};
  const auto good2 = tga_fixture_file(2, 4, 3, 24, tga_fixture_picture(4, 3));
  auto patched = [&](size_t at, uint8_t v) {
    auto b = good2;
    b[at] = v;
    return b;
  };
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
  };
  auto rle = [&](uint16_t w, uint16_t h, std::function<void(std::vector<uint8_t>&)> body) {
    auto b = tga_fixture_header(10, w, h, 24);
    body(b);
    return b;
  };
  auto header_only = [](uint8_t type, uint16_t w, uint16_t h, uint8_t depth) {
    return tga_fixture_header(type, w, h, depth);
  };
  const std::string type_msg = "TGA file be type 2 or type 10 ";
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message, caption;
  } cases[] = {
      {"empty", {}, "Could not read file header", "ERROR"},
      {"11 bytes", cut(good2, 11), "Could not read file header", "ERROR"},
      {"image ID", patched(0, 5), type_msg, "Invalid Image"},
      {"colour map type", patched(1, 1), type_msg, "Invalid Image"},
      {"colour-mapped type 1", patched(2, 1), type_msg, "Invalid Image"},
      {"grey type 3", patched(2, 3), type_msg, "Invalid Image"},
      {"colour map first index", patched(3, 1), type_msg, "Invalid Image"},
      {"colour map length", patched(6, 1), type_msg, "Invalid Image"},
      {"colour map entry size", patched(7, 24), type_msg, "Invalid Image"},
      {"x origin", patched(8, 1), type_msg, "Invalid Image"},
      {"y origin", patched(11, 1), type_msg, "Invalid Image"},
      {"info header cut", cut(good2, 17), "Could not read info header", "ERROR"},
      {"width 0", header_only(2, 0, 3, 24), "Invalid texture information", "ERROR"},
      {"height 0", header_only(10, 3, 0, 24), "Invalid texture information", "ERROR"},
      {"16 bits", header_only(2, 3, 3, 16), "Invalid texture information", "ERROR"},
      {"8 bits rle", header_only(10, 3, 3, 8), "Invalid texture information", "ERROR"},
      {"side above the cap", header_only(2, 40000, 1, 24),
       "Image too large: 40000 x 1 pixels (at most 32768 a side)", "ERROR"},
      {"pixel block short", cut(good2, good2.size() - 1), "Could not read image data", "ERROR"},
      {"rle header missing", rle(2, 2, [&](auto& o) { tga_fixture_run_packet(o, 3, a, 24); }),
       "Could not read RLE header", "ERROR"},
      {"rle raw pixel missing", rle(2, 2, [&](auto& o) {
         tga_fixture_raw_packet(o, {a, a, a}, 24);
         o.resize(o.size() - 2);
       }),
       "Could not read image data", "ERROR"},
      {"rle run pixel missing", rle(2, 2, [&](auto& o) { o.push_back(0x81); o.push_back(1); }),
       "Could not read from file", "ERROR"},
      {"rle too many", rle(2, 2, [&](auto& o) { tga_fixture_run_packet(o, 5, a, 24); }),
       "Too many pixels read", "ERROR"},
      // A huge declared size over a few bytes: refused without allocating it.
      {"rle huge size, tiny file", rle(32768, 32768, [&](auto& o) { tga_fixture_run_packet(o, 128, a, 24); }),
       "Could not read RLE header", "ERROR"},
      {"uncompressed huge size, tiny file", header_only(2, 32768, 32768, 32), "Could not read image data",
       "ERROR"},
  };
  std::string dir = test_temp_dir("tga_errors");
  for (const auto& c : cases) {
    // The decoder's result...
    std::string msg, cap;
    EXPECT_FALSE(decode(c.bytes, &msg, &cap)) << c.name;
    EXPECT_EQ(msg, c.message) << c.name;
    EXPECT_EQ(cap, c.caption) << c.name;
    // ...and the one message box the file reader shows.
    std::string path = dir + "/bad.tga";
    test_write_file(path, c.bytes);
    CaptureReports reports;
    EXPECT_EQ(tga_read_image(path.c_str()), nullptr) << c.name;
    ASSERT_EQ(g_shown.size(), 1u) << c.name;
    EXPECT_EQ(g_shown[0].text, c.message) << c.name;
    EXPECT_EQ(g_shown[0].caption, c.caption) << c.name;
  }
  CaptureReports reports;
  EXPECT_EQ(tga_read_image((dir + "/missing.tga").c_str()), nullptr);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, "Could not open texture file");
  EXPECT_EQ(g_shown[0].caption, "ERROR");
}

TEST(TgaRead, TrailingBytesAreIgnored) {
  auto bytes = tga_fixture_file(10, 5, 3, 24, tga_fixture_picture(5, 3));
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7});
  EXPECT_TRUE(decode(bytes));
}
