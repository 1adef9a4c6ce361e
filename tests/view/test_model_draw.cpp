// SPDX-License-Identifier: GPL-3.0-or-later
// The model routines send their vertices through arrays for speed; the
// pictures must be the ones the plain immediate-mode walk of the command
// list gives (one glBegin/glEnd per strip or fan, one glTexCoord, glNormal
// and glVertex per corner), pixel for pixel, in every render state.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <functional>

#include "draw_support.h"
#include "fixtures/md2_to_mdx.h"
#include "testing.h"
#include "view/model_draw.h"

namespace {

// The immediate-mode walk, as plain as it can be written.
void immediate_walk(const mdx_model_t* m, int a, int b, float f) {
  const auto& va = m->frames[static_cast<size_t>(a)].verts;
  const auto& vb = m->frames[static_cast<size_t>(b)].verts;
  size_t i = 0;
  while (i < m->glcmds.size() && m->glcmds[i] != 0) {
    const int32_t count = m->glcmds[i];
    i += 2;
    glBegin(count > 0 ? GL_TRIANGLE_STRIP : GL_TRIANGLE_FAN);
    for (int32_t c = 0; c < (count > 0 ? count : -count); ++c, i += 3) {
      const mdx_vertex_t& p = va[static_cast<size_t>(m->glcmds[i + 2])];
      const mdx_vertex_t& q = vb[static_cast<size_t>(m->glcmds[i + 2])];
      glTexCoord2f(mdx_word_float(m->glcmds[i]), mdx_word_float(m->glcmds[i + 1]));
      if (a == b && f == 0) {
        glNormal3f(p.normal[0], p.normal[2], -p.normal[1]);
        glVertex3f(p.pos[0], p.pos[1], p.pos[2]);
      } else {
        glNormal3f((1 - f) * p.normal[0] + f * q.normal[0], (1 - f) * p.normal[2] + f * q.normal[2],
                   -((1 - f) * p.normal[1] + f * q.normal[1]));
        glVertex3f(p.pos[0] + f * (q.pos[0] - p.pos[0]), p.pos[1] + f * (q.pos[1] - p.pos[1]),
                   p.pos[2] + f * (q.pos[2] - p.pos[2]));
      }
    }
    glEnd();
  }
}

class Probe : public GlWindow {
public:
  Probe(int w, int h) : GlWindow(w, h) {}
  std::function<void()> body;
  void draw() override { body(); }
};

struct state_case {
  const char* name;
  GLenum polygon, shade;
  bool texture, cull, depth;
};

// Lit, turned so that strips, fans, their back faces and silhouettes all show.
void set_state(const state_case& c, float distance, float height) {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, 160, 200);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(65.0, 160.0 / 200.0, 1.0, 1024.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float position[4] = {0, 0, distance, 1}, diffuse[4] = {1, 0.9f, 0.8f, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glTranslatef(0, -height, -distance);
  glRotatef(20, 1, 0, 0);
  glRotatef(-60, 0, 1, 0);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glCullFace(GL_FRONT);
  glPolygonMode(GL_FRONT_AND_BACK, c.polygon);
  glShadeModel(c.shade);
  c.texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
  c.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  c.depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
}

// A texture with detail everywhere, so a texture coordinate off by a corner
// would show.
void bind_detailed_texture() {
  image_t skin = make_picture(64, 64, [](int x, int y) { return rgb{x * 4, y * 4, (x ^ y) * 4}; });
  glBindTexture(GL_TEXTURE_2D, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, skin.pixels.data());
}

// Pixels that differ between two pictures of the same size.
size_t differing_pixels(const image_t& a, const image_t& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 3)
    n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
  return n;
}

size_t lit_pixels(const image_t& a) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 3) n += a.pixels[i] || a.pixels[i + 1] || a.pixels[i + 2];
  return n;
}

