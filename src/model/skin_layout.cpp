// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/skin_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "io/error_text.h"
#include "model/mdx_commands.h"

namespace {

// Rejects negative frame numbers before the cast to size_t, so -1 cannot wrap into a huge index.
bool frame_ok(const mdx_model_t& model, int k) { return k >= 0 && size_t(k) < model.frames.size(); }

// The positions of a triangle's corners, false when a frame lacks a vertex.
bool corners(const mdx_model_t& model, const skin_layout_triangle_t& tri, int a, int b, float f, float p[3][3]) {
  // The caller must have passed a and b through frame_ok. Each corner is blended linearly from
  // frame a to frame b. For example, a coordinate of 2 in a and 6 in b at f 0.25 gives 3. A
  // negative vertex number wraps to a huge size_t and fails the size check below.
  const std::vector<mdx_vertex_t>& va = model.frames[size_t(a)].verts;
  const std::vector<mdx_vertex_t>& vb = model.frames[size_t(b)].verts;
  for (int c = 0; c < 3; ++c) {
    const size_t v = size_t(tri.vertex[c]);
    if (v >= va.size() || v >= vb.size()) return false;
    for (int i = 0; i < 3; ++i) p[c][i] = va[v].pos[i] + f * (vb[v].pos[i] - va[v].pos[i]);
  }
  return true;
}

void sub(const float a[3], const float b[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
// Right-handed cross product: for edges e1 = p1 - p0 and e2 = p2 - p0, the result points out of
// the side from which p0, p1, p2 run counter-clockwise.
void cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The picture being drawn: straight (not premultiplied) RGBA, as files keep it.
class Canvas {
public:
  // Holds a reference only, so the image must outlive the canvas and already hold width x height x
  // 4 bytes.
  explicit Canvas(image_t& out) : out_(out) {}

  // Paints colour at `alpha` over what the pixel holds.
  void blend(int x, int y, const uint8_t rgb[3], unsigned alpha) {
    if (x < 0 || y < 0 || x >= out_.width || y >= out_.height || alpha == 0) return;
    uint8_t* p = &out_.pixels[(size_t(y) * size_t(out_.width) + size_t(x)) * 4];
    // Straight-alpha "over": below is the share of the old pixel left visible under the new paint.
    // Painting alpha 80 over an opaque pixel gives a = 0.314, below = 0.686 and total = 1. Total
    // is never zero here because alpha 0 has already returned.
    const float a = float(alpha) / 255.0f, below = float(p[3]) / 255.0f * (1.0f - a);
    const float total = a + below;
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround((float(rgb[c]) * a + float(p[c]) * below) / total));
    p[3] = uint8_t(std::lround(total * 255.0f));
  }

  // Calls plot(x, y) for each pixel of the line from (x0, y0) to (x1, y1)
  // in pixel units, once, one pixel for each step along its longer side; the
  // line is cut to the picture first, so a wild coordinate costs no more
  // than the picture's size.
  template <class Plot>
  void line(float x0, float y0, float x1, float y1, Plot&& plot) const {
    if (!clip(x0, y0, x1, y1)) return;
    const float dx = x1 - x0, dy = y1 - y0;
    // For a line from (0.5, 0.5) to (10.5, 3.5), dx is 10 and dy is 3, so steps is 10 and 11
    // pixels are plotted.
    const int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    for (int k = 0; k <= steps; ++k) {
      // Multiplied before dividing: whole steps land on whole pixels.
      const float ux = steps ? dx * float(k) / float(steps) : 0.0f, uy = steps ? dy * float(k) / float(steps) : 0.0f;
      // An end clipped exactly to the right or bottom edge floors to width or height, so the min
      // pulls it back into the last column or row.
      plot(std::min(int(std::floor(x0 + ux)), out_.width - 1), std::min(int(std::floor(y0 + uy)), out_.height - 1));
    }
  }

  // Every pixel whose middle lies inside the triangle (either winding).
  void fill(const float x[3], const float y[3], const uint8_t rgba[4]) {
    // The bounding box is clamped to the picture. A triangle wholly outside leaves x0 > x1 or y0 >
    // y1, so the loops do not run.
    const int x0 = std::max(0, int(std::floor(std::min({x[0], x[1], x[2]}))));
    const int x1 = std::min(out_.width - 1, int(std::floor(std::max({x[0], x[1], x[2]}))));
    const int y0 = std::max(0, int(std::floor(std::min({y[0], y[1], y[2]}))));
    const int y1 = std::min(out_.height - 1, int(std::floor(std::max({y[0], y[1], y[2]}))));
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px)
        if (inside(x, y, float(px) + 0.5f, float(py) + 0.5f)) blend(px, py, rgba, rgba[3]);
  }

  static bool inside(const float x[3], const float y[3], float px, float py) {
    float side[3];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      // The sign of each edge's cross product with the vector to the point. A point on an edge
      // gives 0 and so counts as inside for both windings.
      side[i] = (x[j] - x[i]) * (py - y[i]) - (y[j] - y[i]) * (px - x[i]);
    }
    return (side[0] >= 0 && side[1] >= 0 && side[2] >= 0) || (side[0] <= 0 && side[1] <= 0 && side[2] <= 0);
  }

private:
  // Liang and Barsky's cut of a segment to [0, width] x [0, height]; false
  // when nothing of it is inside or a coordinate is not a number.
  bool clip(float& x0, float& y0, float& x1, float& y1) const {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    const float dx = x1 - x0, dy = y1 - y0;
    // For each boundary, p < 0 means the segment enters through it and p > 0 means it leaves. q /
    // p is the crossing point as a fraction of the segment. When p is 0 the segment runs parallel
    // to that boundary and lies wholly outside if q < 0.
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0, float(out_.width) - x0, y0, float(out_.height) - y0};
    float u0 = 0, u1 = 1;
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const float u = q[i] / p[i];
      if (p[i] < 0)
        u0 = std::max(u0, u);
      else
        u1 = std::min(u1, u);
    }
    if (u0 > u1) return false;
    // The start is copied first because the new x1 and y1 are measured from the old x0 and y0.
    const float sx = x0, sy = y0;
    x0 = sx + u0 * dx, y0 = sy + u0 * dy;
    x1 = sx + u1 * dx, y1 = sy + u1 * dy;
    return true;
  }

  image_t& out_;
};

