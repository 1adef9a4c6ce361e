// SPDX-License-Identifier: GPL-3.0-or-later
// The offscreen GL window: a context with no display server, and the
// picture read back the right way up.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "image/image.h"
#include "view/model_view.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb pixel(const image_t& img, int x, int y) {
  const uint8_t* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 3;
  return {p[0], p[1], p[2]};
}

// Blue, with a red top row and a green left column: any flip or R/B swap in
// the read-back shows.
class MarkedWindow : public GlWindow {
public:
  MarkedWindow(int w, int h) : GlWindow(w, h) {}
  void draw() override {
    glViewport(0, 0, viewWidth(), viewHeight());
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, viewHeight() - 1, viewWidth(), 1);  // OpenGL's rows start at the bottom
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, 1, viewHeight() - 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
};

class GlWindowTest : public ::testing::Test {
protected:
  void SetUp() override { unsetenv("DISPLAY"); }
};

TEST_F(GlWindowTest, OffscreenContextNeedsNoDisplay) {
  GlWindow w(6, 5);
  ASSERT_TRUE(w.hasContext());
  EXPECT_TRUE(w.isOffscreen());
  EXPECT_EQ(w.viewWidth(), 6);
  EXPECT_EQ(w.viewHeight(), 5);
  ASSERT_TRUE(w.makeCurrent());
  // The drawing is fixed-function OpenGL 1.1: it needs a compatibility context.
  GLint mask = 0;
  glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &mask);
  EXPECT_EQ(mask & 1 /* core */, 0);
  glBegin(GL_TRIANGLES);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlWindowTest, ReadPixelsGivesRowZeroAtTheTop) {
  MarkedWindow w(6, 5);
  ASSERT_TRUE(w.hasContext());
  w.redraw();
  image_t img;
  ASSERT_TRUE(w.readPixels(img));
  ASSERT_EQ(img.width, 6);
  ASSERT_EQ(img.height, 5);
  ASSERT_EQ(img.bpp, 24);
  ASSERT_EQ(img.pixels.size(), 6u * 5 * 3);
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(pixel(img, x, 0), red) << x;
  for (int y = 1; y < 5; ++y) {
    EXPECT_EQ(pixel(img, 0, y), green) << y;
    for (int x = 1; x < 6; ++x) EXPECT_EQ(pixel(img, x, y), blue) << x << "," << y;
  }
}

TEST_F(GlWindowTest, ResizeChangesTheFramebuffer) {
  MarkedWindow w(6, 5);
  w.resizeOffscreen(9, 3);
  ASSERT_TRUE(w.hasContext());
  EXPECT_EQ(w.viewWidth(), 9);
  w.redraw();
  image_t img;
  ASSERT_TRUE(w.readPixels(img));
  ASSERT_EQ(img.width, 9);
  ASSERT_EQ(img.height, 3);
  EXPECT_EQ(pixel(img, 8, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(img, 8, 2), (Rgb{0, 0, 255}));
}

TEST_F(GlWindowTest, WindowsKeepTheirOwnPictures) {
  GlWindow a(4, 4), b(4, 4);
  MarkedWindow c(4, 4);
  c.redraw();
  a.redraw();  // black
  image_t img;
  ASSERT_TRUE(c.readPixels(img));
  EXPECT_EQ(pixel(img, 3, 3), (Rgb{0, 0, 255}));
}

TEST_F(GlWindowTest, ModelViewClearsToItsBackgroundColour) {
  ModelView view(8, 6);
  ASSERT_TRUE(view.hasContext());
  view.setBackgroundColor(0.2f, 0.4f, 0.6f);
  view.redraw();
  image_t img;
  ASSERT_TRUE(view.readPixels(img));
  ASSERT_EQ(img.width, 8);
  ASSERT_EQ(img.height, 6);
  // Exact within one step of rounding: 0.2 x 255 = 51 and so on.
  for (int y : {0, 5})
    for (int x : {0, 7}) {
      const Rgb c = pixel(img, x, y);
      EXPECT_NEAR(c.r, 51, 1);
      EXPECT_NEAR(c.g, 102, 1);
      EXPECT_NEAR(c.b, 153, 1);
    }
}

}  // namespace