TEST(DrawArrays, SamePicturesAsTheImmediateModeWalk) {
  const std::string media = test_data_dir("irrlicht");
  if (media.empty()) GTEST_SKIP() << "run tools/fetch-test-data.sh build/testdata";
  const std::string dir = test_temp_dir("draw-arrays");
  std::string error;
  ASSERT_TRUE(md2_to_mdx_file(media + "/faerie.md2", dir + "/faerie.mdx", &error)) << error;
  const mdx_model_ptr model = mdx_read_model((dir + "/faerie.mdx").c_str());
  ASSERT_TRUE(model);
  ASSERT_GT(model->frames.size(), 5u);
  bounds_t b{};
  ASSERT_TRUE(mdx_frame_bounds(model.get(), b));

  Probe probe(160, 200);
  ASSERT_TRUE(probe.hasContext());
  probe.makeCurrent();
  bind_detailed_texture();

  const float distance = 1.2f * (b.maxY - b.minY), height = (b.minY + b.maxY) / 2;
  const state_case states[] = {
      {"wireframe", GL_LINE, GL_SMOOTH, false, false, false},
      {"wireframe_flat", GL_LINE, GL_FLAT, false, false, false},
      {"flat", GL_FILL, GL_FLAT, false, true, true},
      {"smooth", GL_FILL, GL_SMOOTH, false, true, true},
      {"textured", GL_FILL, GL_SMOOTH, true, true, true},
  };
  struct {
    int a, b;
    float f;
  } frames[] = {{0, 0, 0}, {5, 5, 0}, {0, 5, 0.3f}, {5, 0, 0.5f}};
  ModelDrawer drawer;
  for (const state_case& c : states)
    for (const auto& fr : frames) {
      SCOPED_TRACE(std::string(c.name) + " frames " + std::to_string(fr.a) + ", " + std::to_string(fr.b) +
                   " at " + std::to_string(fr.f));
      const bool single = fr.a == fr.b && fr.f == 0;
      probe.body = [&] {
        set_state(c, distance, height);
        if (single)
          drawer.drawFrame(model.get(), fr.a);
        else
          drawer.drawBlend(model.get(), fr.a, fr.b, fr.f);
      };
      probe.redraw();
      image_t ours;
      ASSERT_TRUE(probe.readPixels(ours));
      probe.body = [&] {
        set_state(c, distance, height);
        immediate_walk(model.get(), fr.a, fr.b, fr.f);
      };
      probe.redraw();
      image_t reference;
      ASSERT_TRUE(probe.readPixels(reference));
      size_t lit = 0, differing = 0;
      for (size_t i = 0; i < ours.pixels.size(); i += 3) {
        lit += reference.pixels[i] || reference.pixels[i + 1] || reference.pixels[i + 2];
        differing += ours.pixels[i] != reference.pixels[i] || ours.pixels[i + 1] != reference.pixels[i + 1] ||
                     ours.pixels[i + 2] != reference.pixels[i + 2];
      }
      EXPECT_GT(lit, 2000u) << "the model must fill a good part of the picture";
      // The same vertices in the same order: identical pictures.
      EXPECT_EQ(differing, 0u);
    }
}

// A file can give one vertex any number of texture coordinates: one fan of
// 200,000 distinct corners on vertex 0. Sharing corners by walking all of a
// vertex's corners took about a minute a picture here, past the view tests'
// time limit; the picture is still the plain walk's, drawn in well under a
// second (bench draw_corners_on_one_vertex measures the growth).
TEST(DrawArrays, ManyTextureCornersOnOneVertexDrawQuickly) {
  constexpr int CORNERS = 200000;
  const float* toward[4] = {TOWARD_VIEWER, TOWARD_VIEWER, TOWARD_VIEWER, TOWARD_VIEWER};
  std::vector<test_vertex> frame0 = square_frame(0, 0, toward);
  std::vector<test_vertex> frame1 = square_frame(1, 2, toward);
  mdx_fixture_cmd fan;
  fan.fan = true;
  fan.corners.push_back({0.1f, 0.2f, 0});
  // All degenerate but the last triangle, (v0, v1, v3).
  for (int i = 1; i <= CORNERS; ++i) fan.corners.push_back({float(i) / CORNERS, 0.5f, 0});
  fan.corners.push_back({0.2f, 0.9f, 1});
  fan.corners.push_back({0.9f, 0.8f, 3});
  // v0 again, at a coordinate from the middle of the fan and at the centre's.
  mdx_fixture_cmd strip;
  strip.corners = {{0.5f, 0.5f, 0}, {0.9f, 0.1f, 2}, {0.1f, 0.2f, 0}, {0.9f, 0.8f, 3}};
  const mdx_model_ptr model = make_test_model({frame0, frame1}, {fan, strip});

  Probe probe(160, 200);
  ASSERT_TRUE(probe.hasContext());
  probe.makeCurrent();
  bind_detailed_texture();
  const state_case textured{"textured, both faces", GL_FILL, GL_SMOOTH, true, false, true};
  ModelDrawer drawer;
  for (const float f : {0.0f, 0.4f}) {
    SCOPED_TRACE("blend " + std::to_string(f));
    const int b = f == 0 ? 0 : 1;
    probe.body = [&] {
      set_state(textured, 12, 0);
      drawer.draw(model.get(), 0, b, f, b != 0);
    };
    probe.redraw();
    image_t ours;
    ASSERT_TRUE(probe.readPixels(ours));
    probe.body = [&] {
      set_state(textured, 12, 0);
      immediate_walk(model.get(), 0, b, f);
    };
    probe.redraw();
    image_t reference;
    ASSERT_TRUE(probe.readPixels(reference));
    EXPECT_GT(lit_pixels(reference), 1000u) << "the square must show";
    EXPECT_EQ(differing_pixels(ours, reference), 0u);
  }
}

}  // namespace