// Scales the colour's 0 to 1 floats to bytes, rounding to the nearest.
std::array<uint8_t, 3> object_rgb(int object) {
  const float* c = mdx_object_colour(object);
  return {uint8_t(std::lround(c[0] * 255)), uint8_t(std::lround(c[1] * 255)), uint8_t(std::lround(c[2] * 255))};
}

// Falls back to a clear picture for no skin, a depth other than 3 or 4 bytes, or a pixel buffer
// too short for width x height. That last test divides so that it cannot overflow.
void draw_skin(image_t& out, const image_t* skin) {
  const size_t pixels = size_t(out.width) * size_t(out.height);
  const int depth = skin ? skin->bpp / 8 : 0;
  if (!skin || skin->width <= 0 || skin->height <= 0 || (depth != 3 && depth != 4) ||
      skin->pixels.size() / size_t(depth) / size_t(skin->width) < size_t(skin->height)) {
    std::fill_n(out.pixels.begin(), pixels * 4, uint8_t(0));
    return;
  }
  // Nearest pixel: the painter sees the skin's own pixels, only larger.
  for (int y = 0; y < out.height; ++y) {
    // Done in 64 bits so the product cannot overflow. For example, with an output 512 high and a
    // skin 256 high, row 3 reads skin row 1.
    const size_t sy = size_t(int64_t(y) * skin->height / out.height);
    for (int x = 0; x < out.width; ++x) {
      const size_t sx = size_t(int64_t(x) * skin->width / out.width);
      const uint8_t* s = &skin->pixels[(sy * size_t(skin->width) + sx) * size_t(depth)];
      uint8_t* d = &out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
      // Only the first three bytes are copied, in the skin's own channel order, so a fourth alpha
      // byte is skipped.
      d[0] = s[0], d[1] = s[1], d[2] = s[2];
      d[3] = 255;  // the texture draws opaque whatever alpha the file had
    }
  }
}

}  // namespace

// The range test comes first, so the shift never takes a negative or too-large count.
bool skin_layout_object_hidden(int32_t object, unsigned hidden) {
  return object >= 0 && object < MDX_MAX_OBJECTS && (hidden >> object & 1u);
}

