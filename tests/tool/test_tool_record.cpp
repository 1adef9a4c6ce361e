// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool record (and render's frame sequences) as processes, with the
// videos checked by FFmpeg's own command-line reader and decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/mdx_writer.h"
#include "fixtures/tga_fixture.h"
#include "image/tga.h"
#include "testing.h"

namespace {

using run_result = test_run_t;

// Runs a shell command line with no display server, the frames' scratch
// folder under dir.
run_result run(const std::string& dir, const std::string& command) {
  test_command_t c = test_shell(command);
  c.env = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "TMPDIR=" + dir + "/tmp"};
  return test_run(c);
}

run_result tool(const std::string& dir, const std::string& args) { return run(dir, ORVANE_TOOL " " + args); }

// Eight frames "walk1".."walk4", "run1".."run4" of a 6 x 6 square that steps
// right and up, so each frame is told from its neighbours and a flipped
// picture from an upright one.
mdx_fixture_t stepping_model() {
  std::vector<mdx_fixture_frame> frames;
  for (int i = 0; i < 8; ++i) {
    const std::string name = (i < 4 ? "walk" : "run") + std::to_string(i % 4 + 1);
    frames.push_back(mdx_fixture_square_frame(name, 1.5f * i, 0, 0.5f * i + 2, 3));
  }
  return mdx_fixture_square_model(frames);
}

// Flat colours, no light: an orange square on dark blue.
const char* const SCENE = "--no-light --mode flat --shade-color 1,0.5,0 --background-color 0,0,0.4 --rotate 0,0";

struct probe_t {
  int frames = -1, width = 0, height = 0;
  std::string rate, codec;
};

probe_t ffprobe(const std::string& dir, const std::string& avi) {
  run_result r = run(dir, "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                          "stream=nb_read_frames,width,height,r_frame_rate,codec_name -of default=nw=1 '" +
                              avi + "'");
  probe_t p;
  EXPECT_EQ(r.status, 0) << r.err;
  auto field = [&](const char* key) {
    const std::string k = std::string(key) + "=";
    const size_t at = r.out.find(k);
    if (at == std::string::npos) return std::string();
    return r.out.substr(at + k.size(), r.out.find('\n', at) - at - k.size());
  };
  p.frames = std::atoi(field("nb_read_frames").c_str());
  p.width = std::atoi(field("width").c_str());
  p.height = std::atoi(field("height").c_str());
  p.rate = field("r_frame_rate");
  p.codec = field("codec_name");
  return p;
}

// Every frame as FFmpeg decodes it, upright RGB, one after another.
std::vector<uint8_t> decode(const std::string& dir, const std::string& avi) {
  const std::string raw = dir + "/decoded.rgb";
  run_result r = run(dir, "ffmpeg -v error -y -i '" + avi + "' -f rawvideo -pix_fmt rgb24 '" + raw + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  return test_read_file(raw);
}

// Mean absolute difference per byte between a decoded frame and a picture,
// over the decoded frame's w x h (a cropping encoder drops the odd column
// and row).
double difference(const uint8_t* decoded, int w, int h, const image_t& picture) {
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x)
      sum += std::abs(int(decoded[(size_t(y) * w) * 3 + x]) - int(picture.pixels[(size_t(y) * picture.width) * 3 + x]));
  return sum / (double(w) * h * 3);
}

class ToolRecord : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_temp_dir("tool-record");
    std::filesystem::create_directory(dir + "/tmp");
    model = dir + "/step.mdx";
    ASSERT_TRUE(mdx_fixture_write(model, stepping_model()));
  }
  // Pictures of frames first..last drawn by render with the same scene.
  std::vector<std::unique_ptr<image_t>> pictures(const std::string& size, int first, int last) {
    run_result r = tool(dir, "render " + model + " " + dir + "/ref%02d.tga --size " + size + " " + SCENE +
                                 " --first " + std::to_string(first) + " --last " + std::to_string(last));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::unique_ptr<image_t>> out;
    for (int n = first; n <= last; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/ref%02d.tga", n);
      out.emplace_back(tga_read_image((dir + name).c_str()));
      EXPECT_TRUE(out.back()) << name;
    }
    return out;
  }
  bool shots_left() const {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir + "/tmp"))
      if (e.path().filename().string().rfind("shot", 0) == 0) return true;
    return false;
  }
  std::string dir, model;
};

