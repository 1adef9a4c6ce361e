// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled demo through the real view, textured and merged with its
// pistol: its triangles must face outwards the way the view culls, and its
// skin must sit the right way round.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "draw_support.h"
#include "testing.h"

namespace {

struct head_count {
  int white = 0, hair = 0;
};

// Renders the demo turned by rotationY and counts, in the top eighth of the
// figure (its head), the eye-white pixels and the hair pixels.
head_count look_at_head(float rotation_y) {
  const std::string demo = std::string(ORVANE_BINARY_DIR) + "/demo";
  head_count count;
  auto view = make_test_view(200, 240);
  EXPECT_TRUE(view->hasContext());
  EXPECT_TRUE(view->setModel(0, (demo + "/demo.mdx").c_str()));
  EXPECT_TRUE(view->setModel(1, (demo + "/weapon.mdx").c_str()));
  std::string skin = demo + "/demo.tga", gun = demo + "/weapon.tga";
  EXPECT_EQ(view->loadTexture(skin.data(), 1), 1);
  EXPECT_EQ(view->loadTexture(gun.data(), 2), 2);
  view->setRenderMode(RENDER_TEXTURED);
  view->setFlag(VIEW_LIGHT, true);
  view->centerModel();
  view->rotationY = rotation_y;
  const image_t img = render(*view);

  int top = -1, bottom = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const rgb c = pixel(img, x, y);
      if (c.r + c.g + c.b > 0) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
  EXPECT_GE(top, 0) << "nothing drawn";
  for (int y = top; y <= top + (bottom - top) / 8; ++y)
    for (int x = 0; x < img.width; ++x) {
      const rgb c = pixel(img, x, y);
      if (c.r > 200 && c.g > 200 && c.b > 200) ++count.white;
      // The hair's dark brown: red over green over blue, all dim.
      if (c.r < 140 && c.r > c.g && c.g > c.b && c.r > 2 * c.b && c.r > 20) ++count.hair;
    }
  return count;
}

}  // namespace

// Seen from the front the face shows its eyes; from behind only hair. Faces
// wound the other way would show the inside of the far side instead: hair
// from the front, eyes from behind.
TEST(DemoModel, ShowsItsFaceFromTheFrontAndItsHairFromBehind) {
  if (!std::filesystem::exists(std::string(ORVANE_BINARY_DIR) + "/demo/demo.mdx"))
    GTEST_SKIP() << "the demo is written by the build";
  // The camera looks along the view's -z, at the figure's right side; a
  // quarter turn either way brings its front or its back round.
  const head_count front = look_at_head(270), back = look_at_head(90);
  EXPECT_GT(front.white, 4);
  EXPECT_EQ(back.white, 0);
  EXPECT_GT(back.hair, front.hair);
}
