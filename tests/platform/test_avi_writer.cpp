// SPDX-License-Identifier: GPL-3.0-or-later
// The AVI writer, checked from outside: FFmpeg's own tools must open every
// file, count its frames and decode upright pictures with the right colours,
// and the uncompressed file must carry the Windows frame format byte for byte.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "io/byte_reader.h"
#include "platform/avi_writer.h"
#include "testing.h"

namespace fs = std::filesystem;

namespace {

struct rgb {
  int r, g, b;
};

// Four quadrants whose colours move round with the frame number: a vertical
// flip, a mirror, an R/B swap or frames out of order all change them. The
// detailed variant adds a per-pixel ripple for the lossless checks, so a row
// or pixel shifted by one also shows.
rgb pattern(int frame, int x, int y, int w, int h, bool detailed) {
  static const rgb palette[] = {{220, 30, 30}, {30, 200, 60}, {40, 50, 220}, {240, 220, 40}, {235, 235, 235}, {20, 20, 20}};
  const int quadrant = (y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1);
  rgb c = palette[(quadrant + frame) % 6];
  if (detailed) {
    const int ripple = (x * 7 + y * 13 + frame * 5) % 16;
    c = {c.r ^ ripple, c.g ^ (ripple << 1), c.b ^ (ripple << 2)};
  }
  return c;
}

// The frame exactly as the recording hands it over: rows bottom-up, B G R,
// each row padded with zeros to the row size.
std::vector<uint8_t> dib_frame(int frame, int w, int h, bool detailed) {
  const size_t row = avi_row_size(w);
  std::vector<uint8_t> out(avi_frame_size(w, h), 0);
  for (int r = 0; r < h; ++r) {
    const int y = h - 1 - r;
    for (int x = 0; x < w; ++x) {
      const rgb c = pattern(frame, x, y, w, h, detailed);
      uint8_t* p = &out[r * row + size_t(x) * 3];
      p[0] = uint8_t(c.b);
      p[1] = uint8_t(c.g);
      p[2] = uint8_t(c.r);
    }
  }
  return out;
}

// ffprobe's view of the first video stream, counting the frames by decoding.
std::map<std::string, std::string> probe(const std::string& path) {
  const test_run_t r = test_run({{"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                  "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_read_frames",
                                  "-of", "default=noprint_wrappers=1", path}});
  std::map<std::string, std::string> fields;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  if (r.status != 0) fields["error"] = "ffprobe failed: " + r.err;
  return fields;
}

std::vector<uint8_t> decode_rgb(const std::string& path) {
  const test_run_t r = test_run({{"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}});
  if (r.status != 0) return {};
  return std::vector<uint8_t>(r.out.begin(), r.out.end());
}

bool write_avi(const std::string& path, const std::string& id, int w, int h, int frames, bool detailed,
               std::string* error) {
  AviWriter avi;
  if (!avi.open(path, w, h, id, -1, error)) return false;
  for (int f = 0; f < frames; ++f) {
    const std::vector<uint8_t> frame = dib_frame(f, w, h, detailed);
    if (!avi.writeFrame(frame.data(), frame.size(), error)) return false;
  }
  return avi.finish(error);
}

// RIFF chunks of a file, flattened: each with the list types it sits in.
struct chunk {
  std::string path;  // e.g. "AVI /hdrl/strl"
  std::string id;
  size_t offset = 0;  // of the chunk's data
  uint32_t size = 0;
};

void walk_chunks(ByteReader& r, size_t end, const std::string& path, std::vector<chunk>& out) {
  while (r.pos() < end && end - r.pos() >= 8) {
    char id[4] = {};
    uint32_t size = 0;
    r.bytes(id, 4);
    r.u32(size);
    const size_t body = r.pos();
    if (size > end - body) return;
    const std::string name(id, 4);
    if ((name == "RIFF" || name == "LIST") && size >= 4) {
      char type[4] = {};
      r.bytes(type, 4);
      walk_chunks(r, body + size, path + "/" + std::string(type, 4), out);
    } else {
      out.push_back({path, name, body, size});
    }
    r.seek(body);
    r.skip(size);
    if (size & 1) r.skip(1);
  }
}

std::vector<chunk> chunks_of(const std::vector<uint8_t>& file) {
  std::vector<chunk> out;
  ByteReader r(file.data(), file.size());
  walk_chunks(r, file.size(), "", out);
  return out;
}

struct codec_case {
  std::string id;
  int width, height;
};

void PrintTo(const codec_case& c, std::ostream* os) { *os << c.id << " " << c.width << " x " << c.height; }

class AviCodecTest : public ::testing::TestWithParam<codec_case> {};

}  // namespace

TEST(AviWriter, OffersUncompressedFirstAndOnlyAvailableEncoders) {
  const std::vector<avi_compressor_t> all = avi_compressors();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].id, "uncompressed");
  EXPECT_EQ(all[0].name, "Uncompressed");
  EXPECT_FALSE(all[0].has_quality);
  const std::vector<std::string> known = {"uncompressed", "mjpeg", "ffv1", "mpeg4", "h264"};
  for (const auto& c : all) {
    EXPECT_NE(std::find(known.begin(), known.end(), c.id), known.end()) << c.id;
    const avi_compressor_t* found = avi_find_compressor(c.id);
    ASSERT_NE(found, nullptr) << c.id;
    EXPECT_EQ(found->name, c.name);
    if (c.has_quality) {
      EXPECT_EQ(c.quality_min, 0);
      EXPECT_EQ(c.quality_max, 100);
      EXPECT_GE(c.quality_default, 0);
      EXPECT_LE(c.quality_default, 100);
    }
  }
  EXPECT_EQ(avi_find_compressor("cinepak"), nullptr);
}

TEST(AviWriter, RowSizeIsPaddedToFourBytes) {
  EXPECT_EQ(avi_row_size(10), 32u);
  EXPECT_EQ(avi_row_size(8), 24u);
  EXPECT_EQ(avi_row_size(1), 4u);
  EXPECT_EQ(avi_frame_size(10, 6), 192u);
}

TEST_P(AviCodecTest, FfmpegReadsUprightFramesAtTenPerSecond) {
  const codec_case& c = GetParam();
  const avi_compressor_t* compressor = avi_find_compressor(c.id);
  if (!compressor) GTEST_SKIP() << c.id << " is not in this FFmpeg";
  const bool lossless = c.id == "uncompressed" || c.id == "ffv1";
  const std::string dir = test_temp_dir("avi-" + c.id + "-" + std::to_string(c.width) + "x" + std::to_string(c.height));
  const std::string path = dir + "/clip.avi";
  std::string error;
  ASSERT_TRUE(write_avi(path, c.id, c.width, c.height, 3, lossless, &error)) << error;

  const int sw = compressor->crops_to_even ? c.width & ~1 : c.width;
  const int sh = compressor->crops_to_even ? c.height & ~1 : c.height;
  std::map<std::string, std::string> info = probe(path);
  EXPECT_EQ(info["error"], "");
  EXPECT_EQ(info["width"], std::to_string(sw));
  EXPECT_EQ(info["height"], std::to_string(sh));
  EXPECT_EQ(info["r_frame_rate"], "10/1");
  EXPECT_EQ(info["nb_read_frames"], "3");

  const std::vector<uint8_t> rgb_bytes = decode_rgb(path);
  const size_t picture = size_t(sw) * sh * 3;
  ASSERT_EQ(rgb_bytes.size(), picture * 3);
  // Lossy codecs quantise in 8 x 8 blocks and keep colour at half the
  // resolution, which rings and smears across the quadrant edges. So away
  // from the edges (4 pixels) each channel must lie within 40 levels, and on
  // average over the whole picture within 12; a flip, a mirror or an R/B swap
  // misses by more than 150 on most pixels. Lossless ones must be exact.
  const int tolerance = lossless ? 0 : 40;
  const double mean_tolerance = lossless ? 0 : 12;
  double total = 0;
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        const rgb want = pattern(f, x, y, c.width, c.height, lossless);
        const uint8_t* got = &rgb_bytes[f * picture + (size_t(y) * sw + x) * 3];
        const int error = std::max({std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
        total += error;
        const bool near_edge = std::abs(x - c.width / 2) < 4 || std::abs(y - c.height / 2) < 4;
        if (error > tolerance && !(near_edge && !lossless)) {
          ADD_FAILURE() << "frame " << f << " pixel " << x << "," << y << " is " << int(got[0]) << " "
                        << int(got[1]) << " " << int(got[2]) << ", expected " << want.r << " " << want.g << " "
                        << want.b;
          return;
        }
      }
  EXPECT_LE(total / (3.0 * sw * sh), mean_tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCompressor, AviCodecTest,
    ::testing::Values(codec_case{"uncompressed", 64, 48}, codec_case{"uncompressed", 65, 49},
                      codec_case{"uncompressed", 7, 5}, codec_case{"ffv1", 64, 48}, codec_case{"ffv1", 65, 49},
                      codec_case{"ffv1", 7, 5}, codec_case{"mjpeg", 64, 48}, codec_case{"mjpeg", 65, 49},
                      codec_case{"mpeg4", 64, 48}, codec_case{"mpeg4", 65, 49}, codec_case{"h264", 64, 48},
                      codec_case{"h264", 65, 49}),
    [](const ::testing::TestParamInfo<codec_case>& info) {
      return info.param.id + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// A view 10 pixels wide: 30 bytes of pixels and 2 zero bytes per row.
TEST(AviWriter, UncompressedFileHoldsTheWindowsFrameFormat) {
  const std::string path = test_temp_dir("avi-dib") + "/dib.avi";
  const int w = 10, h = 6;
  std::string error;
  ASSERT_TRUE(write_avi(path, "uncompressed", w, h, 3, true, &error)) << error;
  const std::vector<uint8_t> file = test_read_file(path);
  const std::vector<chunk> all = chunks_of(file);

  const chunk* strh = nullptr;
  const chunk* strf = nullptr;
  std::vector<const chunk*> frames;
  for (const auto& c : all) {
    if (c.path == "/AVI /hdrl/strl" && c.id == "strh") strh = &c;
    if (c.path == "/AVI /hdrl/strl" && c.id == "strf") strf = &c;
    // "00dc" (FFmpeg) and "00db" both name a video frame.
    if (c.path == "/AVI /movi" && c.id.compare(0, 3, "00d") == 0) frames.push_back(&c);
  }
  ASSERT_NE(strh, nullptr);
  ASSERT_NE(strf, nullptr);

  ByteReader sh(file.data() + strh->offset, strh->size);
  char type[4] = {}, handler[4] = {};
  uint32_t flags, initial, scale, rate, start, length, buffer, quality, sample_size;
  uint16_t priority, language;
  int16_t rect[4];
  ASSERT_TRUE(sh.bytes(type, 4) && sh.bytes(handler, 4) && sh.u32(flags) && sh.u16(priority) &&
              sh.u16(language) && sh.u32(initial) && sh.u32(scale) && sh.u32(rate) && sh.u32(start) &&
              sh.u32(length) && sh.u32(buffer) && sh.u32(quality) && sh.u32(sample_size) && sh.i16(rect[0]) &&
              sh.i16(rect[1]) && sh.i16(rect[2]) && sh.i16(rect[3]));
  EXPECT_EQ(std::string(type, 4), "vids");
  EXPECT_EQ(std::string(handler, 4), std::string(4, '\0'));
  EXPECT_EQ(scale, 1u);
  EXPECT_EQ(rate, 10u);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(buffer, 32u * h);
  EXPECT_EQ(rect[0], 0);
  EXPECT_EQ(rect[1], 0);
  EXPECT_EQ(rect[2], w);
  EXPECT_EQ(rect[3], h);

  ASSERT_GE(strf->size, 40u);
  ByteReader bf(file.data() + strf->offset, strf->size);
  uint32_t bi_size, compression, image_size, xres, yres, used, important;
  int32_t bw, bh;
  uint16_t planes, bits;
  ASSERT_TRUE(bf.u32(bi_size) && bf.i32(bw) && bf.i32(bh) && bf.u16(planes) && bf.u16(bits) &&
              bf.u32(compression) && bf.u32(image_size) && bf.u32(xres) && bf.u32(yres) && bf.u32(used) &&
              bf.u32(important));
  EXPECT_EQ(bi_size, 40u);
  EXPECT_EQ(bw, w);
  EXPECT_EQ(bh, h);  // positive: rows bottom-up
  EXPECT_EQ(planes, 1);
  EXPECT_EQ(bits, 24);
  EXPECT_EQ(compression, 0u);
  EXPECT_EQ(image_size, 32u * h);
  EXPECT_EQ(xres + yres + used + important, 0u);

  // The frames are stored as handed in, padding included.
  ASSERT_EQ(frames.size(), 3u);
  for (int f = 0; f < 3; ++f) {
    const std::vector<uint8_t> want = dib_frame(f, w, h, true);
    ASSERT_EQ(frames[f]->size, want.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + frames[f]->offset, file.begin() + frames[f]->offset + want.size()),
              want)
        << "frame " << f;
  }
}

// Past 1 GiB the muxer continues in "AVIX" parts and turns two placeholders
// it wrote into the header into the OpenDML header and the stream's super
// index. It only reserves them on a seekable file, which is what we write to:
// a file without them would lose every frame past the first gigabyte.
TEST(AviWriter, HeaderReservesTheOpenDmlIndex) {
  for (const auto& c : avi_compressors()) {
    const std::string path = test_temp_dir("avi-odml") + "/" + c.id + ".avi";
    std::string error;
    ASSERT_TRUE(write_avi(path, c.id, 16, 8, 2, false, &error)) << error;
    const std::vector<chunk> all = chunks_of(test_read_file(path));
    bool stream_index = false, odml_header = false;
    for (const auto& ch : all) {
      if (ch.id == "JUNK" && ch.path == "/AVI /hdrl/strl") stream_index = true;
      if (ch.id == "JUNK" && ch.path == "/AVI /hdrl") odml_header = true;
    }
    EXPECT_TRUE(stream_index) << c.id;
    EXPECT_TRUE(odml_header) << c.id;
  }
}

TEST(AviWriter, UnwritableDestinationIsReportedAndLeavesNoFile) {
  const std::string dir = test_temp_dir("avi-unwritable");
  struct {
    std::string path, reason;
  } cases[] = {
      {dir + "/missing/clip.avi", "No such file or directory"},
      {dir, "Is a directory"},
  };
  for (const auto& c : cases) {
    AviWriter avi;
    std::string error;
    EXPECT_FALSE(avi.open(c.path, 16, 8, "uncompressed", -1, &error));
    EXPECT_EQ(error, "Cannot create the AVI file \"" + c.path + "\": " + c.reason + ".");
    EXPECT_FALSE(avi.isOpen());
  }
  EXPECT_FALSE(fs::exists(dir + "/missing"));
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST(AviWriter, RefusesBadRequests) {
  const std::string path = test_temp_dir("avi-bad") + "/bad.avi";
  AviWriter avi;
  std::string error;
  EXPECT_FALSE(avi.open(path, 16, 8, "cinepak", -1, &error));
  EXPECT_EQ(error, "Unknown compressor \"cinepak\".");
  EXPECT_FALSE(avi.open(path, 0, 8, "uncompressed", -1, &error));
  EXPECT_EQ(error, "Cannot record a picture of 0 x 8 pixels.");
  EXPECT_FALSE(avi.open(path, 16, 40000, "uncompressed", -1, &error));
  if (avi_find_compressor("h264")) {
    EXPECT_FALSE(avi.open(path, 1, 9, "h264", -1, &error));
    EXPECT_EQ(error, "The H.264 compressor needs a picture of at least 2 x 2 pixels.");
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(avi.writeFrame(nullptr, 0, &error));
  EXPECT_EQ(error, "No AVI file is open.");

  // A frame of the wrong size is refused without spoiling the file.
  ASSERT_TRUE(avi.open(path, 10, 2, "uncompressed", -1, &error)) << error;
  std::vector<uint8_t> unpadded(30 * 2);
  EXPECT_FALSE(avi.writeFrame(unpadded.data(), unpadded.size(), &error));
  EXPECT_EQ(error, "A frame of 10 x 2 pixels needs 64 bytes, not 60.");
  const std::vector<uint8_t> frame = dib_frame(0, 10, 2, false);
  EXPECT_TRUE(avi.writeFrame(frame.data(), frame.size(), &error)) << error;
  EXPECT_TRUE(avi.finish(&error)) << error;
  EXPECT_EQ(probe(path)["nb_read_frames"], "1");
}

TEST(AviWriter, AbortRemovesThePartialFile) {
  const std::string dir = test_temp_dir("avi-abort");
  for (const auto& c : avi_compressors()) {
    const std::string path = dir + "/" + c.id + ".avi";
    {
      AviWriter avi;
      std::string error;
      ASSERT_TRUE(avi.open(path, 33, 17, c.id, -1, &error)) << error;
      const std::vector<uint8_t> frame = dib_frame(0, 33, 17, false);
      ASSERT_TRUE(avi.writeFrame(frame.data(), frame.size(), &error)) << error;
      EXPECT_TRUE(fs::exists(path));
      if (c.id == "uncompressed") avi.abort();
      // The others are abandoned by the destructor.
    }
    EXPECT_FALSE(fs::exists(path)) << c.id;
  }
}

// A disk that fills up mid-recording: the file-size limit makes every write
// past it fail with EFBIG, as a full disk fails with ENOSPC. Runs in a child
// so the limit stays there; the exit code tells what went wrong.
static int fill_up_and_abort(const std::string& path) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {64 * 1024, 64 * 1024};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  AviWriter avi;
  std::string error;
  if (!avi.open(path, 64, 48, "uncompressed", -1, &error)) {
    std::fprintf(stderr, "open: %s\n", error.c_str());
    return 2;
  }
  const std::vector<uint8_t> frame = dib_frame(0, 64, 48, false);
  int written = 0;
  while (written < 100 && avi.writeFrame(frame.data(), frame.size(), &error)) ++written;
  const bool reported = written < 100 && error == "Cannot write the AVI file \"" + path + "\": File too large.";
  std::string again;
  const bool sticky = !avi.writeFrame(frame.data(), frame.size(), &again) && again == error;
  avi.abort();
  if (!reported || !sticky || fs::exists(path)) {
    std::fprintf(stderr, "written %d, error \"%s\", again \"%s\", file left %d\n", written, error.c_str(),
                 again.c_str(), int(fs::exists(path)));
    return 3;
  }
  return 0;
}

TEST(AviWriter, WriteFailureIsReportedAndAbortLeavesNoFile) {
  const std::string path = test_temp_dir("avi-full") + "/full.avi";
  EXPECT_EXIT(std::_Exit(fill_up_and_abort(path)), ::testing::ExitedWithCode(0), "");
}