TEST_F(ToolRecord, EveryCompressorWritesTheDrawnFramesThatFfmpegReadsBack) {
  run_result list = tool(dir, "record " + model + " " + dir + "/x.avi --codec h264 --size 8x8");
  const bool have_h264 = list.status == 0;
  const struct {
    const char* codec;
    double tolerance;  // mean difference per byte; lossy codecs blur the square's edges
  } codecs[] = {{"uncompressed", 0}, {"ffv1", 0}, {"mjpeg", 6}, {"mpeg4", 8}, {"h264", 8}};
  for (const char* size : {"65x49", "64x48"}) {
    auto refs = pictures(size, 0, 7);
    ASSERT_EQ(refs.size(), 8u);
    // Neighbouring frames differ far more than any tolerance.
    ASSERT_GT(difference(refs[1]->pixels.data(), refs[0]->width, refs[0]->height, *refs[0]), 10);
    for (const auto& c : codecs) {
      if (!std::strcmp(c.codec, "h264") && !have_h264) continue;
      SCOPED_TRACE(std::string(c.codec) + " " + size);
      const std::string avi = dir + "/" + c.codec + "-" + size + ".avi";
      run_result r = tool(dir, "record " + model + " " + avi + " --size " + size + " " + SCENE + " --codec " + c.codec);
      ASSERT_EQ(r.status, 0) << r.err;
      probe_t p = ffprobe(dir, avi);
      EXPECT_EQ(p.frames, 8);
      EXPECT_EQ(p.rate, "10/1");
      const bool cropped = !std::strcmp(c.codec, "h264");
      const int w = cropped ? refs[0]->width & ~1 : refs[0]->width;
      const int h = cropped ? refs[0]->height & ~1 : refs[0]->height;
      EXPECT_EQ(p.width, w);
      EXPECT_EQ(p.height, h);
      const std::vector<uint8_t> frames = decode(dir, avi);
      ASSERT_EQ(frames.size(), size_t(w) * h * 3 * 8);
      for (int k = 0; k < 8; ++k) {
        const double d = difference(frames.data() + size_t(w) * h * 3 * k, w, h, *refs[k]);
        if (c.tolerance == 0)
          EXPECT_EQ(d, 0) << "frame " << k;
        else
          EXPECT_LT(d, c.tolerance) << "frame " << k;
      }
    }
  }
  EXPECT_FALSE(shots_left());
}

