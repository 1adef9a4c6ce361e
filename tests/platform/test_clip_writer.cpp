// SPDX-License-Identifier: GPL-3.0-or-later
// The clip writer, checked from outside: ImageMagick's identify and FFmpeg's
// command-line programs read the files back, frame by frame, with their
// alpha; and no file appears under the output name before finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "image/image.h"
#include "platform/clip_writer.h"
#include "testing.h"

namespace fs = std::filesystem;

namespace {

// An orange square that steps right each frame on a dark blue background
// whose pixels have alpha 0 when `rgba`.
image_t frame_picture(int k, int w, int h, bool rgba) {
  image_t p;
  p.create(w, h, rgba ? 32 : 24);
  const int n = rgba ? 4 : 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool square = x >= w / 4 + k && x < w / 4 + k + w / 3 && y >= h / 4 && y < h * 3 / 4;
      uint8_t* q = &p.pixels[(size_t(y) * w + x) * n];
      q[0] = square ? 255 : 0;
      q[1] = square ? 128 : 0;
      q[2] = square ? 0 : 102;
      if (rgba) q[3] = square ? 255 : 0;
    }
  return p;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ImageMagick reads APNG frames only under its "apng:" prefix.
std::string magick_name(const std::string& path) {
  return (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0 ? "apng:" : "") + path;
}

// Every frame as RGBA bytes, one after another. FFmpeg decodes GIF and
// APNG with their disposal; it has no animated WebP reader, so ImageMagick
// lays those frames over each other (ImageMagick 6 blends every WebP frame
// over the last, whatever its blending flag says).
std::vector<uint8_t> decode_rgba(const std::string& dir, const std::string& path) {
  const std::string raw = dir + "/decoded.rgba";
  fs::remove(raw);
  const bool webp = path.size() > 5 && path.compare(path.size() - 5, 5, ".webp") == 0;
  test_run_t r = test_run(dir, webp ? "convert '" + path + "' -coalesce -depth 8 'rgba:" + raw + "'"
                                    : "ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgba '" + raw + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  return test_read_file(raw);
}

class ClipWriterTest : public ::testing::Test {
protected:
  void SetUp() override { dir = test_temp_dir("clip-writer"); }

  clip_settings_t settings(const char* name, int w, int h) {
    clip_settings_t s;
    s.path = dir + "/" + name;
    s.width = w;
    s.height = h;
    return s;
  }

  // Writes `count` frames; false after a failure, with the reason in error.
  bool write(const clip_settings_t& s, int count, bool rgba, std::string* note = nullptr) {
    auto clip = clip_writer_open(s, &error, note);
    if (!clip) return false;
    for (int k = 0; k < count; ++k)
      if (!clip->addFrame(frame_picture(k, s.width, s.height, rgba), &error)) return false;
    return clip->finish(&error);
  }

  std::string dir, error;
};

TEST_F(ClipWriterTest, FormatsAreNamedByTheirExtensionInAnyCase) {
  ASSERT_EQ(clip_formats().size(), 5u);
  for (const auto& f : clip_formats()) {
    EXPECT_EQ(clip_format_for_path("a/b" + std::string(f.extension)), &f) << f.name;
    std::string upper = "CLIP" + std::string(f.extension);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(clip_format_for_path(upper), &f) << f.name;
  }
  // APNG clips are often named for what they are.
  for (const char* name : {"a.apng", "A.APNG"}) {
    ASSERT_NE(clip_format_for_path(name), nullptr) << name;
    EXPECT_EQ(clip_format_for_path(name)->format, ClipFormat::APNG) << name;
  }
  EXPECT_EQ(clip_format_for_path("x.avi"), nullptr);
  EXPECT_EQ(clip_format_for_path("x.apng.old"), nullptr);
  EXPECT_EQ(clip_format_for_path("x.gif.old"), nullptr);
  EXPECT_EQ(clip_format_for_path("gif"), nullptr);
}

// Transparency survives in the formats that have it only when asked: the
// background's alpha 0 stays 0 and the square stays opaque; without it
// every pixel is opaque and the background is drawn in its colour.
TEST_F(ClipWriterTest, AlphaIsPresentExactlyWhereAsked) {
  const int w = 24, h = 16, count = 4;
  for (const auto& f : clip_formats()) {
    if (!f.alpha) continue;
    const bool webp = f.format == ClipFormat::WEBP;
    for (bool transparent : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (transparent ? " transparent" : " opaque"));
      clip_settings_t s = settings((std::string("alpha-") + (transparent ? "t" : "o") + f.extension).c_str(), w, h);
      s.transparent = transparent;
      s.quality = 100;
      ASSERT_TRUE(write(s, count, true)) << error;
      // Every frame on the whole canvas (a frame itself may cover only what changed).
      test_run_t id = test_run(dir, "identify -format '%W %H\\n' '" + magick_name(s.path) + "'");
      ASSERT_EQ(id.status, 0) << id.err;
      std::string sizes;
      for (int k = 0; k < count; ++k) sizes += std::to_string(w) + " " + std::to_string(h) + "\n";
      EXPECT_EQ(id.out, sizes);

      const std::vector<uint8_t> rgba = decode_rgba(dir, s.path);
      ASSERT_EQ(rgba.size(), size_t(w) * h * 4 * count);
      for (int k = 0; k < count; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const uint8_t* frame = rgba.data() + size_t(w) * h * 4 * k;
        auto alpha_at = [&](int x, int y) { return frame[(size_t(y) * w + x) * 4 + 3]; };
        const uint8_t* centre = frame + (size_t(h / 2) * w + (w / 4 + k + 1)) * 4;
        EXPECT_EQ(centre[3], 255);
        EXPECT_NEAR(centre[0], 255, 6);
        EXPECT_NEAR(centre[1], 128, 6);
        if (transparent) {
          for (int y : {0, h - 1})
            for (int x : {0, w - 1}) {
              EXPECT_EQ(alpha_at(x, y), 0) << x << "," << y;
            }
          // Where the square was a frame earlier, the background is back.
          if (k > 0 && !webp) {
            EXPECT_EQ(alpha_at(w / 4 + k - 1, h / 2), 0);
          }
        } else {
          EXPECT_NEAR(frame[2], 102, 6);
          for (int i = 0; i < w * h; ++i) ASSERT_EQ(frame[i * 4 + 3], 255) << "pixel " << i;
        }
      }
    }
  }
}

// Videos keep no alpha: the note says so and the frames are drawn opaque.
TEST_F(ClipWriterTest, VideosSayTheyDropTransparencyAndRoundOddSizesForH264) {
  const struct {
    const char* name;
    int w, h;
    bool transparent;
    int stored_w, stored_h;
    const char* note;
  } cases[] = {
      {"odd.mp4", 25, 15, false, 26, 16, "H.264 needs even sides: the size 25 x 15 is rounded up to 26 x 16."},
      {"even.mp4", 24, 16, false, 24, 16, ""},
      {"odd.webm", 25, 15, false, 25, 15, ""},
      {"clear.mp4", 24, 16, true, 24, 16, "MP4 video (H.264) keeps no transparency: the background is drawn."},
      {"clear.webm", 24, 16, true, 24, 16, "WebM video (VP9) keeps no transparency: the background is drawn."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clip_settings_t s = settings(c.name, c.w, c.h);
    s.transparent = c.transparent;
    s.fps = 25;
    std::string note = "stale";
    auto clip = clip_writer_open(s, &error, &note);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(note, c.note);
    EXPECT_EQ(clip->width(), c.stored_w);
    EXPECT_EQ(clip->height(), c.stored_h);
    // Frames of the asked size and of the written size are both taken.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(clip->addFrame(frame_picture(k, c.w, c.h, c.transparent), &error)) << error;
    ASSERT_TRUE(clip->addFrame(frame_picture(3, c.stored_w, c.stored_h, false), &error)) << error;
    ASSERT_TRUE(clip->finish(&error)) << error;
    test_run_t p = test_run(dir, "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                 "stream=nb_read_frames,width,height,r_frame_rate -of csv=p=0 '" +
                                     s.path + "'");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, std::to_string(c.stored_w) + "," + std::to_string(c.stored_h) + ",25/1,4\n");
  }
}

TEST_F(ClipWriterTest, NothingIsUnderTheNameUntilFinishSucceeds) {
  const clip_settings_t s = settings("clip.gif", 16, 12);
  {
    auto clip = clip_writer_open(s, &error);
    ASSERT_TRUE(clip) << error;
    ASSERT_TRUE(clip->addFrame(frame_picture(0, 16, 12, false), &error));
    EXPECT_FALSE(fs::exists(s.path));
    clip->cancel();
    clip->cancel();
    EXPECT_FALSE(clip->addFrame(frame_picture(1, 16, 12, false), &error));
    EXPECT_FALSE(clip->finish(&error));
  }
  EXPECT_TRUE(files_in(dir).empty());
  {
    // Dropped unfinished.
    auto clip = clip_writer_open(s, &error);
    ASSERT_TRUE(clip) << error;
    ASSERT_TRUE(clip->addFrame(frame_picture(0, 16, 12, false), &error));
  }
  EXPECT_TRUE(files_in(dir).empty());
  // A clip without frames is refused.
  {
    auto clip = clip_writer_open(s, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FALSE(clip->finish(&error));
    EXPECT_EQ(error, "A clip needs at least one frame.");
  }
  EXPECT_TRUE(files_in(dir).empty());

  // An existing file is replaced only by a complete clip.
  test_write_file(s.path, {'o', 'l', 'd'});
  {
    auto clip = clip_writer_open(s, &error);
    ASSERT_TRUE(clip) << error;
    ASSERT_TRUE(clip->addFrame(frame_picture(0, 16, 12, false), &error));
    // A frame of another size is refused and leaves the clip as it was.
    EXPECT_FALSE(clip->addFrame(frame_picture(0, 17, 12, false), &error));
    EXPECT_EQ(error, "A frame of 17 x 12 pixels does not fit a clip of 16 x 12.");
    EXPECT_TRUE(clip->addFrame(frame_picture(1, 16, 12, false), &error)) << error;
    clip->cancel();
  }
  EXPECT_EQ(test_read_file(s.path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"clip.gif"});
  ASSERT_TRUE(write(s, 2, false)) << error;
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"clip.gif"});
  EXPECT_EQ(test_read_file(s.path).size() > 3 && test_read_file(s.path)[0] == 'G', true);
}

