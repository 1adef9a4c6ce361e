// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots and the recording's frame loop on the offscreen view.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "draw_support.h"
#include "image/tga.h"
#include "platform/avi_writer.h"
#include "platform/clip_writer.h"
#include "testing.h"
#include "view/clip_recording.h"
#include "view/recording.h"

namespace {

// Paints every pixel of a 3 x 2 view its own colour: (10x + 1, 100y + 1, 7).
class PatternView : public ModelView {
public:
  PatternView() : ModelView(3, 2) {}
  // Each pixel is painted by scissoring the clear to a 1 x 1 box, so the colour lands exactly on
  // that pixel; for example, pixel (2, 1) becomes (21, 101, 7).
  void draw() override {
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        // OpenGL counts rows from the bottom.
        glScissor(x, 1 - y, 1, 1);
        glClearColor((10 * x + 1) / 255.0f, (100 * y + 1) / 255.0f, 7 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
      }
    // If the scissor were left on, any later clear by the view would only reach the last pixel
    // painted.
    glDisable(GL_SCISSOR_TEST);
  }
};

// Records what the recording loop reports: the frame count it announces, each model frame shown,
// and the frame it settles on at the end.
class Monitor : public RecordingMonitor {
public:
  void started(int count) override { frameCount = count; }
  void frameShown(int index, int frame) override {
    // The loop must report indices in order from 0 with none skipped.
    EXPECT_EQ(index, int(shown.size()));
    shown.push_back(frame);
  }
  // With stopAfter 2, this turns true once indices 0, 1 and 2 have been shown, so exactly three
  // frames are recorded.
  bool stopRequested() override { return stopAfter >= 0 && int(shown.size()) > stopAfter; }
  void finished(int frame) override { finishedAt = frame; }
  int frameCount = -1, finishedAt = -1;
  int stopAfter = -1;  // index of the last frame to record; -1: all
  std::vector<int> shown;
};

// A square stepping one unit right in each of `frames` frames.
mdx_model_ptr stepping_model(int frames) {
  std::vector<std::vector<test_vertex>> f;
  for (int i = 0; i < frames; ++i) f.push_back(square_frame(float(i), 0));
  return make_test_model(f, square_cmds());
}

// A clip of one frame a model frame, first..last as given (even backwards).
clip_plan_t frames_plan(int first, int last) {
  clip_plan_t plan;
  plan.first = first;
  plan.last = last;
  // The count is inclusive, so 1..3 gives 3; a backwards plan such as 4..3 gives 0, which the clip
  // failure test relies on.
  plan.count = last - first + 1;
  return plan;
}

// rfind with position 0 is a prefix test, so this spots any entry whose name begins with "shot".
bool no_shots_in(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("shot", 0) == 0) return false;
  return true;
}

}  // namespace

TEST(Capture, ScreenshotStoresTheBottomRowFirstAsBgr) {
  PatternView view;
  ASSERT_TRUE(view.hasContext());
  const std::string path = test_temp_dir("capture-shot") + "/shot.tga";
  ASSERT_EQ(view_save_screenshot(view, path.c_str()), SHOT_OK);
  const std::vector<uint8_t> file = test_read_file(path);
  // The size is an 18-byte TGA header plus 3 x 2 pixels of 3 bytes each, which is 36 bytes.
  ASSERT_EQ(file.size(), 18u + 3 * 2 * 3);
  // Bytes 12 and 14 of a TGA header are the low bytes of the width and the height.
  EXPECT_EQ(file[12], 3);
  EXPECT_EQ(file[14], 2);
  // Stored bottom row (y = 1) first, each pixel B, G, R.
  const uint8_t expected[] = {7, 101, 1, 7, 101, 11, 7, 101, 21, 7, 1, 1, 7, 1, 11, 7, 1, 21};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), file.begin() + 18));
}

TEST(Capture, ScreenshotIntoAMissingFolderIsAWriteFailure) {
  PatternView view;
  ASSERT_TRUE(view.hasContext());
  EXPECT_EQ(view_save_screenshot(view, "/no/such/folder/x.tga"), SHOT_WRITE_FAILED);
}