TEST_F(ToolRecord, RangesAnimationsAndFramesPastTheEnd) {
  auto refs = pictures("40x30", 0, 7);
  const struct {
    const char* args;
    std::vector<int> frames;  // the pictures expected, in order
  } cases[] = {
      {"", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"--first 2 --last 2", {2}},
      {"--animation run", {4, 5, 6, 7}},
      {"--animation walk", {0, 1, 2, 3}},
      {"--first 6 --last 9", {6, 7, 7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string avi = dir + "/range.avi";
    run_result r = tool(dir, "record " + model + " " + avi + " --size 40x30 " + SCENE + " " + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> frames = decode(dir, avi);
    const size_t frame_size = 40 * 30 * 3;
    ASSERT_EQ(frames.size(), frame_size * c.frames.size());
    for (size_t k = 0; k < c.frames.size(); ++k)
      EXPECT_EQ(difference(frames.data() + frame_size * k, 40, 30, *refs[c.frames[k]]), 0) << "frame " << k;
  }
}

// The frame format inside the file: a 10-pixel row is 30 bytes of pixels and
// 2 zero bytes, rows bottom-up under a positive height.
TEST_F(ToolRecord, UncompressedRowsArePaddedToFourBytes) {
  const std::string avi = dir + "/narrow.avi";
  run_result r = tool(dir, "record " + model + " " + avi + " --size 10x6 " + SCENE + " --first 0 --last 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> bytes = test_read_file(avi);
  auto i32 = [&](size_t at) {
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24);
  };
  auto find = [&](const char* tag, size_t from) {
    for (size_t i = from; i + 8 <= bytes.size(); ++i)
      if (!std::memcmp(&bytes[i], tag, 4)) return i;
    return bytes.size();
  };
  const size_t strf = find("strf", 0);
  ASSERT_LT(strf + 48, bytes.size());
  EXPECT_EQ(i32(strf + 8), 40);        // header size
  EXPECT_EQ(i32(strf + 12), 10);       // width
  EXPECT_EQ(i32(strf + 16), 6);        // height, positive: bottom-up
  EXPECT_EQ(bytes[strf + 22], 24);     // bits per pixel
  EXPECT_EQ(i32(strf + 24), 0);        // uncompressed RGB
  EXPECT_EQ(i32(strf + 28), 32 * 6);   // image size S x H
  // The first video chunk: "00dc" as FFmpeg names it, or "00db".
  const size_t movi = find("movi", 0);
  const size_t chunk = std::min(find("00dc", movi), find("00db", movi));
  ASSERT_LT(chunk + 8 + 32 * 6, bytes.size());
  EXPECT_EQ(i32(chunk + 4), 32 * 6);
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(bytes[chunk + 8 + row * 32 + 30], 0);
    EXPECT_EQ(bytes[chunk + 8 + row * 32 + 31], 0);
  }
  // The background (0, 0, 0.4) in the bottom-left corner, stored B, G, R.
  EXPECT_EQ(bytes[chunk + 8], 102);
  EXPECT_EQ(bytes[chunk + 9], 0);
  EXPECT_EQ(bytes[chunk + 10], 0);
}

// Without --skin, record looks for the skin the model names as render does
// and records the frames textured.
TEST_F(ToolRecord, FindsTheSkinTheModelNames) {
  const std::string folder = dir + "/main/models/Step";
  std::filesystem::create_directories(folder);
  mdx_fixture_t m = stepping_model();
  m.skins = {"models\\step\\STEP.TGA"};
  model = folder + "/step.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, m));
  const std::string skin = folder + "/Step.tga";
  ASSERT_TRUE(tga_fixture_write(skin, tga_fixture_file(2, 4, 4, 24, std::vector<tga_rgba>(16, {40, 160, 80, 255}))));

  const std::string avi = dir + "/skinned.avi";
  run_result r = tool(dir, "record " + model + " " + avi + " --size 16x16 --no-light --first 2 --last 2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "orvane-tool record: skin: " + skin + "\n");
  r = tool(dir, "render " + model + " " + dir + "/skinned.tga --size 16x16 --no-light --frame 2 --skin " + skin);
  ASSERT_EQ(r.status, 0) << r.err;
  std::unique_ptr<image_t> textured(tga_read_image((dir + "/skinned.tga").c_str()));
  ASSERT_TRUE(textured);
  const std::vector<uint8_t> decoded = decode(dir, avi);
  ASSERT_EQ(decoded.size(), 16u * 16u * 3u);
  EXPECT_EQ(difference(decoded.data(), 16, 16, *textured), 0.0);
  EXPECT_NE(std::find(textured->pixels.begin(), textured->pixels.end(), 200), textured->pixels.end());
}

TEST_F(ToolRecord, FailuresAndWrongUsage) {
  // The reader takes a header cut short as zeros: a model without frames.
  test_write_file(dir + "/empty.mdx", {'I', 'D', 'P', 'X'});
  const std::string out = dir + "/f.avi";
  const struct {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {model + " " + dir + "/no/such/folder/f.avi", 1, "cannot write '" + dir + "/no/such/folder/f.avi'"},
      {dir + "/empty.mdx " + out, 1, "has no frames to record"},
      {model + " " + out + " --animation jump", 1, "has no animation 'jump' (it has: walk, run)"},
      {model + " " + out + " --quality 50", 2, "--quality does not apply to 'uncompressed'"},
      {model + " " + out + " --codec mjpeg --quality 101", 2, "bad value for '--quality'"},
      {model + " " + out + " --codec divx", 2, "bad value for '--codec'"},
      {model + " " + out + " --first 3", 2, "--first and --last go together"},
      {model + " " + out + " --first 3 --last 2", 2, "--last is before --first"},
      {model + " " + out + " --first 1 --last 2 --animation run", 2, "--animation cannot go with"},
      {model + " " + out + " --frame 2", 2, "unknown option '--frame'"},
      {model + " " + out + " --hide-object 2", 1, "--hide-object 2: '" + model + "' has 1 sub-object"},
      {model + " " + out + " --hide-object one", 2, "bad value for '--hide-object'"},
      {model, 2, "expected MODEL.mdx and OUT.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    run_result r = tool(dir, "record " + c.args + " --size 16x16");
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_FALSE(shots_left());
}

// The frames' folder is this run's own and goes at exit; when none can be
// made, the refused paths are named.
TEST_F(ToolRecord, ScratchFolderGoesAtExitAndItsAbsenceIsExplained) {
  const std::string avi = dir + "/one.avi";
  run_result r = tool(dir, "record " + model + " " + avi + " --size 8x8 --first 0 --last 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp"));

  test_write_file(dir + "/runtime", {1});
  r = run(dir, "env XDG_RUNTIME_DIR=" + dir + "/runtime TMPDIR=" + dir + "/missing " ORVANE_TOOL " record " + model +
                   " " + dir + "/two.avi --size 8x8");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("Refused: " + dir + "/runtime: not a folder; " + dir +
                       "/missing/orvane-XXXXXX: No such file or directory\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/two.avi"));
}

bool has_suffix(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

bool is_apng(const std::string& path) { return has_suffix(path, ".png") || has_suffix(path, ".apng"); }

// Every frame of an animated picture, coalesced, as upright RGB one after
// another, decoded by ImageMagick (APNG only under its "apng:" prefix).
std::vector<uint8_t> magick_decode(const std::string& dir, const std::string& path) {
  const std::string raw = dir + "/decoded.rgb";
  std::filesystem::remove(raw);
  run_result r = run(dir, "convert '" + std::string(is_apng(path) ? "apng:" : "") + path +
                              "' -coalesce -depth 8 'rgb:" + raw + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  return test_read_file(raw);
}

// The format chosen by the extension, read back by tools nobody here wrote:
// ffprobe gives frames, size and rate where FFmpeg reads the format (it has
// no animated WebP reader), identify counts every frame of the animated
// pictures with their delay and plays, and the decoded frames are the drawn
// ones in order.
TEST_F(ToolRecord, EachClipFormatHoldsTheDrawnFramesAtItsRate) {
  const struct {
    const char* name;
    const char* size;
    const char* args;
    int w, h;           // written
    double tolerance;   // mean difference per byte against render's pictures
    bool ffprobe, identify;
    int plays;          // -1: a video
    const char* note;
  } cases[] = {
      {"clip.gif", "40x30", "--fps 20 --loop 3", 40, 30, 1, true, true, 3, ""},
      {"bayer.gif", "40x30", "--fps 20 --dither bayer", 40, 30, 1, true, true, 0, ""},
      {"clip.webp", "40x30", "--fps 20 --loop 3 --quality 100", 40, 30, 0, false, true, 3, ""},
      // Lossy 4:2:0 on so small a picture: the square's edges are most of it.
      {"lossy.webp", "40x30", "--fps 20", 40, 30, 12, false, true, 0, ""},
      {"clip.png", "40x30", "--fps 20 --loop 3", 40, 30, 0, true, true, 3, ""},
      {"once.png", "40x30", "--fps 20 --loop 1", 40, 30, 0, true, true, 1, ""},
      {"named.apng", "40x30", "--fps 20 --loop 2", 40, 30, 0, true, true, 2, ""},
      // Lossy 4:2:0 too, the square filling most of the picture.
      {"clip.mp4", "40x30", "--fps 20", 40, 30, 9, true, false, -1, ""},
      {"odd.mp4", "41x31", "--fps 20 --quality 90", 42, 32, 9, true, false, -1,
       "orvane-tool record: H.264 needs even sides: the size 41 x 31 is rounded up to 42 x 32.\n"},
      {"clip.webm", "41x31", "--fps 20", 41, 31, 9, true, false, -1, ""},
  };
  // Frames 0 to 5 differ; 6 and 7 show the same empty picture, which WebP
  // would store once for twice as long.
  const int count = 6;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir + "/" + c.name;
    auto refs = pictures(std::to_string(c.w) + "x" + std::to_string(c.h), 0, count - 1);
    ASSERT_EQ(refs.size(), size_t(count));
    // --aa 1: render's pictures, to compare with, are not smoothed.
    run_result r = tool(dir, "record " + model + " " + out + " --size " + c.size + " " + SCENE + " --aa 1 " +
                                 c.args + " --first 0 --last " + std::to_string(count - 1));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("rounded up") != std::string::npos, *c.note != 0) << r.err;
    EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
    if (c.ffprobe) {
      probe_t p = ffprobe(dir, out);
      EXPECT_EQ(p.frames, count);
      EXPECT_EQ(p.width, c.w);
      EXPECT_EQ(p.height, c.h);
      EXPECT_EQ(p.rate, "20/1");
    }
    const size_t frame_size = size_t(c.w) * c.h * 3;
    std::vector<uint8_t> frames;
    if (c.identify) {
      // Each frame on the whole canvas (a frame itself may cover only what
      // changed), shown for 5 hundredths of a second; ImageMagick reads APNG
      // through FFmpeg, which gives it no delays (ffprobe has the rate).
      const bool apng = is_apng(out);
      run_result id = run(dir, "identify -format '%W %H" + std::string(apng ? "" : " %T") + "\\n' '" +
                                   std::string(apng ? "apng:" : "") + out + "'");
      ASSERT_EQ(id.status, 0) << id.err;
      std::string expected;
      for (int k = 0; k < count; ++k)
        expected += std::to_string(c.w) + " " + std::to_string(c.h) + (apng ? "" : " 5") + "\n";
      EXPECT_EQ(id.out, expected);
      // The plays: ImageMagick reads them from GIF and WebP (GIF stores the
      // repeats after the first showing, which it counts back to plays); it
      // reads APNG through FFmpeg, which drops them, so the acTL chunk's
      // num_plays is read here.
      if (apng) {
        const std::vector<uint8_t> bytes = test_read_file(out);
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin("acTL"), std::end("acTL") - 1);
        ASSERT_LT(at + 12, bytes.end());
        const uint8_t* p = &*at + 8;
        EXPECT_EQ(int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]), c.plays);
      } else {
        run_result v = run(dir, "identify -verbose '" + out + "' | grep -c '^  Iterations: " +
                                    std::to_string(c.plays) + "$'");
        EXPECT_EQ(v.out, std::to_string(count) + "\n");
      }
      frames = magick_decode(dir, out);
    } else {
      frames = decode(dir, out);
    }
    ASSERT_EQ(frames.size(), frame_size * count);
    for (int k = 0; k < count; ++k) {
      const double d = difference(frames.data() + frame_size * k, c.w, c.h, *refs[k]);
      if (c.tolerance == 0) EXPECT_EQ(d, 0) << "frame " << k;
      else EXPECT_LT(d, c.tolerance) << "frame " << k;
    }
  }
}

