// SPDX-License-Identifier: GPL-3.0-or-later
// --turntable on render's sequences and record's clips: each frame is the
// picture render --rotate draws at that frame's turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "image/tga.h"
#include "testing.h"

namespace {

// Four frames of a 6 x 6 square standing off the turning axis, so that every
// turn and frame looks different.
mdx_fixture_t stepping_model() {
  std::vector<mdx_fixture_frame> frames;
  for (int i = 0; i < 4; ++i)
    frames.push_back(mdx_fixture_square_frame("step" + std::to_string(i + 1), 2.0f + i, 0, 0.5f * i, 3));
  return mdx_fixture_square_model(frames);
}

// Flat and unlit; the square's back is culled, so the turns past a quarter
// show the background alone.
const char* const SCENE = "--size 48x36 --no-light --mode flat --shade-color 1,0.5,0 --background-color 0,0,0.4";

class Turntable : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_temp_dir("tool-turntable");
    model = dir + "/step.mdx";
    ASSERT_TRUE(mdx_fixture_write(model, stepping_model()));
    demo = std::string(ORVANE_DEMO_DIR) + "/demo.mdx";
  }
  std::unique_ptr<image_t> read(const std::string& path) { return std::unique_ptr<image_t>(tga_read_image(path.c_str())); }
  // render --rotate at one frame and turn.
  std::unique_ptr<image_t> still(const std::string& m, int frame, float x, float y) {
    const std::string out = dir + "/still.tga";
    std::remove(out.c_str());
    char turn[64];
    std::snprintf(turn, sizeof turn, " --rotate %g,%g --frame %d", x, y, frame);
    test_run_t r = test_run(dir, ORVANE_TOOL " render " + m + " " + out + " " + SCENE + turn);
    EXPECT_EQ(r.status, 0) << r.err;
    return read(out);
  }
  std::string dir, model, demo;
};

TEST_F(Turntable, RenderSequenceFramesAreTheTurnsRenderDraws) {
  // 0.4 seconds at 10 a second: four pictures a quarter turn apart, from the
  // turn asked for, holding frame 0 of the demo (--frame 0: the sequence 0..0).
  test_run_t r = test_run(dir, ORVANE_TOOL " render " + demo + " " + dir + "/t%d.tga " + SCENE +
                                   " --rotate 10,20 --frame 0 --turntable 0.4");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::unique_ptr<image_t>> frames;
  for (int k = 0; k < 4; ++k) {
    frames.push_back(read(dir + "/t" + std::to_string(k) + ".tga"));
    ASSERT_TRUE(frames.back()) << k;
    auto ref = still(demo, 0, 10, 20 + 90.0f * k);
    ASSERT_TRUE(ref);
    EXPECT_EQ(frames[k]->pixels, ref->pixels) << "picture " << k;
  }
  EXPECT_FALSE(read(dir + "/t4.tga")) << "the turn back to the start is not drawn twice";
  EXPECT_NE(frames[3]->pixels, frames[0]->pixels);
}

// Uncompressed AVI frames decoded by FFmpeg, against render --rotate.
TEST_F(Turntable, RecordTurnsOnceWhileTheAnimationPlays) {
  const struct {
    const char* args;
    int count;
    std::vector<int> model_frames;  // of the first frames, in order
  } cases[] = {
      // One turn over the animation's four frames: 90 degrees a frame.
      {"--turntable", 4, {0, 1, 2, 3}},
      // 0.6 seconds: six frames, 60 degrees apart, the animation starting over.
      {"--turntable 0.6", 6, {0, 1, 2, 3, 0, 1}},
      // Held on frame 2 for the held length, 6 seconds: 60 frames, 6 degrees apart.
      {"--turntable --first 2 --last 2", 60, {2, 2, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string avi = dir + "/turn.avi";
    test_run_t r = test_run(dir, ORVANE_TOOL " record " + model + " " + avi + " " + SCENE + " --rotate 0,0 " + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string raw = dir + "/decoded.rgb";
    r = test_run(dir, "ffmpeg -v error -y -i '" + avi + "' -f rawvideo -pix_fmt rgb24 '" + raw + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> decoded = test_read_file(raw);
    const size_t frame_size = 48 * 36 * 3;
    ASSERT_EQ(decoded.size(), frame_size * c.count);
    for (size_t k = 0; k < c.model_frames.size(); ++k) {
      auto ref = still(model, c.model_frames[k], 0, 360.0f * k / c.count);
      ASSERT_TRUE(ref);
      EXPECT_TRUE(std::equal(ref->pixels.begin(), ref->pixels.end(), decoded.begin() + frame_size * k)) << "frame " << k;
    }
    EXPECT_FALSE(std::equal(decoded.begin(), decoded.begin() + frame_size, decoded.end() - frame_size))
        << "the last frame differs from the first";
  }
}

TEST_F(Turntable, WrongUsage) {
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"render " + model + " " + dir + "/x.tga --turntable", "--turntable makes a sequence"},
      {"render " + model + " " + dir + "/x%d.tga --first 0 --last 1 --turntable 0", "bad value for '--turntable'"},
      {"render " + model + " " + dir + "/x%d.tga --first 0 --last 1 --turntable 9000", "bad value for '--turntable'"},
      {"render " + model + " " + dir + "/x.tga --frame 1 --turntable", "OUT needs one frame number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    test_run_t r = test_run(dir, ORVANE_TOOL " " + c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
