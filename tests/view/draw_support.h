// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the drawing tests: small models built in memory, an offscreen
// view with a fixed camera, and pixels read back from it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "image/image.h"
#include "model/mdx.h"
#include "view/model_view.h"

// A corner of a test model: position in view axes, normal in file axes (the
// drawing sends (nx, nz, -ny)).
struct test_vertex {
  float x, y, z;
  float nx, ny, nz;
};

// A model with the given frames (each the same number of vertices) and
// command list, for a view's model slot.
mdx_model_ptr make_test_model(const std::vector<std::vector<test_vertex>>& frames,
                              const std::vector<mdx_fixture_cmd>& cmds);

// Normals in file axes for the view directions the tests use.
constexpr float TOWARD_VIEWER[3] = {0, -1, 0};  // sent as (0, 0, 1)
constexpr float SIDEWAYS[3] = {1, 0, 0};        // sent as (1, 0, 0)

// A 6 x 6 square at z = 0, centred on (cx, cy), as one strip of two triangles
// v0 (-,-), v1 (-,+), v2 (+,-), v3 (+,+): clockwise on screen, so it survives
// the culling of front faces. `ccw` mirrors it (v1 and v2 swapped): culled.
std::vector<test_vertex> square_frame(float cx, float cy, const float* normals[4], bool ccw = false);
std::vector<test_vertex> square_frame(float cx, float cy, const float normal[3] = TOWARD_VIEWER, bool ccw = false);
std::vector<mdx_fixture_cmd> square_cmds();

// A view of w x h with the camera 10 units in front of the origin, looking
// down -z: the square at the origin covers pixels 17..46 of a 64 x 64 view.
std::unique_ptr<ModelView> make_test_view(int w = 64, int h = 64);

struct rgb {
  int r, g, b;
};
// Draws and reads back the picture.
image_t render(ModelView& view);
rgb pixel(const image_t& image, int x, int y);
std::string describe(rgb c);
// Each channel within tol.
::testing::AssertionResult near_rgb(rgb actual, rgb expected, int tol);

// Writes a w x h picture for texture loading, pixel colour from f(x, y).
template <class F>
image_t make_picture(int w, int h, F&& f) {
  image_t img;
  img.create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const rgb c = f(x, y);
      uint8_t* p = &img.pixels[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
    }
  return img;
}
// Writes the picture as TGA under dir and loads it into the view's slot.
int load_picture(ModelView& view, const std::string& dir, const std::string& name, const image_t& img, int slot);

// The texture of a slot as OpenGL holds it: size and RGB texels, rows tight.
struct texture_readback {
  int width = 0, height = 0;
  std::vector<uint8_t> texels;
  rgb at(int x, int y) const;
};
texture_readback read_texture(ModelView& view, int slot);
