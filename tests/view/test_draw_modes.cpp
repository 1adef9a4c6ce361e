// SPDX-License-Identifier: GPL-3.0-or-later
// The four render modes and the culling of front faces, on a 6 x 6 square
// 10 units in front of the eye: it covers pixels 17..46 of the 64 x 64 view.
//
// Lit values: the light sits on the viewing axis 10 units behind the eye, so
// a normal facing the viewer gets N.L between 0.978 (corners) and 1; OpenGL's
// default global ambient 0.2 times the default material ambient 0.2 adds
// 0.04. A sideways normal gets only the 0.04 (10 of 255).
#include <gtest/gtest.h>

#include <algorithm>

#include "draw_support.h"
#include "testing.h"

namespace {

const rgb BLACK = {0, 0, 0};
// Lower-left triangle (v0 v1 v2) and upper-right one (v2 v1 v3) of the square.
constexpr int LOWER_LEFT_X = 20, LOWER_LEFT_Y = 44;
constexpr int NEAR_V1_X = 22, NEAR_V1_Y = 19;  // upper-right triangle, near the top-left corner
constexpr int NEAR_V3_X = 44, NEAR_V3_Y = 19;  // upper-right triangle, near the top-right corner

class RenderModes : public ::testing::Test {
protected:
  void SetUp() override {
    view = make_test_view();
    ASSERT_TRUE(view->hasContext()) << "no EGL offscreen context";
  }
  std::unique_ptr<ModelView> view;
};

TEST_F(RenderModes, WireframeDrawsEveryEdgeInItsColourWithoutCulling) {
  // Left: a front face (culled when filled); right: a back face.
  view->distance = 16;
  view->setModel(0, make_test_model({square_frame(-4, 0, TOWARD_VIEWER, true)}, square_cmds()));
  view->setModel(1, make_test_model({square_frame(4, 0)}, square_cmds()));
  view->setWireframeColor(1, 0.5f, 0);
  view->setRenderMode(RENDER_WIREFRAME);
  image_t img = render(*view);

  // At distance 16 a unit is 3.14 pixels: the squares span columns 10..29 and
  // 35..54, rows 23..41. Each shows its outline and its diagonal, never its inside.
  auto edge_in_row = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      if (near_rgb(pixel(img, x, y), {255, 128, 0}, 1)) return true;
    return false;
  };
  for (int y : {26, 32, 37}) {
    EXPECT_TRUE(edge_in_row(y, 8, 12)) << "left edge of the front face, row " << y;
    EXPECT_TRUE(edge_in_row(y, 27, 31)) << "right edge of the front face, row " << y;
    EXPECT_TRUE(edge_in_row(y, 33, 37)) << "left edge of the back face, row " << y;
    EXPECT_TRUE(edge_in_row(y, 52, 56)) << "right edge of the back face, row " << y;
  }
  EXPECT_TRUE(edge_in_row(32, 17, 22)) << "diagonal of the front face";
  EXPECT_TRUE(edge_in_row(32, 42, 47)) << "diagonal of the back face";
  EXPECT_TRUE(near_rgb(pixel(img, 14, 37), BLACK, 0)) << "inside of the front face";
  EXPECT_TRUE(near_rgb(pixel(img, 41, 37), BLACK, 0)) << "inside of the back face";
}

TEST_F(RenderModes, FilledModesCullFrontFaces) {
  for (int mode : {RENDER_FLAT, RENDER_SMOOTH, RENDER_TEXTURED}) {
    SCOPED_TRACE(mode);
    auto v = make_test_view();
    v->setModel(0, make_test_model({square_frame(0, 0, TOWARD_VIEWER, true)}, square_cmds()));
    v->setRenderMode(mode);
    EXPECT_TRUE(near_rgb(pixel(render(*v), 32, 32), BLACK, 0)) << "the counter-clockwise square is culled";
    v->setModel(0, make_test_model({square_frame(0, 0)}, square_cmds()));
    EXPECT_FALSE(near_rgb(pixel(render(*v), 32, 32), BLACK, 0)) << "the clockwise square is drawn";
  }
}

