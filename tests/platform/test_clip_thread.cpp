// SPDX-License-Identifier: GPL-3.0-or-later
// The clip written on its own thread gives the writer's very file and the
// writer's sentences, and, like the writer, leaves nothing under the output
// name unless it finished.
#include <gtest/gtest.h>

#include <filesystem>

#include "image/image.h"
#include "platform/clip_thread.h"
#include "testing.h"

namespace fs = std::filesystem;

namespace {

// A bar that moves down a frame at a time, over a gradient.
image_t frame_picture(int k, int w, int h) {
  image_t p;
  p.create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p.pixels[(size_t(y) * w + x) * 3];
      const bool bar = y == k % h;
      q[0] = bar ? 250 : uint8_t(x * 255 / w);
      q[1] = bar ? 200 : uint8_t(y * 255 / h);
      q[2] = uint8_t(40 + 10 * (k % 8));
    }
  return p;
}

class ClipThreadTest : public ::testing::Test {
protected:
  void SetUp() override { dir = test_temp_dir("clip-thread"); }

  clip_settings_t settings(const std::string& name, int w, int h) {
    clip_settings_t s;
    s.path = dir + "/" + name;
    s.width = w;
    s.height = h;
    return s;
  }

  std::string dir, error;
};

TEST_F(ClipThreadTest, WritesTheWritersFileAndNote) {
  const struct {
    const char* name;
    int w, h, frames;
    int written_w, written_h;
    const char* note;
  } cases[] = {
      {"a.gif", 33, 20, 40, 33, 20, ""},
      {"a.png", 12, 9, 5, 12, 9, ""},
      {"a.mp4", 25, 15, 6, 26, 16, "H.264 needs even sides: the size 25 x 15 is rounded up to 26 x 16."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const clip_settings_t direct = settings("direct-" + name, c.w, c.h);
    auto writer = clip_writer_open(direct, &error);
    ASSERT_TRUE(writer) << error;
    for (int k = 0; k < c.frames; ++k) ASSERT_TRUE(writer->addFrame(frame_picture(k, c.w, c.h), &error)) << error;
    ASSERT_TRUE(writer->finish(&error)) << error;

    const clip_settings_t threaded = settings("thread-" + name, c.w, c.h);
    auto clip = ClipThread::start(threaded, &error);
    ASSERT_TRUE(clip) << error;
    // Known at once, before the thread has opened anything.
    EXPECT_EQ(clip->width(), c.written_w);
    EXPECT_EQ(clip->height(), c.written_h);
    for (int k = 0; k < c.frames; ++k)
      ASSERT_TRUE(clip->addFrame(frame_picture(k, c.written_w, c.written_h), &error)) << error;
    ASSERT_TRUE(clip->finish(&error)) << error;
    EXPECT_EQ(clip->note(), c.note);
    if (name != "a.mp4") {
      EXPECT_EQ(test_read_file(threaded.path), test_read_file(direct.path));
    } else {
      test_run_t p = test_run(dir, "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                   "stream=nb_read_frames,width,height -of csv=p=0 '" + threaded.path + "'");
      EXPECT_EQ(p.out, "26,16,6\n") << p.err;
    }
  }
}

// The writer's refusals come back from the thread as its own sentences, by
// addFrame or at the latest by finish, and leave no file.
TEST_F(ClipThreadTest, FailuresOnTheThreadAreTheWritersAndLeaveNoFile) {
  clip_settings_t dithered = settings("x.gif", 8, 8);
  dithered.dither = "random";
  const struct {
    clip_settings_t s;
    std::string message;
  } cases[] = {
      {settings("missing/x.gif", 8, 8), "Cannot write the GIF file \"" + dir + "/missing/x.gif\": No such file or directory."},
      {dithered, "Unknown dithering \"random\""},
      {settings("x.webm", 8, 16384), "each side must be 1 to 16383."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s.path);
    auto clip = ClipThread::start(c.s, &error);
    ASSERT_TRUE(clip) << error;
    bool added = true;
    error.clear();
    for (int k = 0; k < 3 && added; ++k) added = clip->addFrame(frame_picture(k, c.s.width, c.s.height), &error);
    if (added) {
      EXPECT_FALSE(clip->finish(&error));
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Asked again, it says the same.
    std::string again;
    EXPECT_FALSE(clip->finish(&again));
    EXPECT_EQ(again, error);
  }
  // A name of no clip format is refused at once, in the writer's words.
  EXPECT_FALSE(ClipThread::start(settings("x.mov", 8, 8), &error));
  EXPECT_NE(error.find("its name should end in .gif"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ClipThreadTest, CancelledDroppedOrEmptyClipsLeaveNoFile) {
  const clip_settings_t s = settings("clip.gif", 16, 12);
  {
    auto clip = ClipThread::start(s, &error);
    ASSERT_TRUE(clip);
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(clip->addFrame(frame_picture(k, 16, 12), &error)) << error;
    clip->cancel();
    clip->cancel();
    EXPECT_FALSE(clip->addFrame(frame_picture(4, 16, 12), &error));
    EXPECT_EQ(error, "The clip is closed.");
    EXPECT_FALSE(clip->finish(&error));
  }
  {
    auto clip = ClipThread::start(s, &error);  // dropped with frames waiting
    ASSERT_TRUE(clip);
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(clip->addFrame(frame_picture(k, 16, 12), &error)) << error;
  }
  {
    auto clip = ClipThread::start(s, &error);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->finish(&error));
    EXPECT_EQ(error, "A clip needs at least one frame.");
  }
  EXPECT_TRUE(fs::is_empty(dir));
  {
    auto clip = ClipThread::start(s, &error);
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip->addFrame(frame_picture(0, 16, 12), &error)) << error;
    ASSERT_TRUE(clip->finish(&error)) << error;
    EXPECT_FALSE(clip->addFrame(frame_picture(1, 16, 12), &error));
    EXPECT_EQ(error, "The clip is closed.");
  }
  EXPECT_TRUE(fs::exists(s.path));
}

}  // namespace
