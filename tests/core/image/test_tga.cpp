// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "fixtures/tga_fixture.h"
#include "image/tga.h"
#include "io/byte_reader.h"
#include "io/report.h"
#include "testing.h"

namespace {

// One captured report: the message text and the caption it was shown under.
struct Shown {
  std::string text, caption;
};
// Shared by capture and every test that checks reports; CaptureReports empties it, so one test's
// reports never leak into the next.
std::vector<Shown> g_shown;
void capture(const char* text, const char* caption, ReportIcon) { g_shown.push_back({text, caption}); }

// Installs the capturing handler for one test and restores the default after.
struct CaptureReports {
  // Emptied before the handler goes in, so the counts a test asserts start from zero.
  CaptureReports() {
    g_shown.clear();
    report_set_handler(capture);
  }
  ~CaptureReports() { report_set_handler(nullptr); }
};

// Takes ownership of the decoder's raw result, so each test frees what it decodes; message and
// caption default to null for tests that only want success or failure.
std::unique_ptr<image_t> decode(const std::vector<uint8_t>& bytes, std::string* message = nullptr,
                                std::string* caption = nullptr) {
  return std::unique_ptr<image_t>(tga_decode_image(bytes.data(), bytes.size(), message, caption));
}

// The image's pixels, top row first, as RGB.
std::vector<uint8_t> rgb_of(const std::vector<tga_rgba>& px) {
  // Channel 3 is dropped, which matches the 24-bit output the decoder gives unless alpha is asked
  // for.
  std::vector<uint8_t> out;
  for (const auto& p : px) out.insert(out.end(), {p[0], p[1], p[2]});
  return out;
}

}  // namespace

// create sizes the buffer as width times height times bpp, divided by 8.
TEST(ImageCreate, SizesAndLimits) {
  image_t img;
  EXPECT_EQ(img.width, 0);
  EXPECT_TRUE(img.pixels.empty());
  ASSERT_TRUE(img.create(3, 2, 24));
  EXPECT_EQ(img.pixels.size(), 18u);
  // 3 x 1 x 4 is 12 bits, and integer division gives 1 byte, not 2.
  ASSERT_TRUE(img.create(3, 1, 4));  // the product is divided by 8
  EXPECT_EQ(img.pixels.size(), 1u);
  // A side of exactly MAX_SIDE is accepted, so the limit is inclusive.
  ASSERT_TRUE(img.create(image_t::MAX_SIDE, 1, 32));

  // Refused: zero or negative sides, bpp 0 or above 32, a side one past MAX_SIDE, and INT32_MAX
  // squared, whose byte count is far beyond any 64-bit size.
  const struct {
    int w, h, bpp;
  } refused[] = {{0, 1, 24},  {1, 0, 24},  {-1, 5, 24}, {5, 5, 0},  {1, 1, 33},
                 {image_t::MAX_SIDE + 1, 1, 24}, {1, image_t::MAX_SIDE + 1, 24}, {INT32_MAX, INT32_MAX, 32}};
  for (const auto& c : refused) {
    // Each refusal starts from a valid 2 x 2 image, so the checks below show that a failed create
    // clears earlier state instead of merely not setting it.
    ASSERT_TRUE(img.create(2, 2, 24));
    EXPECT_FALSE(img.create(c.w, c.h, c.bpp)) << c.w << "x" << c.h << "x" << c.bpp;
    // A failed create holds nothing and claims no size.
    EXPECT_TRUE(img.pixels.empty());
    // A product of zero means at least one of the three fields was reset.
    EXPECT_EQ(img.width * img.height * img.bpp, 0);
  }
}

