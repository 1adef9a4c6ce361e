// SPDX-License-Identifier: GPL-3.0-or-later
// Framing over a frame range: every model slot, every frame, every preset.
#include <gtest/gtest.h>

#include "draw_support.h"
#include "view/camera_presets.h"

namespace {

// Model pixels on the edge rows and columns, in the right quarter of the
// columns, and in all.
struct coverage {
  int border = 0, right = 0, total = 0;
};
coverage cover(const image_t& img) {
  coverage c;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const rgb p = pixel(img, x, y);
      if (p.r + p.g + p.b == 0) continue;
      ++c.total;
      if (x >= img.width * 3 / 4) ++c.right;
      if (x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1) ++c.border;
    }
  return c;
}

}  // namespace

// The main model wanders; a merged one of a single frame stands far off to
// the side and sits out the later frames. Both count, and only where shown.
TEST(CameraPresets, FitFramesKeepsEverySlotAndFrameInside) {
  auto view = make_test_view(120, 90);
  ASSERT_TRUE(view->hasContext());
  view->setModel(0, make_test_model({square_frame(0, 0), square_frame(-40, 25), square_frame(35, -30)}, square_cmds()));
  view->setModel(1, make_test_model({square_frame(80, 60)}, square_cmds()));
  view->setFlag(VIEW_LIGHT, false);
  view->setRenderMode(RENDER_FLAT);
  // The squares are one-sided and flat, facing the camera at no turn (the
  // right side's view): from behind, the front or the top nothing would be
  // drawn.
  for (int preset : {CAMERA_RIGHT, CAMERA_THREE_QUARTER}) {
    view->showPreset(preset, 0, 2);
    for (int frame = 0; frame < 3; ++frame) {
      view->setFrameState(frame, frame, frame, frame, 0);
      const image_t shot = render(*view);
      const coverage c = cover(shot);
      EXPECT_EQ(c.border, 0) << camera_preset(preset).name << ", frame " << frame;
      EXPECT_GT(c.total, 0) << camera_preset(preset).name << ", frame " << frame;
      // Face on, the merged square, far to the right, has the right quarter
      // to itself.
      if (preset == CAMERA_RIGHT && frame == 0) {
        EXPECT_GT(c.right, 0) << "the merged model is in the picture";
      }
    }
  }
  // Nothing to measure in the range: the camera stays.
  view->setModel(0, mdx_model_ptr());
  view->setModel(1, mdx_model_ptr());
  const float distance = view->distance;
  EXPECT_FALSE(view->fitFrames(0, 2));
  EXPECT_EQ(view->distance, distance);
}

TEST(CameraPresets, NamesAreFoundAndUnknownOnesRefused) {
  for (int i = 0; i < CAMERA_PRESETS; ++i) EXPECT_EQ(camera_preset_find(camera_preset(i).name), i);
  EXPECT_EQ(camera_preset_find("Front"), -1);
  EXPECT_EQ(camera_preset_find(""), -1);
}
