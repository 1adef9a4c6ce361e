// SPDX-License-Identifier: GPL-3.0-or-later
// Sub-objects and hit boxes on real pixels: a hidden sub-object leaves
// exactly its pixels, and each box's edges land where the view's own
// matrices put its corners.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <vector>

#include "draw_support.h"
#include "testing.h"
#include "view/hit_boxes.h"

namespace {

constexpr int MODES[] = {RENDER_WIREFRAME, RENDER_FLAT, RENDER_SMOOTH, RENDER_TEXTURED};

// Two squares side by side, each its own strip; `objects` numbers them.
std::vector<test_vertex> two_squares(float dx = 0) {
  std::vector<test_vertex> v = square_frame(-4 + dx, 0);
  for (const test_vertex& r : square_frame(4 + dx, 0)) v.push_back(r);
  return v;
}

mdx_fixture_cmd square_strip(int first, int32_t object) {
  mdx_fixture_cmd strip;
  strip.corners = {{0, 1, first}, {0, 0, first + 1}, {1, 1, first + 2}, {1, 0, first + 3}};
  strip.object = object;
  return strip;
}

bool same_pixels(const image_t& a, const image_t& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST(HiddenObjects, AHiddenObjectLeavesExactlyItsPixelsInEveryMode) {
  // Two frames, so the blended path is the one drawn.
  const std::vector<std::vector<test_vertex>> frames = {two_squares(), two_squares(1)};
  const std::vector<mdx_fixture_cmd> both = {square_strip(0, 0), square_strip(4, 1)};
  for (int mode : MODES) {
    SCOPED_TRACE(mode);
    auto view = make_test_view(96, 64);
    ASSERT_TRUE(view->hasContext()) << "no EGL offscreen context";
    view->distance = 14;
    view->setRenderMode(mode);
    view->setFrameState(0, 1, 0, 1, 0.5f);
    view->setModel(0, make_test_model(frames, both));
    const image_t whole = render(*view);

    for (int hide : {0, 1}) {
      SCOPED_TRACE(hide);
      view->setModel(0, make_test_model(frames, both));
      view->setObjectHidden(0, hide, true);
      EXPECT_TRUE(view->objectHidden(0, hide));
      const image_t hidden = render(*view);
      view->setModel(0, make_test_model(frames, {square_strip(hide == 0 ? 4 : 0, hide == 0 ? 1 : 0)}));
      EXPECT_FALSE(view->objectHidden(0, hide)) << "a new model shows all its objects";
      const image_t only_other = render(*view);
      EXPECT_TRUE(same_pixels(hidden, only_other));
      EXPECT_FALSE(same_pixels(hidden, whole));
    }

    // Shown again, the object is back; hiding both leaves the background.
    view->setModel(0, make_test_model(frames, both));
    view->setObjectHidden(0, 1, true);
    view->setObjectHidden(0, 1, false);
    EXPECT_TRUE(same_pixels(render(*view), whole));
    view->setObjectHidden(0, 0, true);
    view->setObjectHidden(0, 1, true);
    const image_t none = render(*view);
    EXPECT_TRUE(near_rgb(pixel(none, 48, 32), {0, 0, 0}, 0));
    EXPECT_TRUE(near_rgb(pixel(none, 20, 32), {0, 0, 0}, 0));
  }
}

// The view's matrices, set up as ModelView::draw does, for gluProject.
struct projection {
  GLdouble model[16], proj[16];
  GLint viewport[4];
};

projection view_projection(ModelView& view) {
  view.makeCurrent();
  projection p;
  const int w = view.viewWidth(), h = view.viewHeight();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(65.0, static_cast<float>(w) / static_cast<float>(h), 1.0, 1024.0);
  glGetDoublev(GL_PROJECTION_MATRIX, p.proj);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(-view.panX, -view.panY, -view.distance);
  glRotatef(view.rotationX, 1, 0, 0);
  glRotatef(view.rotationY, 0, 1, 0);
  glGetDoublev(GL_MODELVIEW_MATRIX, p.model);
  glPopMatrix();
  p.viewport[0] = 0;
  p.viewport[1] = 0;
  p.viewport[2] = w;
  p.viewport[3] = h;
  return p;
}

struct point2 {
  double x, y;
};

// Where a view-axes point lands in the picture (rows top-down, pixel centres).
point2 project(const projection& p, const float v[3], int height) {
  GLdouble x = 0, y = 0, z = 0;
  gluProject(v[0], v[1], v[2], p.model, p.proj, p.viewport, &x, &y, &z);
  return {x - 0.5, height - y - 0.5};
}

double segment_distance(point2 q, point2 a, point2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

// The twelve edges of a box in view axes, projected.
std::vector<std::array<point2, 2>> projected_edges(const projection& p, const view_box_t& box, int height) {
  std::vector<std::array<point2, 2>> edges;
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int corner = 0; corner < 4; ++corner) {
      float a[3], b[3];
      a[u] = b[u] = corner & 1 ? box.max[u] : box.min[u];
      a[v] = b[v] = corner & 2 ? box.max[v] : box.min[v];
      a[axis] = box.min[axis];
      b[axis] = box.max[axis];
      edges.push_back({project(p, a, height), project(p, b, height)});
    }
  }
  return edges;
}

bool has_colour(rgb c, const float* want) {
  auto close = [](int got, float w) { return std::abs(got - static_cast<int>(w * 255.0f + 0.5f)) <= 40; };
  return close(c.r, want[0]) && close(c.g, want[1]) && close(c.b, want[2]);
}

// Every pixel of the colour lies within 2 px of a projected edge, and every
// edge, sampled along its length, has a pixel of the colour within 2 px.
::testing::AssertionResult box_drawn(const image_t& img, const projection& p, const view_box_t& box,
                                     const float* colour) {
  const auto edges = projected_edges(p, box, img.height);
  int coloured = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (!has_colour(pixel(img, x, y), colour)) continue;
      ++coloured;
      double nearest = 1e9;
      for (const auto& e : edges) nearest = std::min(nearest, segment_distance({double(x), double(y)}, e[0], e[1]));
      if (nearest > 2.0)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << nearest << " px off every edge";
    }
  if (coloured == 0) return ::testing::AssertionFailure() << "no pixel of the box's colour";
  for (const auto& e : edges)
    for (double t = 0; t <= 1.0; t += 0.125) {
      const double ex = e[0].x + t * (e[1].x - e[0].x), ey = e[0].y + t * (e[1].y - e[0].y);
      bool found = false;
      for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx)
          found = has_colour(pixel(img, int(std::lround(ex)) + dx, int(std::lround(ey)) + dy), colour);
      if (!found) return ::testing::AssertionFailure() << "nothing drawn near (" << ex << ", " << ey << ")";
    }
  return ::testing::AssertionSuccess();
}