// Every variant the reader takes yields the same top-row-first RGB picture.
TEST(TgaRead, VariantsDecodeToTopRowFirstRgb) {
  const int w = 6, h = 5;
  const auto px = tga_fixture_picture(w, h);
  // Types 2 and 10 are true colour, raw and run-length; output is 24 bpp even for 32-bit files
  // because alpha is dropped by default.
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

// Each of the four pixel orders the descriptor declares reads as the same
// picture, top row first.
TEST(TgaRead, PixelOrderFollowsTheDescriptor) {
  const int w = 6, h = 5;
  const auto px = tga_fixture_picture(w, h);
  // In TGA's descriptor byte, 0x10 flags right-to-left columns and 0x20 top-down rows; these four
  // values cover every combination.
  for (uint8_t descriptor : {0x00, 0x10, 0x20, 0x30}) {
    for (uint8_t type : {2, 10}) {
      auto img = decode(tga_fixture_file(type, w, h, 24, px, descriptor));
      ASSERT_TRUE(img) << int(descriptor);
      EXPECT_EQ(img->pixels, rgb_of(px)) << "descriptor " << int(descriptor) << ", type " << int(type);
    }
  }
}

// The kinds other tools write beside 24- and 32-bit true colour: an image
// ID before the pixels, colour maps, greyscale, 16-bit true colour.
TEST(TgaRead, OtherTypesAndFieldsDecode) {
  const int w = 6, h = 5;
  const auto px = tga_fixture_picture(w, h);
  // Header byte 0 holds the ID length, and the ID sits right after the 18-byte header. The
  // 255-character ID is the longest that byte can declare.
  auto with_id = [](std::vector<uint8_t> b, const std::string& id) {
    b[0] = uint8_t(id.size());
    b.insert(b.begin() + 18, id.begin(), id.end());
    return b;
  };
  std::vector<tga_rgba> grey;
  // Grey pictures copy red into all three colour channels and keep the alpha.
  for (const auto& p : px) grey.push_back({p[0], p[0], p[0], p[3]});
  // 16 bits: 5 bits a channel, so the picture's colours come back as their
  // top 5 bits repeated into the bottom 3.
  std::vector<uint8_t> bgr16 = tga_fixture_header(2, uint16_t(w), uint16_t(h), 16);
  std::vector<tga_rgba> five_bit;
  // Rows go bottom row first, as a TGA without the top-down flag stores them.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const tga_rgba& p = px[size_t(y) * w + x];
      // Red goes in bits 10 to 14, green in bits 5 to 9 and blue in bits 0 to 4; for example, red
      // 200 becomes 200 >> 3 = 25.
      const unsigned v = unsigned(p[0] >> 3) << 10 | unsigned(p[1] >> 3) << 5 | unsigned(p[2] >> 3);
      put_u16(bgr16, uint16_t(v));
    }
  for (const auto& p : px) {
    tga_rgba q = p;
    // 200 is 11001000: masking with 0xF8 keeps 200, and 200 >> 5 is 6, so it reads back as 206.
    for (int c = 0; c < 3; ++c) q[size_t(c)] = uint8_t((p[size_t(c)] & 0xF8) | (p[size_t(c)] >> 5));
    five_bit.push_back(q);
  }
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<tga_rgba> picture;
  } cases[] = {
      {"type 2 with an image ID", with_id(tga_fixture_file(2, w, h, 24, px), "made by ImageMagick"), px},
      {"type 10 with an image ID", with_id(tga_fixture_file(10, w, h, 32, px), std::string(255, 'c')), px},
      {"type 1, 24-bit map", tga_fixture_mapped_file(1, w, h, 24, px), px},
      {"type 9, 32-bit map from 5", with_id(tga_fixture_mapped_file(9, w, h, 32, px, 5), "id"), px},
      {"type 3", tga_fixture_grey_file(3, w, h, 8, grey), grey},
      {"type 11, grey and alpha", tga_fixture_grey_file(11, w, h, 16, grey), grey},
      {"type 2, 16 bits", bgr16, five_bit},
  };
  for (const auto& c : cases) {
    std::string why;
    auto img = decode(c.bytes, &why);
    ASSERT_TRUE(img) << c.name << ": " << why;
    // Grey with alpha also comes back as 24-bit RGB, because alpha is dropped unless kept.
    EXPECT_EQ(img->bpp, 24) << c.name;
    EXPECT_EQ(img->pixels, rgb_of(c.picture)) << c.name;
  }
}