// Every frame of an animated picture as upright RGBA: ImageMagick for GIF
// and WebP; APNG through FFmpeg's own reader, as ImageMagick's detour through
// FFmpeg gives no alpha frame by frame.
std::vector<uint8_t> decode_rgba(const std::string& dir, const std::string& path) {
  const std::string raw = dir + "/decoded.rgba";
  std::filesystem::remove(raw);
  run_result r = run(dir, is_apng(path)
                              ? "ffmpeg -v error -y -i '" + path + "' -vsync passthrough -f rawvideo -pix_fmt rgba '" + raw + "'"
                              : "convert '" + path + "' -coalesce -depth 8 'rgba:" + raw + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  return test_read_file(raw);
}

// --transparent: the background at alpha 0 and the model opaque in every
// frame of the pictures that keep alpha; a video says it keeps none and is
// drawn as usual.
TEST_F(ToolRecord, TransparentClipsKeepTheBackgroundClear) {
  const char* const flat = "--no-light --mode flat --shade-color 1,0.5,0 --rotate 0,0 --fit";
  const struct {
    const char* name;
    bool alpha;
  } cases[] = {{"clear.gif", true}, {"clear.webp", true}, {"clear.png", true}, {"clear.mp4", false}};
  const int w = 40, h = 30, count = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir + "/" + c.name;
    run_result r = tool(dir, "record " + model + " " + out + " --size 40x30 " + flat +
                                 " --transparent --first 3 --last 4");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("keeps no transparency") != std::string::npos, !c.alpha) << r.err;
    if (!c.alpha) {
      EXPECT_EQ(ffprobe(dir, out).frames, count);
      continue;
    }
    const std::vector<uint8_t> frames = decode_rgba(dir, out);
    ASSERT_EQ(frames.size(), size_t(w) * h * 4 * count);
    for (int k = 0; k < count; ++k) {
      const uint8_t* f = frames.data() + size_t(w) * h * 4 * k;
      auto alpha = [&](int x, int y) { return int(f[(size_t(y) * w + x) * 4 + 3]); };
      EXPECT_EQ(alpha(0, 0), 0) << "frame " << k;
      EXPECT_EQ(alpha(w - 1, 0), 0) << "frame " << k;
      EXPECT_EQ(alpha(0, h - 1), 0) << "frame " << k;
      EXPECT_EQ(alpha(w - 1, h - 1), 0) << "frame " << k;
      EXPECT_EQ(alpha(w / 2, h / 2), 255) << "frame " << k;
    }
  }
}