TEST_F(ClipWriterTest, RefusedSettingsSaySoAndLeaveNoFile) {
  test_write_file(dir + "/plain", {1});
  const struct {
    clip_settings_t s;
    std::string message;
  } cases[] = {
      {settings("x.mov", 8, 8), "its name should end in .gif, .webp, .png, .apng, .mp4, .webm."},
      {settings("x", 8, 8), "its name should end in"},
      {settings("missing/x.gif", 8, 8), "Cannot write the GIF file \"" + dir + "/missing/x.gif\": No such file or directory."},
      {settings("plain/x.webp", 8, 8), "Not a directory."},
      {settings("x.png", 0, 8), "Cannot make a clip of 0 x 8 pixels: each side must be 1 to 16383."},
      {settings("x.webm", 8, 16384), "each side must be 1 to 16383."},
      {[&] {
         clip_settings_t s = settings("x.gif", 8, 8);
         s.fps = 0;
         return s;
       }(),
       "Cannot play 0 frames per second: the rate must be 1 to 100."},
      {[&] {
         clip_settings_t s = settings("x.gif", 8, 8);
         s.dither = "random";
         return s;
       }(),
       "Unknown dithering \"random\""},
      {[&] {
         clip_settings_t s = settings("x.webp", 8, 8);
         s.loop = -1;
         return s;
       }(),
       "The loop count cannot be negative."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s.path);
    error.clear();
    EXPECT_FALSE(clip_writer_open(c.s, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"plain"});
}

}  // namespace
