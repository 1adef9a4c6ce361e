// SPDX-License-Identifier: GPL-3.0-or-later
// The skin layout against triangles drawn by hand: the pixels each line
// must cover, the colour of each sub-object, the faint faces turned away,
// and picking on the layout and on the model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "fixtures/layout_fixture.h"
#include "model/skin_layout.h"

namespace {

using rgba_t = std::array<int, 4>;

mdx_model_ptr layout_model() {
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(layout_fixture_model());
  std::string error;
  mdx_model_ptr m = mdx_read_model_from_bytes(bytes.data(), bytes.size(), &error);
  EXPECT_TRUE(m) << error;
  return m;
}

rgba_t pixel(const image_t& img, int x, int y) {
  const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * size_t(img.bpp / 8)];
  return {p[0], p[1], p[2], img.bpp == 32 ? p[3] : 255};
}

rgba_t colour_of(int object, int alpha) {
  const float* c = mdx_object_colour(object);
  return {int(std::lround(c[0] * 255)), int(std::lround(c[1] * 255)), int(std::lround(c[2] * 255)), alpha};
}

// The pixels of the three edges of a triangle drawn by hand: the fixture's
// edges are level, upright or at 45 degrees, so each covers exactly the
// pixels between its ends.
std::vector<std::array<int, 2>> edge_pixels(int triangle, int scale = 1) {
  std::vector<std::array<int, 2>> out;
  const auto& c = LAYOUT_FIXTURE_CORNERS[triangle];
  for (int e = 0; e < 3; ++e) {
    const int x0 = c[e][0] * scale + scale / 2, y0 = c[e][1] * scale + scale / 2;
    const int x1 = c[(e + 1) % 3][0] * scale + scale / 2, y1 = c[(e + 1) % 3][1] * scale + scale / 2;
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= steps; ++k)
      out.push_back({x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps});
  }
  return out;
}

image_t draw(const mdx_model_t& m, const skin_layout_options_t& options) {
  image_t out;
  std::string error;
  EXPECT_TRUE(skin_layout_draw(m, options, out, &error)) << error;
  return out;
}

}  // namespace

TEST(SkinLayout, LinesFallOnTheCoordinatesPixelsInTheirObjectsColours) {
  const mdx_model_ptr m = layout_model();
  ASSERT_TRUE(m);
  const image_t out = draw(*m, {});
  ASSERT_EQ(out.width, LAYOUT_FIXTURE_WIDTH);  // the header's skin size
  ASSERT_EQ(out.height, LAYOUT_FIXTURE_HEIGHT);
  ASSERT_EQ(out.bpp, 32);
  // Triangle 0 faces the camera: full strength; triangle 1 turns away.
  for (const auto& p : edge_pixels(0)) EXPECT_EQ(pixel(out, p[0], p[1]), colour_of(0, 255)) << p[0] << "," << p[1];
  for (const auto& p : edge_pixels(1))
    EXPECT_EQ(pixel(out, p[0], p[1]), colour_of(1, SKIN_LAYOUT_FAINT)) << p[0] << "," << p[1];
  // Everything else stays clear: inside the triangles, beside the lines.
  int lit = 0;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) lit += pixel(out, x, y)[3] != 0;
  EXPECT_EQ(size_t(lit), 30u + 24u);  // each triangle's corners once
  EXPECT_EQ(pixel(out, 5, 5)[3], 0);
  EXPECT_EQ(pixel(out, 1, 2)[3], 0);
}