std::vector<skin_layout_triangle_t> skin_layout_triangles(const mdx_model_t& model) {
  std::vector<skin_layout_triangle_t> out;
  // The smallest vertex count over all frames, so a corner that passes is valid in every frame.
  // With no frames this is 0, so every corner fails and the list is empty.
  size_t verts = model.frames.empty() ? 0 : model.frames[0].verts.size();
  for (const mdx_frame_t& f : model.frames) verts = std::min(verts, f.verts.size());
  mdx_for_each_command(model.glcmds, [&](const mdx_command_t& command) {
    // n corners give n - 2 triangles, and two or fewer give none. k receives the entry numbers of
    // triangle j's three corners.
    for (size_t j = 0; j + 2 < command.corners; ++j) {
      size_t k[3];
      mdx_command_triangle(command.fan, j, k);
      skin_layout_triangle_t tri{};
      tri.object = command.object;
      for (int c = 0; c < 3; ++c) {
        const int32_t* entry = command.entries + 3 * k[c];
        // Each entry is three words: the s bits, the t bits and the vertex number. The partly
        // filled triangle is dropped, while those already pushed stay in out.
        if (entry[2] < 0 || size_t(entry[2]) >= verts) return false;
        tri.s[c] = mdx_word_float(entry[0]);
        tri.t[c] = mdx_word_float(entry[1]);
        tri.vertex[c] = entry[2];
      }
      out.push_back(tri);
    }
    return true;
  });
  return out;
}

bool skin_layout_faces_away(const mdx_model_t& model, const skin_layout_triangle_t& tri, int frame,
                            const float eye[4]) {
  float p[3][3];
  // A bad frame or vertex yields false, so such a triangle counts as facing the camera and is
  // drawn at full strength. Passing the same frame twice with f 0 gives that frame's own
  // positions.
  if (!frame_ok(model, frame) || !corners(model, tri, frame, frame, 0, p)) return false;
  float e1[3], e2[3], n[3], toward[3];
  sub(p[1], p[0], e1);
  sub(p[2], p[0], e2);
  cross(e1, e2, n);
  // With eye[3] 1 this is the vector from corner p0 to the eye point. With 0 it is the eye
  // direction itself, so the default {0, 0, 1, 0} gives (0, 0, 1) for every triangle.
  for (int i = 0; i < 3; ++i) toward[i] = eye[i] - eye[3] * p[0][i];
  // Counter-clockwise as seen from the eye is OpenGL's front, which these
  // models turn inwards.
  return dot(n, toward) > 0;
}

