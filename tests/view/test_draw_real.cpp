// SPDX-License-Identifier: GPL-3.0-or-later
// A real model made by others (Irrlicht's faerie, MD2 turned into MDX) with
// its real skin: it must land where centerModel points the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "draw_support.h"
#include "fixtures/md2_to_mdx.h"
#include "testing.h"

namespace {

struct box {
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
};

TEST(RealModel, FaerieLandsWhereCenterModelPointsTheCamera) {
  const std::string media = test_data_dir("irrlicht");
  if (media.empty()) GTEST_SKIP() << "run tools/fetch-test-data.sh build/testdata";
  if (!test_have_program("convert")) GTEST_SKIP() << "ImageMagick's convert is missing";
  const std::string dir = test_temp_dir("draw-faerie");
  const std::string mdx = dir + "/faerie.mdx";
  std::string error;
  ASSERT_TRUE(md2_to_mdx_file(media + "/faerie.md2", mdx, &error)) << error;
  // This ImageMagick writes rows in memory order: flipped and declared
  // bottom-left the file is the usual bottom-up TGA.
  std::string skin = dir + "/faerie2.tga";
  const std::string cmd =
      "convert '" + media + "/faerie2.bmp' -alpha off -flip -orient BottomLeft -type TrueColor '" + skin + "'";
  ASSERT_EQ(test_run(test_shell(cmd)).status, 0) << cmd;

  const int W = 504, H = 371;
  auto view = make_test_view(W, H);
  ASSERT_TRUE(view->hasContext());
  const mdx_model_t* model = view->setModel(0, mdx.c_str());
  ASSERT_TRUE(model);
  ASSERT_EQ(view->loadTexture(skin.data(), 1), 1);
  view->setRenderMode(RENDER_TEXTURED);
  view->setFlag(VIEW_LIGHT, true);
  view->centerModel();
  image_t img = render(*view);

  // Where the camera puts frame 0's vertices, by the projection's own
  // arithmetic: 65 degrees of height, the eye `distance` in front of the
  // origin, raised by panY.
  const double f = 1 / std::tan(32.5 * M_PI / 180), half_h = H / 2.0;
  box projected;
  for (const mdx_vertex_t& v : model->frames[0].verts) {
    const double depth = view->distance - v.pos[2];
    projected.add(W / 2.0 + f * (v.pos[0] - view->panX) / depth * half_h, half_h - f * (v.pos[1] - view->panY) / depth * half_h);
  }
  box drawn;
  std::set<int> colours;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const rgb c = pixel(img, x, y);
      if (c.r || c.g || c.b) {
        drawn.add(x + 0.5, y + 0.5);
        colours.insert(c.r << 16 | c.g << 8 | c.b);
      }
    }
  // The silhouette is made of those vertices: its box matches theirs to
  // within the pixels the edges' rasterisation rounds away (2 px).
  EXPECT_NEAR(drawn.x0, projected.x0, 2);
  EXPECT_NEAR(drawn.x1, projected.x1, 2);
  EXPECT_NEAR(drawn.y0, projected.y0, 2);
  EXPECT_NEAR(drawn.y1, projected.y1, 2);
  // Framed to fit frame 0, as a preset frames it: centred on its box and
  // whole inside the picture, its height filling most of it (the box's near
  // corners, not the figure, touch the margin).
  EXPECT_NEAR((drawn.y0 + drawn.y1) / 2, H / 2.0, 0.05 * H);
  EXPECT_NEAR((drawn.x0 + drawn.x1) / 2, W / 2.0, 0.05 * W);
  EXPECT_GT(drawn.y1 - drawn.y0, 0.6 * H);
  EXPECT_GT(drawn.x0, 0);
  EXPECT_GT(drawn.y0, 0);
  EXPECT_LT(drawn.x1, W);
  EXPECT_LT(drawn.y1, H);
  // The skin shows: a textured, lit figure has many colours, a plain one few.
  EXPECT_GT(colours.size(), 500u);
}

}  // namespace
