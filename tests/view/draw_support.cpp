// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw_support.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "image/tga.h"

mdx_model_ptr make_test_model(const std::vector<std::vector<test_vertex>>& frames,
                              const std::vector<mdx_fixture_cmd>& cmds) {
  // The vertex count comes from frame 0 only, and every frame is expected to match it.
  mdx_model_ptr m(new mdx_model_t());
  const int32_t num_verts = frames.empty() ? 0 : static_cast<int32_t>(frames[0].size());
  for (size_t k = 0; k < frames.size(); ++k) {
    mdx_frame_t f{};
    // The k % 100 keeps the frame number to two digits, so the name stays short, e.g. "test07".
    std::snprintf(f.name, sizeof f.name, "test%02d", static_cast<int>(k % 100));
    for (const test_vertex& v : frames[k]) f.verts.push_back({{v.x, v.y, v.z}, {v.nx, v.ny, v.nz}});
    m->frames.push_back(f);
  }
  for (const mdx_fixture_cmd& c : cmds) {
    const int32_t n = static_cast<int32_t>(c.corners.size());
    // The sign of the count marks a fan, so a four-corner fan is stored as -4 and a strip as 4.
    // The count is followed by the object number and then s, t and the vertex index for each
    // corner.
    m->glcmds.push_back(c.fan ? -n : n);
    m->glcmds.push_back(c.object);
    for (const mdx_fixture_corner& k : c.corners) {
      m->glcmds.push_back(mdx_float_word(k.s));
      m->glcmds.push_back(mdx_float_word(k.t));
      m->glcmds.push_back(k.vertex);
    }
  }
  // A zero count ends the command list.
  m->glcmds.push_back(0);
  // The triangles come from the commands, with all texture indices zero.
  for (const auto& t : mdx_fixture_triangles_of(cmds)) m->triangles.push_back({{t[0], t[1], t[2]}, {0, 0, 0}});
  m->header.num_verts = num_verts;
  m->header.num_frames = static_cast<int32_t>(frames.size());
  m->header.num_tris = static_cast<int32_t>(m->triangles.size());
  m->header.num_glcmds = static_cast<int32_t>(m->glcmds.size());
  return m;
}

std::vector<test_vertex> square_frame(float cx, float cy, const float* normals[4], bool ccw) {
  const float corner[4][2] = {{-3, -3}, {-3, 3}, {3, -3}, {3, 3}};
  std::vector<test_vertex> v;
  for (int i = 0; i < 4; ++i) {
    // With ccw, corners 1 and 2 change places through 3 - i, while normals still follow i. For
    // example, i = 1 takes corner 2, which is (+3, -3).
    const int c = ccw && (i == 1 || i == 2) ? 3 - i : i;
    v.push_back({cx + corner[c][0], cy + corner[c][1], 0, normals[i][0], normals[i][1], normals[i][2]});
  }
  return v;
}

std::vector<test_vertex> square_frame(float cx, float cy, const float normal[3], bool ccw) {
  const float* n[4] = {normal, normal, normal, normal};
  return square_frame(cx, cy, n, ccw);
}

std::vector<mdx_fixture_cmd> square_cmds() {
  mdx_fixture_cmd strip;
  // A single strip over vertices 0 to 3 in order, each with its own s and t.
  strip.corners = {{0, 1, 0}, {0, 0, 1}, {1, 1, 2}, {1, 0, 3}};
  return {strip};
}

std::unique_ptr<ModelView> make_test_view(int w, int h) {
  auto view = std::make_unique<ModelView>(w, h);
  // This distance is what the header's pixel span of 17..46 rests on.
  view->distance = 10;
  return view;
}

image_t render(ModelView& view) {
  view.redraw();
  image_t out;
  // A failed read records a non-fatal failure and returns whatever out holds at that point.
  EXPECT_TRUE(view.readPixels(out));
  return out;
}

rgb pixel(const image_t& image, int x, int y) {
  // Outside the picture, or when the picture is not 24-bit, the result is (-1, -1, -1), which no
  // stored colour equals, so comparisons fail instead of reading outside the buffer.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || image.bpp != 24) return {-1, -1, -1};
  const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

std::string describe(rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

::testing::AssertionResult near_rgb(rgb a, rgb e, int tol) {
  if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describe(a) << " is not within " << tol << " of " << describe(e);
}

int load_picture(ModelView& view, const std::string& dir, const std::string& name, const image_t& img, int slot) {
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(tga_write_image(path.c_str(), &img));
  // The path is copied into a writable buffer that ends in a null byte, which is what loadTexture
  // is given.
  std::vector<char> text(path.begin(), path.end());
  text.push_back('\0');
  // The view's context must be current so the texture is created in it.
  view.makeCurrent();
  return view.loadTexture(text.data(), slot);
}

rgb texture_readback::at(int x, int y) const {
  // Texels are three bytes each with tight rows, and no bounds are checked.
  const uint8_t* p = &texels[(static_cast<size_t>(y) * width + x) * 3];
  return {p[0], p[1], p[2]};
}

texture_readback read_texture(ModelView& view, int slot) {
  view.makeCurrent();
  texture_readback t;
  // Slots start at 1, so the view's texture array is indexed with slot - 1.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(view.textures[slot - 1]));
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
  t.texels.resize(static_cast<size_t>(t.width) * t.height * 3);
  // Read back as stored: no brightness scales, rows tight. The view's own
  // settings are put back for the uploads that follow.
  glPushAttrib(GL_PIXEL_MODE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelTransferf(GL_RED_SCALE, 1);
  glPixelTransferf(GL_GREEN_SCALE, 1);
  glPixelTransferf(GL_BLUE_SCALE, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A zero-sized texture is not read, so nothing is written into the empty buffer.
  if (!t.texels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, t.texels.data());
  glPopClientAttrib();
  glPopAttrib();
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}
