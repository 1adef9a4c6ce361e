// SPDX-License-Identifier: GPL-3.0-or-later
// The three solids the figure and the weapons are made of, each wound so
// its faces look outwards and mapped onto a rectangle of the skin.
#include <algorithm>
#include <cmath>

#include "demo/demo.h"

namespace demo {

// A closed box; each face takes a cell of a 3 x 2 grid over the rectangle:
// front, left, back on the top row, right, top, bottom below.
void add_box(mesh_t& m, int bone, vec3 lo, vec3 hi, rect_t r) {
  m.begin(bone, (lo + hi) * 0.5f);
  int v[2][2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) v[i][j][k] = m.vertex({i ? hi.x : lo.x, j ? hi.y : lo.y, k ? hi.z : lo.z});
  // Corners of each face as seen from outside: top-left, top-right,
  // bottom-left, bottom-right (x, y, z picks of lo = 0 / hi = 1).
  const int faces[6][4][3] = {
      {{1, 0, 1}, {1, 1, 1}, {1, 0, 0}, {1, 1, 0}},  // front, +x
      {{1, 1, 1}, {0, 1, 1}, {1, 1, 0}, {0, 1, 0}},  // left, +y
      {{0, 1, 1}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},  // back, -x
      {{0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {1, 0, 0}},  // right, -y
      {{1, 1, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}},  // top, front edge up
      {{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 1, 0}},  // bottom, front edge up
  };
  const float cw = r.w / 3, ch = r.h / 2, inset = 1;
  for (int f = 0; f < 6; ++f) {
    const float x0 = r.x + cw * float(f % 3) + inset, y0 = r.y + ch * float(f / 3) + inset;
    const float x1 = x0 + cw - 2 * inset, y1 = y0 + ch - 2 * inset;
    const float px[4] = {x0, x1, x0, x1}, py[4] = {y0, y0, y1, y1};
    mdx_fixture_cmd c;
    for (int k = 0; k < 4; ++k) {
      const int* p = faces[f][k];
      c.corners.push_back(m.corner(v[p[0]][p[1]][p[2]], px[k], py[k]));
    }
    m.cmds.push_back(c);
  }
  m.end();
}

// A closed tube along z through rings given from the top down, around
// (cx, 0). The sides take the top three quarters of the rectangle, wrapped
// once around with the front (+x) in the middle; the caps sit below.
void add_tube(mesh_t& m, int bone, float cx, const std::vector<ring_t>& rings, int sides, rect_t r) {
  const float zmid = (rings.front().z + rings.back().z) / 2;
  m.begin(bone, {cx, 0, zmid});
  std::vector<std::vector<int>> idx(rings.size());
  // Angles grow counter-clockwise seen from above, starting at the back.
  auto angle = [&](int j) { return PI + 2 * PI * float(j) / float(sides); };
  for (size_t i = 0; i < rings.size(); ++i)
    for (int j = 0; j < sides; ++j)
      idx[i].push_back(m.vertex({cx + rings[i].rx * std::cos(angle(j)), rings[i].ry * std::sin(angle(j)), rings[i].z}));
  const float side_h = r.h * 0.75f;
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    mdx_fixture_cmd c;
    const float t_up = r.y + side_h * float(i) / float(rings.size() - 1);
    const float t_lo = r.y + side_h * float(i + 1) / float(rings.size() - 1);
    for (int j = 0; j <= sides; ++j) {
      const float s = r.x + r.w * float(j) / float(sides);
      c.corners.push_back(m.corner(idx[i + 1][size_t(j % sides)], s, t_lo));
      c.corners.push_back(m.corner(idx[i][size_t(j % sides)], s, t_up));
    }
    m.cmds.push_back(c);
  }
  // Caps: the top one clockwise seen from above, the bottom one from below.
  const float cap_r = std::min(r.w / 4, r.h * 0.25f / 2) - 1;
  for (int cap = 0; cap < 2; ++cap) {
    const std::vector<int>& ring = cap ? idx.back() : idx.front();
    const float ux = r.x + r.w * (cap ? 0.75f : 0.25f), uy = r.y + side_h + r.h * 0.125f;
    mdx_fixture_cmd c;
    c.fan = true;
    for (int k = 0; k < sides; ++k) {
      const int j = cap ? k : sides - 1 - k;
      c.corners.push_back(m.corner(ring[size_t(j)], ux + cap_r * std::cos(angle(j)), uy - cap_r * std::sin(angle(j))));
    }
    m.cmds.push_back(c);
  }
  m.end();
}

// An ellipsoid of `rings` bands and `sides` segments with a vertex at each
// pole; the whole rectangle wraps it once, front (+x) in the middle.
void add_ball(mesh_t& m, int bone, vec3 c, vec3 radius, int rings, int sides, rect_t r) {
  m.begin(bone, c);
  auto angle = [&](int j) { return PI + 2 * PI * float(j) / float(sides); };
  const int top = m.vertex({c.x, c.y, c.z + radius.z});
  std::vector<std::vector<int>> idx(size_t(rings - 1));
  for (int k = 1; k < rings; ++k) {
    const float polar = PI * float(k) / float(rings), sp = std::sin(polar), cp = std::cos(polar);
    for (int j = 0; j < sides; ++j)
      idx[size_t(k - 1)].push_back(m.vertex({c.x + radius.x * sp * std::cos(angle(j)),
                                             c.y + radius.y * sp * std::sin(angle(j)), c.z + radius.z * cp}));
  }
  const int bottom = m.vertex({c.x, c.y, c.z - radius.z});
  auto s_of = [&](int j) { return r.x + r.w * float(j) / float(sides); };
  auto t_of = [&](int k) { return r.y + r.h * float(k) / float(rings); };
  for (int k = 1; k + 1 < rings; ++k) {
    mdx_fixture_cmd cmd;
    for (int j = 0; j <= sides; ++j) {
      cmd.corners.push_back(m.corner(idx[size_t(k)][size_t(j % sides)], s_of(j), t_of(k + 1)));
      cmd.corners.push_back(m.corner(idx[size_t(k - 1)][size_t(j % sides)], s_of(j), t_of(k)));
    }
    m.cmds.push_back(cmd);
  }
  mdx_fixture_cmd cap_top, cap_bottom;
  cap_top.fan = cap_bottom.fan = true;
  cap_top.corners.push_back(m.corner(top, r.x + r.w / 2, r.y));
  cap_bottom.corners.push_back(m.corner(bottom, r.x + r.w / 2, r.y + r.h));
  for (int j = sides; j >= 0; --j) cap_top.corners.push_back(m.corner(idx.front()[size_t(j % sides)], s_of(j), t_of(1)));
  for (int j = 0; j <= sides; ++j)
    cap_bottom.corners.push_back(m.corner(idx.back()[size_t(j % sides)], s_of(j), t_of(rings - 1)));
  m.cmds.push_back(cap_top);
  m.cmds.push_back(cap_bottom);
  m.end();
}

}  // namespace demo
