// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing speed: six Kingpin-size models, blended and textured, through
// ModelView::draw, against the same triangles sent from one prebuilt indexed
// vertex array (the fastest way OpenGL 1.1 offers to send them); and how the
// time grows with the texture coordinates a file gives one vertex.
#include <GL/gl.h>
#include <GL/glu.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <utility>
#include <vector>

#include "bench.h"
#include "image/image.h"
#include "image/tga.h"
#include "view/model_draw.h"
#include "view/model_view.h"

namespace {

constexpr int VIEW_W = 504, VIEW_H = 371;
constexpr int COLS = 24, ROWS = 25;  // 600 vertices, 1104 triangles
constexpr int QUADS_PER_STRIP = 4;   // short strips, as real models have

// A half cylinder 10 wide and 20 high facing the viewer, centred on x = cx;
// frame 1 is wider and raised, so the blend moves every vertex.
mdx_vertex_t grid_vertex(float cx, int frame, int row, int col) {
  const float a = static_cast<float>(M_PI) * (static_cast<float>(col) / (COLS - 1) - 0.5f);
  const float widen = frame ? 1.1f : 1.0f;
  const float nx = std::sin(a), nz = std::cos(a);
  mdx_vertex_t v{};
  v.pos[0] = cx + 5 * widen * nx;
  v.pos[1] = -10 + 20.0f * static_cast<float>(row) / (ROWS - 1) + (frame ? 0.5f : 0.0f);
  v.pos[2] = 5 * nz - 5;
  // Normals are kept in file axes: view (x, y, z) is file (x, -z, y).
  v.normal[0] = nx;
  v.normal[1] = -nz;
  v.normal[2] = 0;
  return v;
}

int grid_index(int row, int col) { return row * COLS + col; }

mdx_model_ptr kingpin_size_model(float cx) {
  mdx_model_ptr m(new mdx_model_t());
  for (int k = 0; k < 2; ++k) {
    mdx_frame_t f{};
    std::snprintf(f.name, sizeof f.name, "run%d", k + 1);
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLS; ++c) f.verts.push_back(grid_vertex(cx, k, r, c));
    m->frames.push_back(f);
  }
  for (int r = 0; r + 1 < ROWS; ++r)
    for (int c0 = 0; c0 + 1 < COLS; c0 += QUADS_PER_STRIP) {
      const int c1 = std::min(c0 + QUADS_PER_STRIP, COLS - 1);
      m->glcmds.push_back(2 * (c1 - c0 + 1));
      m->glcmds.push_back(0);
      for (int c = c0; c <= c1; ++c)
        for (int dr = 0; dr <= 1; ++dr) {
          // Bottom corner first: clockwise on screen, kept by the culling.
          m->glcmds.push_back(mdx_float_word(static_cast<float>(c) / (COLS - 1)));
          m->glcmds.push_back(mdx_float_word(1 - static_cast<float>(r + dr) / (ROWS - 1)));
          m->glcmds.push_back(grid_index(r + dr, c));
        }
      for (int c = c0; c < c1; ++c) {
        const int16_t a = static_cast<int16_t>(grid_index(r, c)), b = static_cast<int16_t>(grid_index(r + 1, c)),
                      d = static_cast<int16_t>(grid_index(r, c + 1)), e = static_cast<int16_t>(grid_index(r + 1, c + 1));
        m->triangles.push_back({{a, b, d}, {}});
        m->triangles.push_back({{d, b, e}, {}});
      }
    }
  m->glcmds.push_back(0);
  m->header.num_verts = COLS * ROWS;
  m->header.num_frames = 2;
  m->header.num_tris = static_cast<int32_t>(m->triangles.size());
  m->header.num_glcmds = static_cast<int32_t>(m->glcmds.size());
  return m;
}

float model_x(int slot) { return -27.5f + 11.0f * static_cast<float>(slot); }

image_t skin_picture() {
  image_t img;
  img.create(256, 256, 24);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = &img.pixels[(static_cast<size_t>(y) * 256 + x) * 3];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>((x ^ y) & 0xff);
    }
  return img;
}