// Kept alpha: the file's where it has any, none where it has none, and a
// 32-bit file whose alpha is all 0 (writers that leave it unset) opaque.
TEST(TgaRead, AlphaIsKeptWhenAsked) {
  const int w = 4, h = 3;
  const auto px = tga_fixture_picture(w, h);
  auto keep = [](const std::vector<uint8_t>& b) {
    return tga_decode_image(b.data(), b.size(), nullptr, nullptr, picture_alpha::keep);
  };
  // 0x28 sets the top-down flag and declares 8 alpha bits in the low nibble.
  auto rgba = keep(tga_fixture_file(10, w, h, 32, px, 0x28));
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->bpp, 32);
  std::vector<uint8_t> want;
  for (const auto& p : px) want.insert(want.end(), p.begin(), p.end());
  EXPECT_EQ(rgba->pixels, want);
  auto mapped = keep(tga_fixture_mapped_file(1, w, h, 32, px));
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->pixels, want);

  // A 24-bit file stays 24 bpp even with keep, so no alpha is invented.
  auto rgb = keep(tga_fixture_file(2, w, h, 24, px));
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->bpp, 24);

  std::vector<tga_rgba> unset = px;
  for (auto& p : unset) p[3] = 0;
  auto opaque = keep(tga_fixture_file(2, w, h, 32, unset));
  ASSERT_TRUE(opaque);
  ASSERT_EQ(opaque->bpp, 32);
  // Starting at 3 with a stride of 4 visits only the alpha byte of each pixel.
  for (size_t i = 3; i < opaque->pixels.size(); i += 4) EXPECT_EQ(opaque->pixels[i], 255) << i;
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
    // The header is type 2, 24 bits, with descriptor 0: bottom-up and no alpha bits.
    EXPECT_EQ(header, tga_fixture_header(2, uint16_t(w), uint16_t(h), 24, 0));
    // Bottom row first, B, G, R.
    const uint8_t* last_row_first_pixel = &img.pixels[size_t(h - 1) * w * 3];
    // The first stored pixel is the bottom row's first pixel, with its bytes reversed to B, G, R.
    EXPECT_EQ(bytes[18], last_row_first_pixel[2]);
    EXPECT_EQ(bytes[19], last_row_first_pixel[1]);
    EXPECT_EQ(bytes[20], last_row_first_pixel[0]);
    std::vector<uint8_t> encoded;
    // Encoding into memory must give the same bytes the file writer produced, including when the
    // file was written in several bands.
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
  // The writer refuses a 32-bit image.
  EXPECT_FALSE(tga_write_image(path.c_str(), &rgba));
  EXPECT_FALSE(tga_write_image(path.c_str(), nullptr));
  image_t lying;  // claims more pixels than it holds
  lying.width = 4;
  lying.height = 4;
  lying.bpp = 24;
  // 10 bytes where 4 x 4 x 3 = 48 are declared.
  lying.pixels.resize(10);
  EXPECT_FALSE(tga_write_image(path.c_str(), &lying));
  image_t wide;  // a side the 16-bit header cannot hold
  wide.width = 70000;
  wide.height = 1;
  wide.bpp = 24;
  // 70000 is above 65535, the largest value a 16-bit field holds.
  wide.pixels.resize(70000 * 3);
  EXPECT_FALSE(tga_write_image(path.c_str(), &wide));
  // One check after all the refusals shows that none of them left x.tga behind.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A failed write leaves no partial file, and an existing file as it was.