bool skin_layout_draw(const mdx_model_t& model, const skin_layout_options_t& options, image_t& out,
                      std::string* error) {
  const int width = options.width > 0 ? options.width : model.header.skin_width;
  const int height = options.height > 0 ? options.height : model.header.skin_height;
  if (width <= 0 || height <= 0)
    return set_error(error, "no skin size: the model gives %d x %d", int(model.header.skin_width),
                     int(model.header.skin_height));
  if (!image_size_allowed(width, height, error)) return false;
  if (!frame_ok(model, options.frame))
    return set_error(error, "no frame %d: the model has %zu", options.frame, model.frames.size());
  if (!out.create(width, height, 32)) return set_error(error, "out of memory for %d x %d pixels", width, height);
  draw_skin(out, options.skin);

  // Built with the same function callers use, so the numbers in highlighted refer to the same
  // triangles.
  const std::vector<skin_layout_triangle_t> triangles = skin_layout_triangles(model);
  Canvas canvas(out);
  // Coordinates scale by the output size: s 0.5 at width 256 lands on x 128.
  const float w = float(width), h = float(height);
  auto edges = [&](const skin_layout_triangle_t& tri, auto&& plot) {
    for (int e = 0; e < 3; ++e) {
      const int f = (e + 1) % 3;
      canvas.line(tri.s[e] * w, tri.t[e] * h, tri.s[f] * w, tri.t[f] * h, plot);
    }
  };
  // The faint lines are gathered first and laid over the skin once, so that
  // where they meet or cross they stay as faint; the lines facing the camera
  // then go on top at full strength.
  std::vector<int8_t> faint(size_t(width) * size_t(height), -1);  // the object's colour, or -1
  // Only the object number is stored per pixel, so the last turned-away triangle to touch a pixel
  // decides its colour, and each pixel is blended once.
  for (const skin_layout_triangle_t& tri : triangles) {
    if (skin_layout_object_hidden(tri.object, options.hidden)) continue;
    if (!skin_layout_faces_away(model, tri, options.frame, options.eye)) continue;
    // Numbers outside the objects fall back to 0, which fits the int8 buffer and stays clear of
    // the -1 that means empty.
    const int8_t colour = int8_t(tri.object >= 0 && tri.object < MDX_MAX_OBJECTS ? tri.object : 0);
    edges(tri, [&](int x, int y) { faint[size_t(y) * size_t(width) + size_t(x)] = colour; });
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (const int8_t colour = faint[size_t(y) * size_t(width) + size_t(x)]; colour >= 0)
        canvas.blend(x, y, object_rgb(colour).data(), SKIN_LAYOUT_FAINT);
  for (const skin_layout_triangle_t& tri : triangles) {
    if (skin_layout_object_hidden(tri.object, options.hidden)) continue;
    if (skin_layout_faces_away(model, tri, options.frame, options.eye)) continue;
    const std::array<uint8_t, 3> rgb = object_rgb(tri.object);
    // Alpha 255 replaces the pixel outright, so these lines cover both the faint ones and the
    // skin.
    edges(tri, [&](int x, int y) { canvas.blend(x, y, rgb.data(), 255); });
  }
  // Numbers outside the list are skipped. A number given twice is filled twice, so its blend comes
  // out stronger.
  for (int n : options.highlighted) {
    if (n < 0 || size_t(n) >= triangles.size()) continue;
    const skin_layout_triangle_t& tri = triangles[size_t(n)];
    const float x[3] = {tri.s[0] * w, tri.s[1] * w, tri.s[2] * w};
    const float y[3] = {tri.t[0] * h, tri.t[1] * h, tri.t[2] * h};
    canvas.fill(x, y, SKIN_LAYOUT_HIGHLIGHT);
  }
  return true;
}

int skin_layout_pick(const std::vector<skin_layout_triangle_t>& triangles, unsigned hidden, int width,
                     int height, float x, float y) {
  // Walks from the end, so where triangles overlap the one drawn last, and so on top, wins.
  for (size_t n = triangles.size(); n-- > 0;) {
    const skin_layout_triangle_t& tri = triangles[n];
    if (skin_layout_object_hidden(tri.object, hidden)) continue;
    const float tx[3] = {tri.s[0] * float(width), tri.s[1] * float(width), tri.s[2] * float(width)};
    const float ty[3] = {tri.t[0] * float(height), tri.t[1] * float(height), tri.t[2] * float(height)};
    if (Canvas::inside(tx, ty, x, y)) return int(n);
  }
  return -1;
}

int skin_layout_pick_ray(const mdx_model_t& model, const std::vector<skin_layout_triangle_t>& triangles,
                         unsigned hidden, int a, int b, float f, const float origin[3], const float direction[3]) {
  // Either bad frame means no triangle can be blended, so nothing is hit.
  if (!frame_ok(model, a) || !frame_ok(model, b)) return -1;
  int best = -1;
  float nearest = INFINITY;
  for (size_t n = 0; n < triangles.size(); ++n) {
    const skin_layout_triangle_t& tri = triangles[n];
    float p[3][3];
    if (skin_layout_object_hidden(tri.object, hidden) || !corners(model, tri, a, b, f, p)) continue;
    // Moeller and Trumbore's test.
    float e1[3], e2[3], q[3], r[3], s[3];
    sub(p[1], p[0], e1);
    sub(p[2], p[0], e2);
    cross(direction, e2, q);
    // det is near zero when the ray runs parallel to the triangle's plane. Its sign is never
    // tested, so both sides can be hit.
    const float det = dot(e1, q);
    if (std::fabs(det) < 1e-12f) continue;
    sub(origin, p[0], s);
    // u and v are the hit's weights along e1 and e2, and the point is inside only when both are at
    // least 0 and their sum is at most 1.
    const float u = dot(s, q) / det;
    if (u < 0 || u > 1) continue;
    cross(s, e1, r);
    const float v = dot(direction, r) / det;
    if (v < 0 || u + v > 1) continue;
    // Distance along the ray in units of the direction's length. Only hits in front of the origin
    // count, and on a tie the earlier triangle keeps its place.
    const float distance = dot(e2, r) / det;
    if (distance > 0 && distance < nearest) {
      nearest = distance;
      best = int(n);
    }
  }
  return best;
}