// The same picture state as ModelView::draw in the textured mode with the
// light on, but all six models' triangles, blended once up front, sit in one
// prebuilt array: with one skin for all they go in a single glDrawElements,
// with six skins (as the view has them) in one per skin.
class PrebuiltView : public GlWindow {
public:
  PrebuiltView(int w, int h, const std::vector<mdx_model_t*>& models, float f, int skins)
      : GlWindow(w, h), skins_(skins) {
    for (const mdx_model_t* m : models) {
      const GLuint base = static_cast<GLuint>(vertices_.size() / 8);
      const auto& a = m->frames[0].verts;
      const auto& b = m->frames[1].verts;
      for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c) {
          const auto& p = a[static_cast<size_t>(grid_index(r, c))];
          const auto& q = b[static_cast<size_t>(grid_index(r, c))];
          const float g = 1 - f;
          const float v[8] = {static_cast<float>(c) / (COLS - 1),
                              1 - static_cast<float>(r) / (ROWS - 1),
                              g * p.normal[0] + f * q.normal[0],
                              g * p.normal[2] + f * q.normal[2],
                              -(g * p.normal[1] + f * q.normal[1]),
                              p.pos[0] + f * (q.pos[0] - p.pos[0]),
                              p.pos[1] + f * (q.pos[1] - p.pos[1]),
                              p.pos[2] + f * (q.pos[2] - p.pos[2])};
          vertices_.insert(vertices_.end(), v, v + 8);
        }
      for (const auto& t : m->triangles)
        for (int k = 0; k < 3; ++k) indices_.push_back(base + static_cast<GLuint>(t.index_xyz[k]));
    }
    makeCurrent();
    image_t skin = skin_picture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int k = 1; k <= skins_; ++k) {
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(k));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, skin.pixels.data());
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glCullFace(GL_FRONT);
  }
  size_t triangles() const { return indices_.size() / 3; }

  void draw() override {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, viewWidth(), viewHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, static_cast<float>(viewWidth()) / static_cast<float>(viewHeight()), 1.0, 1024.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float position[4] = {0, 0, 50, 1}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glTranslatef(0, 0, -50);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glColor3f(1, 1, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, vertices_.data());
    const size_t per_skin = indices_.size() / static_cast<size_t>(skins_);
    for (int k = 0; k < skins_; ++k) {
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(k + 1));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(per_skin), GL_UNSIGNED_INT,
                     indices_.data() + per_skin * static_cast<size_t>(k));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }

private:
  int skins_;
  std::vector<float> vertices_;
  std::vector<GLuint> indices_;
};

struct picture_cost {
  double wall, cpu;  // seconds per picture
};

// Seconds per picture of each view, timed in alternating batches so that
// both see the same load, the median batch of each. CPU time counts the
// renderer's threads too; on a machine shared with other work it is the
// steadier measure of what a picture costs.
template <class A, class B>
std::pair<picture_cost, picture_cost> cost_per_picture(A& a, B& b, int frames, int batches) {
  auto cpu_now = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  };
  auto batch = [&](GlWindow& view) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = cpu_now();
    for (int i = 0; i < frames; ++i) {
      view.redraw();
      glFinish();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return picture_cost{wall / frames, (cpu_now() - cpu0) / frames};
  };
  batch(a);
  batch(b);
  std::vector<double> wa, wb, ca, cb;
  for (int i = 0; i < batches; ++i) {
    const picture_cost x = batch(a), y = batch(b);
    wa.push_back(x.wall);
    ca.push_back(x.cpu);
    wb.push_back(y.wall);
    cb.push_back(y.cpu);
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {{median(wa), median(ca)}, {median(wb), median(cb)}};
}

}  // namespace

BENCH(draw_six_models) {
  auto view = std::make_unique<ModelView>(VIEW_W, VIEW_H);
  if (!view->hasContext()) {
    std::printf("no EGL offscreen context; skipped\n");
    return;
  }
  std::vector<mdx_model_t*> models;
  const std::string skin_path = "/tmp/orvane-bench-skin.tga";
  image_t skin = skin_picture();
  tga_write_image(skin_path.c_str(), &skin);
  for (int slot = 0; slot < MODEL_SLOTS; ++slot) {
    models.push_back(view->setModel(slot, kingpin_size_model(model_x(slot))));
    std::vector<char> path(skin_path.begin(), skin_path.end());
    path.push_back('\0');
    view->loadTexture(path.data(), skin_texture_slot(slot));
  }
  std::remove(skin_path.c_str());
  view->setRenderMode(RENDER_TEXTURED);
  view->setFlag(VIEW_LIGHT, true);
  view->setFlag(VIEW_INTERPOLATE, true);
  view->distance = 50;
  view->setFrameState(0, 1, 0, 1, 0.5f);

  std::printf("six models of %d vertices and %d triangles (%d in all), %dx%d, blended and textured\n", COLS * ROWS,
              models[0]->header.num_tris, 6 * models[0]->header.num_tris, VIEW_W, VIEW_H);
  auto report = [](const char* what, picture_cost ours, picture_cost reference) {
    std::printf("%s\n", what);
    std::printf("  ModelView::draw     wall %6.2f ms (%6.1f pictures/s)  cpu %6.2f ms\n", ours.wall * 1e3,
                1 / ours.wall, ours.cpu * 1e3);
    std::printf("  prebuilt array      wall %6.2f ms (%6.1f pictures/s)  cpu %6.2f ms\n", reference.wall * 1e3,
                1 / reference.wall, reference.cpu * 1e3);
    std::printf("  speed ratio (draw / prebuilt): wall %.2fx, cpu %.2fx (goal at least 0.80x)\n",
                reference.wall / ours.wall, reference.cpu / ours.cpu);
  };
  {
    PrebuiltView prebuilt(VIEW_W, VIEW_H, models, 0.5f, MODEL_SLOTS);
    const auto [ours, reference] = cost_per_picture(*view, prebuilt, 10, 41);
    report("six skins, one per model (the view's own scene)", ours, reference);
  }
  {
    // Every model in the first one's skin: what is left is the sending of
    // the vertices.
    const unsigned first = view->textures[skin_texture_slot(0) - 1];
    for (int slot = 0; slot < MODEL_SLOTS; ++slot) view->textures[skin_texture_slot(slot) - 1] = first;
    PrebuiltView prebuilt(VIEW_W, VIEW_H, models, 0.5f, 1);
    const auto [ours, reference] = cost_per_picture(*view, prebuilt, 10, 41);
    report("one skin shared, the prebuilt array in a single call", ours, reference);
  }
}

