// SPDX-License-Identifier: GPL-3.0-or-later
// The scene around the models: background, camera and light, water, the
// frame blend and merged models with fewer frames.
#include <gtest/gtest.h>

#include "draw_support.h"
#include "testing.h"

namespace {

const rgb BLACK = {0, 0, 0};
const rgb WHITE = {255, 255, 255};

class Scene : public ::testing::Test {
protected:
  void SetUp() override {
    view = make_test_view();
    ASSERT_TRUE(view->hasContext()) << "no EGL offscreen context";
    dir = test_temp_dir("draw-scene");
  }
  std::unique_ptr<ModelView> view;
  std::string dir;
};

bool same_picture(const image_t& a, const image_t& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST_F(Scene, BackgroundFillsTheViewTopRowFirstBehindTheModels) {
  // Top half red, bottom half blue; stored times 1.25.
  image_t picture = make_picture(8, 8, [](int, int y) { return y < 4 ? rgb{200, 0, 0} : rgb{0, 0, 200}; });
  ASSERT_EQ(load_picture(*view, dir, "back.tga", picture, 3), 3);
  view->setBackgroundColor(0, 0.5f, 0);
  view->setModel(0, make_test_model({square_frame(0, 0)}, square_cmds()));
  view->setRenderMode(RENDER_SMOOTH);

  image_t plain = render(*view);
  EXPECT_TRUE(near_rgb(pixel(plain, 8, 8), {0, 128, 0}, 1)) << "flag off: clear colour";

  view->setFlag(VIEW_BACKGROUND, true);
  image_t img = render(*view);
  EXPECT_TRUE(near_rgb(pixel(img, 8, 8), {250, 0, 0}, 1));
  EXPECT_TRUE(near_rgb(pixel(img, 56, 12), {250, 0, 0}, 1));
  EXPECT_TRUE(near_rgb(pixel(img, 8, 52), {0, 0, 250}, 1));
  EXPECT_TRUE(near_rgb(pixel(img, 32, 32), WHITE, 0)) << "the model in front, where the camera puts it";
  EXPECT_TRUE(near_rgb(pixel(img, 32, 24), WHITE, 0));

  // The flag without a picture in slot 3 leaves the clear colour.
  char none[] = "";
  view->loadTexture(none, 3);
  EXPECT_TRUE(near_rgb(pixel(render(*view), 8, 8), {0, 128, 0}, 1));
}

TEST_F(Scene, CameraPansTurnsAndKeepsTheAspect) {
  view->setModel(0, make_test_model({square_frame(0, 0)}, square_cmds()));
  view->setRenderMode(RENDER_SMOOTH);
  // Pan 2 units right: the square moves 6.3 pixels left (columns 11..40).
  view->panX = 2;
  image_t panned = render(*view);
  EXPECT_TRUE(near_rgb(pixel(panned, 13, 32), WHITE, 0));
  EXPECT_TRUE(near_rgb(pixel(panned, 44, 32), BLACK, 0));
  view->panX = 0;
  view->panY = 2;  // up 2 units: the square moves down (rows 23..52)
  image_t raised = render(*view);
  EXPECT_TRUE(near_rgb(pixel(raised, 32, 50), WHITE, 0));
  EXPECT_TRUE(near_rgb(pixel(raised, 32, 19), BLACK, 0));
  view->panY = 0;
  // Turned half round the square shows its culled side.
  view->rotationY = 180;
  EXPECT_TRUE(near_rgb(pixel(render(*view), 32, 32), BLACK, 0));
  view->rotationY = 0;

  // A 128 x 64 view keeps squares square: columns 49..78, rows 17..46.
  auto wide = make_test_view(128, 64);
  wide->setModel(0, make_test_model({square_frame(0, 0)}, square_cmds()));
  wide->setRenderMode(RENDER_SMOOTH);
  image_t img = render(*wide);
  ASSERT_EQ(img.width, 128);
  EXPECT_TRUE(near_rgb(pixel(img, 51, 32), WHITE, 0));
  EXPECT_TRUE(near_rgb(pixel(img, 46, 32), BLACK, 0));
  EXPECT_TRUE(near_rgb(pixel(img, 76, 32), WHITE, 0));
  EXPECT_TRUE(near_rgb(pixel(img, 81, 32), BLACK, 0));
}

TEST_F(Scene, LightStaysOnTheViewingAxisWhileTheModelTurns) {
  view->setModel(0, make_test_model({square_frame(0, 0)}, square_cmds()));
  view->setRenderMode(RENDER_SMOOTH);
  view->setFlag(VIEW_LIGHT, true);
  view->setShadeColor(0.5f, 0.5f, 0.5f);
  // Lit at the vertices and interpolated: N.L 0.978 at the corners gives
  // 0.04 + 0.5 x 0.978 (135) at the centre too.
  EXPECT_TRUE(near_rgb(pixel(render(*view), 32, 32), {135, 135, 135}, 2));
  // Turned 60 degrees its normal meets the light at about cos 60 (0.56 and
  // 0.44 at the corners on the diagonal): 0.04 + 0.5 x 0.5.
  view->rotationY = 60;
  EXPECT_TRUE(near_rgb(pixel(render(*view), 32, 32), {74, 74, 74}, 3));
}

struct water_case {
  const char* name;
  int mode;
  bool skin;   // the main model has a skin
  bool water;  // slot 4 holds the water picture
  rgb centre;
};

class Water : public ::testing::TestWithParam<water_case> {};

// Seen from above (rotation 90 about X) the 200 x 200 water plane fills the
// view; over black, 30 % of white is 76.5 and of the water texels
// (200, 40, 0) x 1.25 it is (75, 15, 0).
TEST_P(Water, TintsThirtyPercentWithTheModelsTexturingState) {
  const water_case& c = GetParam();
  auto view = make_test_view();
  ASSERT_TRUE(view->hasContext());
  const std::string dir = test_temp_dir("draw-water");
  // A model with nothing to draw still sets the texturing for the water.
  view->setModel(0, make_test_model({{}}, {}));
  if (c.skin) {
    ASSERT_EQ(load_picture(*view, dir, "skin.tga", make_picture(2, 2, [](int, int) { return WHITE; }), 1), 1);
  }
  if (c.water) {
    ASSERT_EQ(load_picture(*view, dir, "water.tga", make_picture(4, 4, [](int, int) { return rgb{200, 40, 0}; }), 4), 4);
  }
  view->setFlag(VIEW_WATER, true);
  view->rotationX = 90;
  view->setRenderMode(c.mode);
  EXPECT_TRUE(near_rgb(pixel(render(*view), 32, 32), c.centre, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Water,
    ::testing::Values(water_case{"textured_after_skinned_model", RENDER_TEXTURED, true, true, {75, 15, 0}},
                      water_case{"textured_after_unskinned_model_is_white", RENDER_TEXTURED, false, true, {76, 76, 76}},
                      water_case{"smooth_is_white", RENDER_SMOOTH, true, true, {76, 76, 76}},
                      water_case{"flag_without_texture_draws_nothing", RENDER_SMOOTH, true, false, BLACK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scene, WaterInWireframeIsAnOutline) {
  ASSERT_EQ(load_picture(*view, dir, "water.tga", make_picture(4, 4, [](int, int) { return rgb{200, 40, 0}; }), 4), 4);
  view->setFlag(VIEW_WATER, true);
  view->rotationX = 90;
  // From 400 units the plane's edges at +-100 fall on columns and rows 19 and 45.
  view->distance = 400;
  view->setRenderMode(RENDER_WIREFRAME);
  image_t img = render(*view);
  auto outline_between = [&](int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      if (near_rgb(pixel(img, x, 32), {76, 76, 76}, 1)) return true;
    return false;
  };
  EXPECT_TRUE(outline_between(18, 21));
  EXPECT_TRUE(outline_between(43, 46));
  EXPECT_TRUE(near_rgb(pixel(img, 32, 32), BLACK, 0));
  EXPECT_TRUE(near_rgb(pixel(img, 10, 32), BLACK, 0));
}

// Frame 0: the square 2 units left, facing the viewer; frame 1: 2 units
// right, facing sideways.
mdx_model_ptr two_frame_model() {
  return make_test_model({square_frame(-2, 0, TOWARD_VIEWER), square_frame(2, 0, SIDEWAYS)}, square_cmds());
}

TEST_F(Scene, HalfwayBlendDrawsMidpointsAndAveragedNormals) {
  view->setRenderMode(RENDER_SMOOTH);
  view->setFlag(VIEW_LIGHT, true);
  view->setModel(0, two_frame_model());
  view->setFrameState(0, 1, 0, 1, 0.5f);
  image_t blended = render(*view);

  // Baseline: the same square at the midpoint with the average of the two
  // normals as seen from the view, (0.5, 0, 0.5), stored in file axes. The
  // values sent are equal to the last bit, so the pictures must be identical.
  const float average[3] = {0.5f, -0.5f, 0};
  view->setModel(0, make_test_model({square_frame(0, 0, average)}, square_cmds()));
  view->setFrameState(0, 0, 0, 0, 0);
  EXPECT_TRUE(same_picture(blended, render(*view)));
  // Not rescaled: N.L is about 0.49 at the centre (0.56 and 0.42 at the
  // corners on the diagonal), 0.04 + 0.49 = 135; a unit normal would give 186.
  EXPECT_TRUE(near_rgb(pixel(blended, 32, 32), {135, 135, 135}, 3));
}

TEST_F(Scene, InterpolationOffDrawsOnlyTheCurrentFrame) {
  view->setRenderMode(RENDER_SMOOTH);
  view->setFlag(VIEW_LIGHT, true);
  view->setModel(0, two_frame_model());
  view->setFrameState(0, 1, 0, 0, 0);
  image_t frame0 = render(*view);
  view->setFrameState(0, 1, 0, 1, 0.5f);
  image_t blended = render(*view);
  EXPECT_FALSE(same_picture(frame0, blended));
  view->setFlag(VIEW_INTERPOLATE, false);
  EXPECT_TRUE(same_picture(frame0, render(*view)));
}

TEST_F(Scene, MergedModelWithFewerFramesSitsOutTheFramesItLacks) {
  view->distance = 16;
  view->setRenderMode(RENDER_SMOOTH);
  const auto left = square_frame(-4, 0);
  view->setModel(0, make_test_model({left, left, left}, square_cmds()));
  view->setModel(1, make_test_model({square_frame(4, 0)}, square_cmds()));
  struct {
    int current, next;
    bool merged_shown;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 2, false}, {2, 0, false}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.next));
    view->setFrameState(0, 2, c.current, c.next, 0.5f);
    image_t img = render(*view);
    EXPECT_TRUE(near_rgb(pixel(img, 19, 32), WHITE, 0)) << "main model";
    EXPECT_TRUE(near_rgb(pixel(img, 44, 32), c.merged_shown ? WHITE : BLACK, 0)) << "merged model";
  }
}

}  // namespace