// Turntable clips: frame k is the model frame the plan names at 360 k / N
// degrees, as render --rotate draws it; the turn never comes back to its
// start, so the last frame differs from the first. A held frame turns for
// --turntable's seconds at --fps.
TEST_F(ToolRecord, TurntableClipsTurnOnceRound) {
  const char* const flat = "--no-light --mode flat --shade-color 1,0.5,0 --background-color 0,0,0.4";
  const int w = 40, h = 30;
  const struct {
    const char* name;
    const char* args;
    int count;
    std::vector<int> frames;  // the model frame of each clip frame
  } cases[] = {
      {"range.gif", "--first 0 --last 7 --turntable", 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"held.gif", "--first 2 --last 2 --turntable 0.5 --fps 12", 6, {2, 2, 2, 2, 2, 2}},
      {"again.png", "--first 1 --last 3 --turntable 0.5 --fps 10", 5, {1, 2, 3, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir + "/" + c.name;
    run_result r = tool(dir, "record " + model + " " + out + " --size 40x30 " + flat + " " + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ffprobe(dir, out).frames, c.count);
    const std::vector<uint8_t> frames = magick_decode(dir, out);
    const size_t frame_size = size_t(w) * h * 3;
    ASSERT_EQ(frames.size(), frame_size * c.count);
    for (int k = 0; k < c.count; ++k) {
      const std::string ref = dir + "/turn.tga";
      char rotate[32];
      std::snprintf(rotate, sizeof rotate, "0,%g", 360.0 * k / c.count);
      r = tool(dir, "render " + model + " " + ref + " --size 40x30 --aa 4 " + flat + " --frame " +
                        std::to_string(c.frames[k]) + " --rotate " + rotate);
      ASSERT_EQ(r.status, 0) << r.err;
      std::unique_ptr<image_t> picture(tga_read_image(ref.c_str()));
      ASSERT_TRUE(picture);
      // A GIF's palette moves the smoothed edges' colours a little.
      EXPECT_LT(difference(frames.data() + frame_size * k, w, h, *picture), 2) << "frame " << k;
    }
    image_t first;
    first.width = w;
    first.height = h;
    first.pixels.assign(frames.begin(), frames.begin() + frame_size);
    EXPECT_GT(difference(frames.data() + frame_size * (c.count - 1), w, h, first), 3);
  }
}

// Wrong combinations, unknown names and unwritable places: the message, the
// status, and nothing left in the folder, not even a half-made temporary.
TEST_F(ToolRecord, ClipFailuresLeaveNoFile) {
  test_write_file(dir + "/empty.mdx", {'I', 'D', 'P', 'X'});
  test_write_file(dir + "/kept.gif", {'o', 'l', 'd'});
  test_write_file(dir + "/plain", {1});
  const struct {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {model + " " + dir + "/no/such/x.gif", 1,
       "Cannot write the GIF file \"" + dir + "/no/such/x.gif\": No such file or directory."},
      {model + " " + dir + "/plain/x.webm", 1, "Not a directory."},
      {model + " " + dir + "/x.mov", 1,
       "cannot write '" + dir + "/x.mov': the name should end in .avi, .gif, .webp, .png, .apng, .mp4, .webm\n"},
      {model + " " + dir + "/x", 1, "the name should end in"},
      {model + " " + dir + "/kept.gif --animation jump", 1, "has no animation 'jump'"},
      {dir + "/empty.mdx " + dir + "/kept.gif", 1, "has no frames to record"},
      {model + " " + dir + "/kept.gif --codec mjpeg", 2, "--codec goes with .avi files"},
      {model + " " + dir + "/x.mp4 --loop 2", 2, "--loop does not apply to 'MP4 video (H.264)'"},
      {model + " " + dir + "/x.png --quality 50", 2, "--quality does not apply to lossless"},
      {model + " " + dir + "/x.webp --dither bayer", 2, "--dither goes with .gif files"},
      {model + " " + dir + "/x.avi --fps 12", 2, "--fps does not apply to AVI files"},
      {model + " " + dir + "/x.avi --loop 0", 2, "--loop does not apply to"},
      {model + " " + dir + "/x.gif --fps 0", 2, "bad value for '--fps': 1 to 100"},
      {model + " " + dir + "/x.gif --loop -1", 2, "bad value for '--loop'"},
      {model + " " + dir + "/x.gif --dither random", 2, "bad value for '--dither'"},
  };
  const auto before = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> listing = before();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    run_result r = tool(dir, "record " + c.args + " --size 16x16");
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(before(), listing);
  }
  EXPECT_EQ(test_read_file(dir + "/kept.gif"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(ToolRecord, RenderWritesANumberedSequence) {
  run_result r = tool(dir, "render " + model + " " + dir + "/f%03d-100%%.tga --size 16x12 --first 5 --last 7");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"/f005-100%.tga", "/f006-100%.tga", "/f007-100%.tga"})
    EXPECT_TRUE(std::filesystem::exists(dir + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(dir + "/f004-100%.tga"));
  const struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {dir + "/plain.tga --first 0 --last 1", 2, "OUT needs one frame number"},
      {dir + "/f%s.tga --first 0 --last 1", 2, "OUT needs one frame number"},
      {dir + "/f%d%d.tga --first 0 --last 1", 2, "OUT needs one frame number"},
      {dir + "/f%d.tga --first 0 --last 8", 1, "frame 8 is out of range"},
      {dir + "/f%d.tga --first 1 --last 2 --frame 1", 2, "cannot go with --frame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    run_result f = tool(dir, "render " + model + " " + c.args + " --size 8x8");
    EXPECT_EQ(f.status, c.status);
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
  }
}

}  // namespace