namespace {

// One fan on vertex 0 of n corners besides its centre, each with texture
// coordinates of its own (or all the same), ending in one visible triangle.
mdx_model_ptr one_vertex_fan(int n, bool distinct) {
  mdx_model_ptr m(new mdx_model_t());
  mdx_frame_t f{};
  std::snprintf(f.name, sizeof f.name, "fan");
  f.verts = {{{0, 0, 0}, {0, -1, 0}}, {{0, 10, 0}, {0, -1, 0}}, {{10, 0, 0}, {0, -1, 0}}};
  m->frames.push_back(f);
  auto corner = [&](float s, float t, int32_t vertex) {
    m->glcmds.insert(m->glcmds.end(), {mdx_float_word(s), mdx_float_word(t), vertex});
  };
  m->glcmds.insert(m->glcmds.end(), {-(n + 3), 0});
  corner(0, 0, 0);
  for (int i = 1; i <= n; ++i) corner(distinct ? static_cast<float>(i) / static_cast<float>(n) : 0.5f, 0.5f, 0);
  corner(0, 1, 1);
  corner(1, 0, 2);
  m->glcmds.push_back(0);
  m->header.num_verts = 3;
  m->header.num_frames = 1;
  m->header.num_glcmds = static_cast<int32_t>(m->glcmds.size());
  return m;
}

class FanView : public GlWindow {
public:
  FanView() : GlWindow(128, 128) {}
  const mdx_model_t* model = nullptr;
  void draw() override {
    glClear(GL_COLOR_BUFFER_BIT);
    drawer_.drawFrame(model, 0);
  }

private:
  ModelDrawer drawer_;
};

}  // namespace

// How the drawing time grows with the texture coordinates one vertex is
// given: linear doubles per doubling of the corners, a walk over all of a
// vertex's corners per new one quadruples. Stops past a second a picture, so
// a slow build still ends.
BENCH(draw_corners_on_one_vertex) {
  FanView view;
  if (!view.hasContext()) {
    std::printf("no EGL offscreen context; skipped\n");
    return;
  }
  // The median picture after a warm-up: at least 5 and for at least half a
  // second, or the warm-up alone when that took over a second.
  auto seconds_per_picture = [&](const mdx_model_t* model) {
    view.model = model;
    auto picture = [&] {
      const auto start = std::chrono::steady_clock::now();
      view.redraw();
      glFinish();
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double first = picture();
    if (first > 1) return first;
    std::vector<double> t;
    double total = 0;
    while (t.size() < 5 || (total < 0.5 && t.size() < 1000)) {
      t.push_back(picture());
      total += t.back();
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  };
  std::printf("%8s %14s %14s %18s\n", "corners", "distinct ms", "all equal ms", "distinct / half");
  double previous = 0;
  for (int n = 1000; n <= 128000; n *= 2) {
    const mdx_model_ptr distinct = one_vertex_fan(n, true), equal = one_vertex_fan(n, false);
    const double d = seconds_per_picture(distinct.get()), e = seconds_per_picture(equal.get());
    if (previous > 0)
      std::printf("%8d %14.3f %14.3f %17.2fx\n", n, d * 1e3, e * 1e3, d / previous);
    else
      std::printf("%8d %14.3f %14.3f %18s\n", n, d * 1e3, e * 1e3, "-");
    previous = d;
    if (d > 1) break;
  }
}