TEST(Capture, FramesAreBottomUpBgrWithRowsPaddedToFourBytes) {
  // Rows pad up to a multiple of four bytes: width 10 gives 30 bytes padded to 32, width 8 gives
  // exactly 24, and width 1 gives 3 padded to 4.
  for (int width : {10, 8, 1}) {
    SCOPED_TRACE(width);
    image_t picture = make_picture(width, 3, [](int x, int y) { return rgb{x, 10 + y, 200}; });
    std::vector<uint8_t> frame;
    recording_frame_from_image(picture, frame);
    const size_t row = avi_row_size(width);
    EXPECT_EQ(row, width == 10 ? 32u : width == 8 ? 24u : 4u);
    ASSERT_EQ(frame.size(), row * 3);
    for (int r = 0; r < 3; ++r) {
      const uint8_t* p = frame.data() + r * row;
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(p[3 * x], 200);
        // Frame row r holds picture row 2 - r, and the green channel encodes the picture row as 10
        // + y.
        EXPECT_EQ(p[3 * x + 1], 10 + (2 - r));  // picture row 2 comes first
        EXPECT_EQ(p[3 * x + 2], x);
      }
      for (size_t pad = size_t(width) * 3; pad < row; ++pad) EXPECT_EQ(p[pad], 0);
    }
  }
}

TEST(Capture, NamesOfShotsAndChosenFiles) {
  // Numbers are padded to four digits, and longer numbers are kept whole.
  EXPECT_EQ(recording_shot_path("/t", 7), "/t/shot0007.tga");
  EXPECT_EQ(recording_shot_path("/t", 12345), "/t/shot12345.tga");
  const struct {
    const char *in, *ext, *out;
  } names[] = {
      {"clip", ".avi", "clip.avi"},         {"CLIP.AVI", ".avi", "CLIP.AVI.avi"},
      {"x.avi.old", ".avi", "x.avi.old"},   {"shot", ".tga", "shot.tga"},
      {"SHOT.TGA", ".tga", "SHOT.TGA.tga"}, {"/a.tga/b", ".tga", "/a.tga/b"},
  };
  // The cases fix the expected results: a lowercase match is not repeated, "CLIP.AVI" gains a
  // second ".avi", and "x.avi.old" and "/a.tga/b" stay as given.
  for (const auto& n : names) EXPECT_EQ(capture_with_extension(n.in, n.ext), n.out) << n.in;
}

class Recording : public ::testing::Test {
protected:
  // Each test gets a temp folder with an empty shots subfolder, and a 10 x 6 view showing a
  // 12-frame model, frames 0 to 11.
  void SetUp() override {
    dir = test_temp_dir("capture-record");
    shots = dir + "/shots";
    std::filesystem::create_directory(shots);
    view = make_test_view(10, 6);
    // Without a GL context the view cannot render, so nothing below could record.
    ASSERT_TRUE(view->hasContext());
    view->setModel(0, stepping_model(12));
    rec.path = dir + "/out.avi";
    rec.shotFolder = shots;
  }
  std::string dir, shots;
  std::unique_ptr<ModelView> view;
  recording_t rec;
  Monitor monitor;
  std::string error;
};

TEST_F(Recording, ShowsClampedFramesAndComesBackToTheFrameItStartedOn) {
  view->setFrameRange(3, 3);
  rec.first = 10;
  rec.last = 20;
  ASSERT_TRUE(view_record_avi(*view, rec, &monitor, &error)) << error;
  // The count is the requested span, 20 - 10 + 1 = 11, even though the model only reaches frame
  // 11; frames past it are shown as frame 11.
  EXPECT_EQ(monitor.frameCount, 11);
  EXPECT_EQ(monitor.shown, (std::vector<int>{10, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11}));
  EXPECT_EQ(monitor.finishedAt, 3);
  EXPECT_EQ(view->currentFrame, 3);
  EXPECT_EQ(view->startFrame, 3);
  EXPECT_EQ(view->endFrame, 3);
  EXPECT_TRUE(no_shots_in(shots));
  // Header, index and 11 frames of 32-byte rows.
  EXPECT_GT(std::filesystem::file_size(rec.path), 11u * 32 * 6);
}