TEST_F(RenderModes, FlatTakesEachTrianglesLastVertexSmoothBlends) {
  // v3 (top-right) faces sideways, the others the viewer.
  const float* normals[4] = {TOWARD_VIEWER, TOWARD_VIEWER, TOWARD_VIEWER, SIDEWAYS};
  view->setModel(0, make_test_model({square_frame(0, 0, normals)}, square_cmds()));
  view->setShadeColor(0.5f, 0.5f, 0.5f);
  view->setFlag(VIEW_LIGHT, true);

  // Lit: 0.04 + 0.5 x ~0.98 = 0.53 (135); dark: 0.04 (10).
  view->setRenderMode(RENDER_FLAT);
  image_t flat = render(*view);
  EXPECT_TRUE(near_rgb(pixel(flat, LOWER_LEFT_X, LOWER_LEFT_Y), {135, 135, 135}, 2));
  EXPECT_TRUE(near_rgb(pixel(flat, NEAR_V1_X, NEAR_V1_Y), {10, 10, 10}, 1)) << "flat: all of v3's colour";
  EXPECT_TRUE(near_rgb(pixel(flat, NEAR_V3_X, NEAR_V3_Y), {10, 10, 10}, 1));

  view->setRenderMode(RENDER_SMOOTH);
  image_t smooth = render(*view);
  EXPECT_TRUE(near_rgb(pixel(smooth, LOWER_LEFT_X, LOWER_LEFT_Y), {135, 135, 135}, 2));
  EXPECT_GT(pixel(smooth, NEAR_V1_X, NEAR_V1_Y).r, 90) << "smooth: mostly v1's colour";
  EXPECT_LT(pixel(smooth, NEAR_V3_X, NEAR_V3_Y).r, 40) << "smooth: mostly v3's colour";

  // The wireframe that follows keeps the smooth shade model: its lines blend too.
  view->setRenderMode(RENDER_WIREFRAME);
  view->setWireframeColor(0.5f, 0.5f, 0.5f);
  image_t wire = render(*view);
  int top_edge_min = 255, top_edge_max = 0;
  for (int x = 20; x <= 44; ++x) {
    // The top edge lies on row 16 or 17.
    const int v = std::max(pixel(wire, x, 16).r, pixel(wire, x, 17).r);
    top_edge_min = std::min(top_edge_min, v);
    top_edge_max = std::max(top_edge_max, v);
  }
  EXPECT_GT(top_edge_max - top_edge_min, 60) << "top edge shaded from v1 to v3";
}

TEST_F(RenderModes, StoredNormalsAreTurnedIntoViewAxes) {
  // File (0, -1, 0) is sent as (0, 0, 1): facing the viewer, fully lit. File
  // (0, 0, 1) is sent as (0, 1, 0): pointing up, it catches the light only
  // at the bottom corners (N.L 0.15), 0.04 + 0.07 at the centre.
  const float up_in_view[3] = {0, 0, 1};
  view->setModel(0, make_test_model({square_frame(0, 0, TOWARD_VIEWER)}, square_cmds()));
  view->setFlag(VIEW_LIGHT, true);
  view->setRenderMode(RENDER_SMOOTH);
  EXPECT_TRUE(near_rgb(pixel(render(*view), 32, 32), {255, 255, 255}, 0));
  view->setModel(0, make_test_model({square_frame(0, 0, up_in_view)}, square_cmds()));
  EXPECT_TRUE(near_rgb(pixel(render(*view), 32, 32), {29, 29, 29}, 2));
}

struct textured_case {
  const char* name;
  bool skin;
  bool light;
  rgb expected;  // at the square's centre
};

class TexturedMode : public ::testing::TestWithParam<textured_case> {};

// Skin texels (80, 120, 160) are stored times 1.25 (initial brightness):
// (100, 150, 200). Shade colour green, light colour half grey: the lit
// colour at the corners (and so at the centre) is 0.04 + 0.5 x 0.978 = 0.53.
TEST_P(TexturedMode, SkinAndLightingCombine) {
  const textured_case& c = GetParam();
  auto view = make_test_view();
  ASSERT_TRUE(view->hasContext());
  view->setModel(0, make_test_model({square_frame(0, 0)}, square_cmds()));
  if (c.skin) {
    const std::string dir = test_temp_dir("draw-textured");
    image_t skin = make_picture(4, 4, [](int, int) { return rgb{80, 120, 160}; });
    ASSERT_EQ(load_picture(*view, dir, "skin.tga", skin, 1), 1);
  }
  view->setShadeColor(0, 1, 0);
  view->setLightColor(0.5f, 0.5f, 0.5f);
  view->setFlag(VIEW_LIGHT, c.light);
  view->setRenderMode(RENDER_TEXTURED);
  EXPECT_TRUE(near_rgb(pixel(render(*view), 32, 32), c.expected, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexturedMode,
    ::testing::Values(textured_case{"skin_unlit_shows_texture", true, false, {100, 150, 200}},
                      textured_case{"skin_lit_is_modulated", true, true, {53, 79, 106}},
                      textured_case{"no_skin_unlit_is_white", false, false, {255, 255, 255}},
                      textured_case{"no_skin_lit_takes_shade_colour", false, true, {10, 135, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderModes, SkinnedModelAfterUnskinnedOneKeepsItsSkin) {
  view->distance = 16;
  view->setModel(0, make_test_model({square_frame(-4, 0)}, square_cmds()));
  view->setModel(1, make_test_model({square_frame(4, 0)}, square_cmds()));
  const std::string dir = test_temp_dir("draw-second-skin");
  image_t skin = make_picture(4, 4, [](int, int) { return rgb{80, 120, 160}; });
  ASSERT_EQ(load_picture(*view, dir, "merged.tga", skin, skin_texture_slot(1)), skin_texture_slot(1));
  view->setRenderMode(RENDER_TEXTURED);
  image_t img = render(*view);
  EXPECT_TRUE(near_rgb(pixel(img, 16, 32), {255, 255, 255}, 0)) << "main model, no skin";
  EXPECT_TRUE(near_rgb(pixel(img, 47, 32), {100, 150, 200}, 1)) << "merged model, skinned";
}

}  // namespace