TEST(TgaWrite, FailedWriteLeavesNothing) {
  std::string dir = test_temp_dir("tga_write_fail");
  image_t img;
  ASSERT_TRUE(img.create(2, 2, 24));
  // The folder is missing, so opening the output fails.
  EXPECT_FALSE(tga_write_image((dir + "/missing/x.tga").c_str(), &img));
  // The name is taken by a folder: the rename fails after the data was written.
  std::filesystem::create_directory(dir + "/taken.tga");
  EXPECT_FALSE(tga_write_image((dir + "/taken.tga").c_str(), &img));
  // Only regular files are counted: the taken.tga folder is skipped, so zero means no temporary
  // file and no partial output survived.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

TEST(TgaRead, RlePackets) {
  // b's alpha of 0 doesn't matter, because 24-bit packets store only colour and rgb_of drops
  // alpha.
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
  // In a packet header, the high bit marks a run and the low seven bits hold the count minus one,
  // so 0x80 is a run of 1, 0xFF a run of 128, and 0x7F a raw packet of 128.
  const Case cases[] = {
      {"0x80 stores one pixel", 1, 1, [&](auto& o) { o.push_back(0x80); tga_fixture_pixel(o, a, 24); },
       fill(1, a)},
      {"0xFF stores 128", 128, 1, [&](auto& o) { o.push_back(0xFF); tga_fixture_pixel(o, b, 24); },
       fill(128, b)},
      {"0x7F raw stores 128", 128, 1, [&](auto& o) { tga_fixture_raw_packet(o, raw128, 24); }, raw128},
      // 3x2: file row 0 (the bottom) gets a,a,a; the run crosses into the top row.
      {"run crosses a row", 3, 2,
       [&](auto& o) {
         // A run of 4 on a 3-wide picture fills the bottom row and the top row's first pixel; the
         // raw b, b completes the top row as a, b, b.
         tga_fixture_run_packet(o, 4, a, 24);
         tga_fixture_raw_packet(o, {b, b}, 24);
       },
       concat({a, b, b}, fill(3, a))},
      {"raw crosses a row", 2, 2,
       [&](auto& o) { tga_fixture_raw_packet(o, {a, b, b, a}, 24); }, {b, a, a, b}},
  };
  for (const auto& c : cases) {
    // Every case is type 10, so only the appended packets differ.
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
  // 4 x 2 is 8 pixels: a run of 5 plus a raw packet of 3 lands exactly on the count.
  auto exact = tga_fixture_header(10, 4, 2, 32);
  tga_fixture_run_packet(exact, 5, a, 32);
  tga_fixture_raw_packet(exact, {a, a, a}, 32);
  EXPECT_TRUE(decode(exact));

  std::string msg, cap;
  // 5 + 4 is 9, one pixel past the picture, and it is refused inside a run.
  auto over_run = tga_fixture_header(10, 4, 2, 32);
  tga_fixture_run_packet(over_run, 5, a, 32);
  tga_fixture_run_packet(over_run, 4, a, 32);
  EXPECT_FALSE(decode(over_run, &msg, &cap));
  EXPECT_EQ(msg, "Too many pixels read");
  EXPECT_EQ(cap, "ERROR");

  // A raw packet that overshoots by one is refused the same way, so both packet kinds check the
  // count.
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
  // Standard header offsets used below: 0 is the ID length, 1 the colour map type, 2 the image
  // type, 5 and 6 the map length, 7 the map entry size, and 16 the pixel depth.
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
  // A header with no pixel data after it, so any case that passed validation would fail on missing
  // data.
  auto header_only = [](uint8_t type, uint16_t w, uint16_t h, uint8_t depth) {
    return tga_fixture_header(type, w, h, depth);
  };
  // Both pixels share one colour, so the map has a single entry; the last byte is the final
  // pixel's index, and 1 points past the map.
  auto mapped_with_index = [&](uint8_t index) {
    auto b = tga_fixture_mapped_file(1, 2, 1, 24, {a, a});
    b.back() = index;
    return b;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message, caption;
  } cases[] = {
      {"empty", {}, "Could not read file header", "ERROR"},
      {"11 bytes", cut(good2, 11), "Could not read file header", "ERROR"},
      {"no image data, type 0", patched(2, 0), "TGA type 0 is not a picture type", "Invalid Image"},
      {"type 5", patched(2, 5), "TGA type 5 is not a picture type", "Invalid Image"},
      {"Huffman type 32", patched(2, 32), "TGA type 32 is not a picture type", "Invalid Image"},
      {"colour map type 2", patched(1, 2), "TGA colour map type 2 is unknown", "ERROR"},
      {"image ID past the end", patched(0, 255), "Could not read image ID", "ERROR"},
      {"colour map past the end", [&] { auto b = patched(1, 1); b[5] = 0xFF, b[6] = 0xFF, b[7] = 24; return b; }(),
       "Could not read colour map", "ERROR"},
      {"type 1 without a map", [&] { auto b = patched(2, 1); b[16] = 8; return b; }(),
       "TGA colour-mapped picture has no colour map", "ERROR"},
      {"type 1 of 24-bit indices", [&] { auto b = mapped_with_index(0); b[16] = 24; return b; }(),
       "Invalid texture information", "ERROR"},
      {"type 1 with 12-bit entries", [&] { auto b = mapped_with_index(0); b[7] = 12; return b; }(),
       "TGA colour map entries of this size are not supported", "ERROR"},
      {"index past the map", mapped_with_index(1),
       "TGA colour index 1 lies outside the colour map of 1 entries starting at 0", "ERROR"},
      {"grey of 24 bits", header_only(3, 3, 3, 24), "Invalid texture information", "ERROR"},
      {"info header cut", cut(good2, 17), "Could not read info header", "ERROR"},
      {"width 0", header_only(2, 0, 3, 24), "Invalid texture information", "ERROR"},
      {"height 0", header_only(10, 3, 0, 24), "Invalid texture information", "ERROR"},
      {"12 bits", header_only(2, 3, 3, 12), "Invalid texture information", "ERROR"},
      {"8 bits rle", header_only(10, 3, 3, 8), "Invalid texture information", "ERROR"},
      {"side above the cap", header_only(2, 40000, 1, 24),
       "Image too large: 40000 x 1 pixels (at most 32768 a side)", "ERROR"},
      {"pixel block short", cut(good2, good2.size() - 1), "Could not read image data", "ERROR"},
      {"rle header missing", rle(2, 2, [&](auto& o) { tga_fixture_run_packet(o, 3, a, 24); }),
       "Could not read RLE header", "ERROR"},
      {"rle raw pixel missing", rle(2, 2, [&](auto& o) {
         // Three raw 3-byte pixels with 2 bytes cut off, so the last pixel has only 1 of its 3
         // bytes.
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
    // ...and the one message box the file reader shows, naming the file.
    std::string path = dir + "/bad.tga";
    test_write_file(path, c.bytes);
    // Declared inside the loop, so each iteration starts with an empty g_shown and the default
    // handler returns at its end.
    CaptureReports reports;
    EXPECT_EQ(tga_read_image(path.c_str()), nullptr) << c.name;
    // Exactly one box: the file reader must show the decoder's reason once, prefixed with the
    // path, and no second message.
    ASSERT_EQ(g_shown.size(), 1u) << c.name;
    EXPECT_EQ(g_shown[0].text, path + ": " + c.message) << c.name;
    EXPECT_EQ(g_shown[0].caption, c.caption) << c.name;
  }
  CaptureReports reports;
  // A missing file reports the system's error text in parentheses after the reader's own message.
  EXPECT_EQ(tga_read_image((dir + "/missing.tga").c_str()), nullptr);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, dir + "/missing.tga: Could not open texture file (No such file or directory)");
  EXPECT_EQ(g_shown[0].caption, "ERROR");
}

TEST(TgaRead, TrailingBytesAreIgnored) {
  // 5 x 3 is 15 pixels; decoding stops once they are filled, so the 7 bytes appended after them
  // are never read.
  auto bytes = tga_fixture_file(10, 5, 3, 24, tga_fixture_picture(5, 3));
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7});
  EXPECT_TRUE(decode(bytes));
}
