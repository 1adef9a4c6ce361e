// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures with a transparent background and anti-aliased pictures, read
// back from the offscreen view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "draw_support.h"
#include "testing.h"

namespace {

struct rgba {
  int r, g, b, a;
};

rgba pixel4(const image_t& img, int x, int y) {
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The 6 x 6 square turned 30 degrees in the picture's plane, so that its
// edges cross the pixel grid at a slant.
mdx_model_ptr slanted_square() {
  std::vector<test_vertex> v = square_frame(0, 0);
  const float c = std::cos(0.5236f), s = std::sin(0.5236f);
  for (test_vertex& p : v) {
    const float x = p.x, y = p.y;
    p.x = c * x - s * y;
    p.y = s * x + c * y;
  }
  return make_test_model({v}, square_cmds());
}

// An orange unlit model: (255, 128, 0) wherever it covers a whole pixel.
std::unique_ptr<ModelView> orange_view(mdx_model_ptr model) {
  auto view = make_test_view();
  view->setModel(0, std::move(model));
  view->setRenderMode(RENDER_FLAT);
  view->setShadeColor(1, 0.5f, 0);
  view->setBackgroundColor(0, 0, 0.4f);
  return view;
}

// Pixels that are neither the background nor the model: blended edges.
int between_colours(const image_t& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const rgb c = pixel(img, x, y);
      n += !(c.r == 0 && c.g == 0 && c.b == 102) && !(c.r == 255 && c.g == 128 && c.b == 0);
    }
  return n;
}

}  // namespace

TEST(Transparent, BackgroundClearModelOpaqueWaterSeeThrough) {
  auto view = orange_view(make_test_model({square_frame(0, 0)}, square_cmds()));
  ASSERT_TRUE(view->hasContext());
  const image_t before = render(*view);

  view->setFlag(VIEW_TRANSPARENT, true);
  image_t img;
  ASSERT_TRUE(view->readPicture(img));
  ASSERT_EQ(img.bpp, 32);
  const rgba corner = pixel4(img, 2, 2), centre = pixel4(img, 32, 32);
  EXPECT_EQ(corner.a, 0);
  EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "no tint of the background colour";
  EXPECT_EQ(centre.a, 255);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 128);

  // From above the water fills the view: its texels (200, 40, 0) x 1.25 at
  // the 30 % it is drawn with, not 9 % (the colour blend applied to alpha).
  const std::string dir = test_temp_dir("draw-transparent");
  // A skinned model leaves the texturing on for the water.
  ASSERT_EQ(load_picture(*view, dir, "skin.tga", make_picture(2, 2, [](int, int) { return rgb{255, 255, 255}; }), 1), 1);
  ASSERT_EQ(load_picture(*view, dir, "water.tga", make_picture(4, 4, [](int, int) { return rgb{200, 40, 0}; }), 4), 4);
  view->setFlag(VIEW_WATER, true);
  view->setRenderMode(RENDER_TEXTURED);
  view->setModel(0, make_test_model({{}}, {}));
  view->rotationX = 90;
  ASSERT_TRUE(view->readPicture(img));
  const rgba water = pixel4(img, 32, 32);
  EXPECT_NEAR(water.a, 77, 1);
  EXPECT_NEAR(water.r, 250, 4);
  EXPECT_NEAR(water.g, 50, 4);

  // Off again: the very picture drawn before, the colour mask given back.
  view->setFlag(VIEW_TRANSPARENT, false);
  view->setFlag(VIEW_WATER, false);
  char none[] = "";
  view->loadTexture(none, 1);
  view->setRenderMode(RENDER_FLAT);
  view->setModel(0, make_test_model({square_frame(0, 0)}, square_cmds()));
  view->rotationX = 0;
  ASSERT_TRUE(view->readPicture(img));
  EXPECT_EQ(img.bpp, 24);
  EXPECT_EQ(img.pixels, before.pixels);
}

TEST(AntiAliasing, SamplesBlendTheEdgesAndOneSampleIsThePlainPicture) {
  auto plain = orange_view(slanted_square());
  ASSERT_TRUE(plain->hasContext());
  const image_t reference = render(*plain);
  EXPECT_EQ(between_colours(reference), 0) << "flat colours have no edge shades without samples";

  auto view = orange_view(slanted_square());
  const int had = view->setSamples(4);
  if (had < 2) GTEST_SKIP() << "this OpenGL draws no multisampled framebuffer";
  EXPECT_LE(had, 4);
  const image_t smooth = render(*view);
  ASSERT_EQ(smooth.width, 64);
  // The square's four edges, some 30 pixels each, all shaded.
  EXPECT_GT(between_colours(smooth), 60);
  EXPECT_EQ(pixel(smooth, 32, 32).g, 128) << "inside stays the model's colour";

  // Transparent too: edge pixels part-covered, with the model's colour
  // at full strength rather than darkened towards the cleared black.
  view->setFlag(VIEW_TRANSPARENT, true);
  image_t alpha;
  ASSERT_TRUE(view->readPicture(alpha));
  int edges = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const rgba p = pixel4(alpha, x, y);
      if (p.a == 0 || p.a == 255) continue;
      ++edges;
      EXPECT_EQ(p.r, 255) << x << "," << y;
      EXPECT_NEAR(p.g, 128, 128 / p.a + 2) << x << "," << y;
    }
  EXPECT_GT(edges, 60);

  // Back to one sample: the plain view's bytes.
  view->setFlag(VIEW_TRANSPARENT, false);
  EXPECT_EQ(view->setSamples(1), 1);
  EXPECT_EQ(render(*view).pixels, reference.pixels);
}