using file_box = std::array<float, 6>;  // min x, y, z, max x, y, z in file axes

// A square in front of the middle of the picture, object 0 (and 1 when
// asked), with the given boxes (file axes) per object and frame.
mdx_model_ptr boxed_model(int frames, const std::vector<file_box>& boxes, int objects = 1) {
  std::vector<std::vector<test_vertex>> f(static_cast<size_t>(frames), two_squares());
  std::vector<mdx_fixture_cmd> cmds = {square_strip(0, 0)};
  if (objects > 1) cmds.push_back(square_strip(4, 1));
  mdx_model_ptr m = make_test_model(f, cmds);
  m->header.num_sub_objects = objects;
  for (const auto& b : boxes) m->hit_boxes.push_back({{b[0], b[1], b[2]}, {b[3], b[4], b[5]}});
  return m;
}

// A box stored in file axes, blended from a to b by f, as the view should
// show it: (x, y, z) in the file is (x, z, -y) in the view.
view_box_t expected_box(const file_box& a, const file_box& b, float f) {
  file_box m;
  for (size_t i = 0; i < 6; ++i) m[i] = a[i] + f * (b[i] - a[i]);
  return {{m[0], m[2], -m[4]}, {m[3], m[5], -m[1]}};
}
view_box_t expected_box(const file_box& a) { return expected_box(a, a, 0); }