// As when the program is being ended: the frames so far, as a file FFmpeg
// reads to its end.
TEST_F(Recording, AStopMidwayClosesAPlayableFileOfTheFramesSoFar) {
  view->setFrameRange(5, 5);
  rec.first = 0;
  rec.last = 11;
  monitor.stopAfter = 2;
  ASSERT_TRUE(view_record_avi(*view, rec, &monitor, &error)) << error;
  EXPECT_EQ(monitor.shown, (std::vector<int>{0, 1, 2}));
  // Even after a stop, the view returns to its range 5..5 and reports that frame as finished.
  EXPECT_EQ(monitor.finishedAt, 5);
  EXPECT_EQ(view->currentFrame, 5);
  EXPECT_TRUE(no_shots_in(shots));
  EXPECT_EQ(test_video_frames(rec.path), 3);
}

TEST_F(Recording, FailuresLeaveNoFileAndTheViewAsItWas) {
  view->setFrameRange(2, 2);
  rec.first = 1;
  rec.last = 3;
  // The folder does not exist, so opening the file fails and the error names the path.
  rec.path = dir + "/missing/out.avi";
  EXPECT_FALSE(view_record_avi(*view, rec, &monitor, &error));
  EXPECT_NE(error.find("out.avi"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(rec.path));
  EXPECT_EQ(view->currentFrame, 2);
  EXPECT_TRUE(no_shots_in(shots));

  rec.path = dir + "/out.avi";
  rec.first = 5;
  rec.last = 4;
  // A reversed range, 5..4, fails and writes nothing.
  EXPECT_FALSE(view_record_avi(*view, rec, &monitor, &error));
  EXPECT_FALSE(std::filesystem::exists(rec.path));

  // A model without frames has nothing to record.
  view->setModel(0, make_test_model({}, {}));
  rec.first = 0;
  // An empty model is asked for 0..-1, and the error comes from the model having no frames.
  rec.last = -1;
  EXPECT_FALSE(view_record_avi(*view, rec, &monitor, &error));
  EXPECT_EQ(error, "The model has no frames to record.");
  EXPECT_FALSE(std::filesystem::exists(rec.path));
}

// A clip takes the view's pictures with no screenshot between; a stop
// midway leaves a complete file of the frames so far.
TEST_F(Recording, AClipStoppedMidwayHoldsTheFramesSoFar) {
  view->setFrameRange(5, 5);
  clip_settings_t settings;
  settings.path = dir + "/out.gif";
  settings.width = 10;
  settings.height = 6;
  auto clip = clip_writer_open(settings, &error);
  ASSERT_TRUE(clip) << error;
  monitor.stopAfter = 2;
  ASSERT_TRUE(view_record_clip(*view, *clip, frames_plan(0, 11), &monitor, &error)) << error;
  // The announced count is the full plan of 12, although only three frames are written.
  EXPECT_EQ(monitor.frameCount, 12);
  EXPECT_EQ(monitor.shown, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(monitor.finishedAt, 5);
  EXPECT_EQ(view->currentFrame, 5);
  EXPECT_TRUE(std::filesystem::is_empty(shots));
  EXPECT_EQ(test_video_frames(settings.path), 3);
}

TEST_F(Recording, AFailedClipLeavesNoFileAndTheViewAsItWas) {
  view->setFrameRange(2, 2);
  clip_settings_t settings;
  settings.path = dir + "/out.webp";
  settings.width = 12;  // not the view's
  settings.height = 6;
  auto clip = clip_writer_open(settings, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_FALSE(view_record_clip(*view, *clip, frames_plan(1, 3), &monitor, &error));
  // The clip was opened at 12 x 6 while the view renders 10 x 6, so the first frame is refused.
  EXPECT_EQ(error, "A frame of 10 x 6 pixels does not fit a clip of 12 x 6.");
  // The monitor still gets finished with the restored frame after the failure.
  EXPECT_EQ(monitor.finishedAt, 2);
  EXPECT_EQ(view->currentFrame, 2);

  settings.width = 10;
  clip = clip_writer_open(settings, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_FALSE(view_record_clip(*view, *clip, frames_plan(4, 3), &monitor, &error));
  EXPECT_EQ(error, "The frame range 4 to 3 is empty.");
  EXPECT_EQ(view->currentFrame, 2);
  EXPECT_TRUE(std::filesystem::is_empty(shots));
  // Removing the empty shots folder and finding the folder empty shows neither failed clip left
  // its output file behind.
  std::filesystem::remove(shots);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}