TEST(SkinLayout, TheCameraAndTheFrameDecideWhichFacesAreFaint) {
  const mdx_model_ptr m = layout_model();
  ASSERT_TRUE(m);
  struct row {
    const char* what;
    int frame;
    std::array<float, 4> eye;
    int faint;  // the triangle drawn faint
  };
  const row rows[] = {
      {"seen from +z", 0, {0, 0, 1, 0}, 1},
      {"seen from -z", 0, {0, 0, -1, 0}, 0},
      {"a camera point in front", 0, {5, 5, 40, 1}, 1},
      {"a camera point behind", 0, {5, 5, -40, 1}, 0},
      {"the mirrored frame", 1, {0, 0, 1, 0}, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    skin_layout_options_t o;
    o.frame = r.frame;
    std::copy(r.eye.begin(), r.eye.end(), o.eye);
    const image_t out = draw(*m, o);
    const auto strong = edge_pixels(1 - r.faint)[0], faint = edge_pixels(r.faint)[0];
    EXPECT_EQ(pixel(out, strong[0], strong[1])[3], 255);
    EXPECT_EQ(pixel(out, faint[0], faint[1])[3], SKIN_LAYOUT_FAINT);
  }
}

TEST(SkinLayout, OverASkinAtAnotherSize) {
  const mdx_model_ptr m = layout_model();
  ASSERT_TRUE(m);
  // A 4 x 2 skin of four columns, stretched to twice the header's size:
  // each skin pixel covers 16 x 16 of the picture.
  image_t skin;
  ASSERT_TRUE(skin.create(4, 2, 24));
  for (int i = 0; i < 8; ++i) {
    skin.pixels[size_t(3 * i)] = uint8_t(40 * (i % 4));
    skin.pixels[size_t(3 * i + 1)] = uint8_t(i < 4 ? 10 : 20);
    skin.pixels[size_t(3 * i + 2)] = 200;
  }
  skin_layout_options_t o;
  o.skin = &skin;
  o.width = 2 * LAYOUT_FIXTURE_WIDTH;
  o.height = 2 * LAYOUT_FIXTURE_HEIGHT;
  const image_t out = draw(*m, o);
  ASSERT_EQ(out.width, 64);
  ASSERT_EQ(out.height, 32);
  // Pixel i's middle lands on pixel 2i + 1 of a picture twice as large.
  for (const auto& p : edge_pixels(0, 2)) EXPECT_EQ(pixel(out, p[0], p[1]), colour_of(0, 255)) << p[0] << "," << p[1];
  // The skin shows where no line is, opaque, nearest pixel.
  EXPECT_EQ(pixel(out, 63, 31), (rgba_t{120, 20, 200, 255}));
  EXPECT_EQ(pixel(out, 20, 0), (rgba_t{40, 10, 200, 255}));
  // The faint line is the object's colour over the skin at its alpha.
  const auto p = edge_pixels(1, 2)[0];  // (41, 9): skin column 2, row 0
  const rgba_t under{80, 10, 200, 255}, line = colour_of(1, 255);
  const rgba_t got = pixel(out, p[0], p[1]);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(got[size_t(c)], (line[size_t(c)] * SKIN_LAYOUT_FAINT + under[size_t(c)] * (255 - SKIN_LAYOUT_FAINT)) / 255.0, 1)
        << c;
  EXPECT_EQ(got[3], 255);
}

TEST(SkinLayout, HiddenObjectsAndHighlightedTriangles) {
  const mdx_model_ptr m = layout_model();
  ASSERT_TRUE(m);
  skin_layout_options_t o;
  o.hidden = 1u << 1;
  o.highlighted = {0, 7, -1};  // numbers past the list are passed over
  const image_t out = draw(*m, o);
  for (const auto& p : edge_pixels(1)) EXPECT_EQ(pixel(out, p[0], p[1])[3], 0);
  // Inside triangle 0: the highlight over transparency.
  EXPECT_EQ(pixel(out, 5, 5), (rgba_t{SKIN_LAYOUT_HIGHLIGHT[0], SKIN_LAYOUT_HIGHLIGHT[1], SKIN_LAYOUT_HIGHLIGHT[2],
                                      SKIN_LAYOUT_HIGHLIGHT[3]}));
  EXPECT_EQ(pixel(out, 11, 11)[3], 0);  // past the long edge
}

TEST(SkinLayout, RefusesWhatItCannotDraw) {
  const mdx_model_ptr m = layout_model();
  ASSERT_TRUE(m);
  struct row {
    const char* what;
    int width, height, frame;
    const char* error;
  };
  const row rows[] = {
      {"a frame the model lacks", 0, 0, 2, "no frame 2: the model has 2"},
      {"a picture too large", 40000, 10, 0, "Image too large: 40000 x 10 pixels (at most 32768 a side)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    skin_layout_options_t o;
    o.width = r.width, o.height = r.height, o.frame = r.frame;
    image_t out;
    std::string error;
    EXPECT_FALSE(skin_layout_draw(*m, o, out, &error));
    EXPECT_EQ(error, r.error);
  }
  m->header.skin_width = 0;
  image_t out;
  std::string error;
  EXPECT_FALSE(skin_layout_draw(*m, {}, out, &error));
  EXPECT_EQ(error, "no skin size: the model gives 0 x 16");
}

TEST(SkinLayout, WildCoordinatesAreCutToThePicture) {
  const mdx_model_ptr m = layout_model();
  ASSERT_TRUE(m);
  // Corner 0 of triangle 0 far outside, corner 1 not a number.
  m->glcmds[2] = mdx_float_word(-1e30f);
  m->glcmds[5] = mdx_float_word(NAN);
  const image_t out = draw(*m, {});
  // The edge from corner 2, (12, 2), to the far corner runs to the left
  // edge; the edges to the corner that is no number are left out.
  EXPECT_EQ(pixel(out, 0, 2), colour_of(0, 255));
  EXPECT_EQ(pixel(out, 12, 2), colour_of(0, 255));
  EXPECT_EQ(pixel(out, 2, 11)[3], 0);
  EXPECT_EQ(pixel(out, 20, 4), colour_of(1, SKIN_LAYOUT_FAINT));
}

TEST(SkinLayout, PicksTheTriangleUnderAPointOnTheLayoutAndOnTheModel) {
  const mdx_model_ptr m = layout_model();
  ASSERT_TRUE(m);
  const std::vector<skin_layout_triangle_t> tris = skin_layout_triangles(*m);
  ASSERT_EQ(tris.size(), 2u);
  EXPECT_EQ(tris[1].object, 1);
  EXPECT_EQ(skin_layout_pick(tris, 0, 32, 16, 5.5f, 5.5f), 0);
  EXPECT_EQ(skin_layout_pick(tris, 0, 32, 16, 22.5f, 6.5f), 1);
  EXPECT_EQ(skin_layout_pick(tris, 0, 32, 16, 15.5f, 5.5f), -1);
  EXPECT_EQ(skin_layout_pick(tris, 1u << 1, 32, 16, 22.5f, 6.5f), -1);  // hidden
  // At twice the size the same triangle lies twice as far out.
  EXPECT_EQ(skin_layout_pick(tris, 0, 64, 32, 45.0f, 13.0f), 1);

  // Rays down -z from in front of the model; frame 0 has triangle 1 at
  // view x 20..30, y 0..10; frame 1 mirrored in x.
  const float down[3] = {0, 0, -1};
  const float at_first[3] = {2, 2, 50}, at_second[3] = {22, 2, 50}, beside[3] = {15, 2, 50};
  EXPECT_EQ(skin_layout_pick_ray(*m, tris, 0, 0, 0, 0, at_first, down), 0);
  EXPECT_EQ(skin_layout_pick_ray(*m, tris, 0, 0, 0, 0, at_second, down), 1);
  EXPECT_EQ(skin_layout_pick_ray(*m, tris, 0, 0, 0, 0, beside, down), -1);
  EXPECT_EQ(skin_layout_pick_ray(*m, tris, 1u << 1, 0, 0, 0, at_second, down), -1);
  const float mirrored[3] = {-22, 2, 50};
  EXPECT_EQ(skin_layout_pick_ray(*m, tris, 0, 1, 1, 0, mirrored, down), 1);
  // Halfway from frame 0 to frame 1 every x is 0: the triangles are edges.
  EXPECT_EQ(skin_layout_pick_ray(*m, tris, 0, 0, 1, 0.5f, at_second, down), -1);
  // Behind the ray's start nothing is hit.
  const float up[3] = {0, 0, 1};
  EXPECT_EQ(skin_layout_pick_ray(*m, tris, 0, 0, 0, 0, at_first, up), -1);
}