class HitBoxes : public ::testing::Test {
protected:
  void SetUp() override {
    view = make_test_view(160, 128);
    ASSERT_TRUE(view->hasContext()) << "no EGL offscreen context";
    // Off the axes, so a box drawn in the wrong axes shows.
    view->distance = 24;
    view->rotationX = 25;
    view->rotationY = -35;
    view->setShadeColor(0.5f, 0.5f, 0.5f);
    view->setFlag(VIEW_HITBOXES, true);
  }
  std::unique_ptr<ModelView> view;
};

TEST_F(HitBoxes, EdgesLandOnTheProjectedCornersInEveryMode) {
  // Lopsided in every axis; it reaches through the squares, so the model
  // covers part of it.
  const file_box box = {-6, -1, -4, 5, 3, 1};
  view->setModel(0, boxed_model(1, {box}));
  const projection p = view_projection(*view);
  for (int mode : MODES) {
    SCOPED_TRACE(mode);
    view->setRenderMode(mode);
    EXPECT_TRUE(box_drawn(render(*view), p, expected_box(box), hit_box_colour(0)));
  }
  // Off by default and when turned off: no box colour anywhere.
  view->setFlag(VIEW_HITBOXES, false);
  const image_t off = render(*view);
  for (int y = 0; y < off.height; ++y)
    for (int x = 0; x < off.width; ++x) ASSERT_FALSE(has_colour(pixel(off, x, y), hit_box_colour(0))) << x << ", " << y;
}

TEST_F(HitBoxes, BoxesBlendBetweenFramesAsTheVerticesDo) {
  // Frame 1's box is moved and grown.
  const file_box first = {-6, -1, -4, 5, 3, 1}, second = {-2, -3, -1, 7, 1, 5};
  view->setModel(0, boxed_model(2, {first, second}));
  const projection p = view_projection(*view);
  view->setRenderMode(RENDER_FLAT);
  struct Case {
    float fraction;
    bool interpolate;
    float expected;  // the fraction the box shows
  } cases[] = {{0.0f, true, 0.0f}, {0.5f, true, 0.5f}, {0.75f, true, 0.75f}, {0.5f, false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    SCOPED_TRACE(c.interpolate);
    view->setFlag(VIEW_INTERPOLATE, c.interpolate);
    view->setFrameState(0, 1, 0, 1, c.fraction);
    EXPECT_TRUE(box_drawn(render(*view), p, expected_box(first, second, c.expected), hit_box_colour(0)));
  }
}

TEST_F(HitBoxes, EverySlotShowsItsOwnBoxesInTheirColoursButAHiddenObjects) {
  // The main model's object 0, and a merged model whose two objects have
  // boxes; its object 0 is hidden, so of it only object 1's box shows: a
  // pixel of the hidden box would be a red one off the main box's edges.
  const file_box main = {-6, -1, -4, -1, 3, 1}, hidden = {-3, -7, 2, 3, -5, 4}, shown = {1, -1, -2, 6, 4, 3};
  view->setModel(0, boxed_model(1, {main}));
  view->setModel(1, boxed_model(1, {hidden, shown}, 2));
  view->setObjectHidden(1, 0, true);
  view->setRenderMode(RENDER_SMOOTH);
  const projection p = view_projection(*view);
  const image_t img = render(*view);
  EXPECT_TRUE(box_drawn(img, p, expected_box(main), hit_box_colour(0)));
  EXPECT_TRUE(box_drawn(img, p, expected_box(shown), hit_box_colour(1)));
}

TEST(HitBoxColours, EightDistinctColours) {
  for (int a = 0; a < MDX_MAX_OBJECTS; ++a)
    for (int b = 0; b < a; ++b) {
      const float* p = hit_box_colour(a);
      const float* q = hit_box_colour(b);
      EXPECT_GT(std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]), 0.4f) << a << " and " << b;
    }
}

}  // namespace
