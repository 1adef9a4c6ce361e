// SPDX-License-Identifier: GPL-3.0-or-later
// HD frames are drawn at their refined positions: a refinement of half a step
// moves the picture, which then matches a plain model stored at those points.
#include <gtest/gtest.h>

#include <cstdlib>

#include "draw_support.h"
#include "model/mdx.h"

namespace {

// The 6 x 6 square of the other drawing tests, stored through the file: one
// unit a step, bytes 0 and 6 on the file's x and z (the view's x and y).
mdx_fixture_t square_file(float translate_x) {
  mdx_fixture_t fx;
  mdx_fixture_frame f;
  f.translate[0] = translate_x, f.translate[2] = -3;
  f.verts = {{0, 0, 0, 0}, {0, 0, 6, 0}, {6, 0, 0, 0}, {6, 0, 6, 0}};
  fx.frames = {f};
  fx.cmds = square_cmds();
  fx.tris = mdx_fixture_triangles_of(fx.cmds);
  return fx;
}

image_t draw(const mdx_fixture_t& fx) {
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(fx);
  std::string error;
  mdx_model_ptr model = mdx_read_model_from_bytes(bytes.data(), bytes.size(), &error);
  EXPECT_TRUE(model) << error;
  auto view = make_test_view();
  EXPECT_TRUE(view->hasContext()) << "no EGL offscreen context";
  view->setModel(0, std::move(model));
  view->setShadeColor(1, 1, 1);
  view->setRenderMode(RENDER_FLAT);
  return render(*view);
}

bool same(rgb a, rgb b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

// Pixels of a that match no pixel of b at most one pixel away.
int unmatched(const image_t& a, const image_t& b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int bx = x + dx, by = y + dy;
          found = bx >= 0 && by >= 0 && bx < b.width && by < b.height && same(pixel(a, x, y), pixel(b, bx, by));
        }
      count += !found;
    }
  return count;
}

int differing(const image_t& a, const image_t& b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) count += !same(pixel(a, x, y), pixel(b, x, y));
  return count;
}

}  // namespace

TEST(DrawHd, HalfAStepOfRefinementMovesThePicture) {
  const mdx_fixture_t plain = square_file(-3);
  mdx_fixture_t hd = plain;
  hd.hd = true;
  hd.frames[0].refine.assign(4, {-128, 0, 0});  // x half a step down
  const mdx_fixture_t refined = square_file(-3.5f);

  const image_t a = draw(plain), b = draw(hd), c = draw(refined);
  ASSERT_EQ(b.width, 64);
  // At distance 10 a unit is 5 pixels: half a step moves both upright edges
  // of the 30-row square by 2 or 3 columns.
  EXPECT_GE(differing(b, a), 2 * 2 * 25) << "the HD model draws as its 8-bit form";
  EXPECT_EQ(unmatched(b, c), 0) << "the HD model differs from the plain one at its refined positions";
  EXPECT_EQ(unmatched(c, b), 0);
}
