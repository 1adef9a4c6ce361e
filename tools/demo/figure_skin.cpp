// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's skins: the two skin sets' colours and the painter that lays
// them over a layout, adding the face, the emblem, the belt and the logo on
// whichever of those cells the layout holds.
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "demo/demo.h"

namespace demo {

looks_t figure_looks() {
  looks_t k{{}, {74, 46, 26}, {30, 60, 120}, {200, 150, 115}, {170, 50, 50}, {250, 250, 250}, {20, 40, 90},
            {30, 20, 14}, {220, 190, 60}};
  for (int i = 0; i < CELL_COUNT; ++i) std::memcpy(k.cell[i], figure_cells[i].rgb, 3);
  return k;
}

// The second set: darker skin and black hair, a dark red jacket with grey
// sleeves, khaki trousers and black shoes.
looks_t second_looks() {
  looks_t k{{{150, 104, 76},  {140, 28, 36},   {96, 78, 52},    {82, 82, 90},   {108, 108, 116}, {150, 104, 76},
             {150, 104, 76},  {70, 70, 78},    {96, 96, 104},   {164, 144, 98}, {184, 162, 112}, {150, 130, 88},
             {172, 150, 102}, {24, 24, 28},    {24, 24, 28},    {60, 16, 20}},
            {22, 20, 24}, {60, 110, 40}, {128, 86, 60}, {110, 36, 36}, {232, 190, 60}, {24, 20, 20},
            {18, 18, 18}, {200, 200, 212}};
  return k;
}

image_t paint_skin(const layout_t& l, const looks_t& k) {
  canvas cv(l.w, l.h);
  auto rgb = [](const uint8_t* c) { return std::array<int, 3>{c[0], c[1], c[2]}; };
  for (int i = 0; i < CELL_COUNT; ++i) {
    if (!l.has[i]) continue;
    const bool wrapped = i != C_HEAD && i != C_TORSO && i != C_HIPS && i != C_R_HAND && i != C_L_HAND &&
                         i != C_R_FOOT && i != C_L_FOOT && i != C_LOGO;
    skin_cell c = figure_cells[i];
    c.r = l.r[i];
    std::memcpy(c.rgb, k.cell[i], 3);
    paint_cell(cv, c, wrapped);
  }
  auto fill = [&](const rect_t& r, float x0, float y0, float x1, float y1, const uint8_t* c) {
    const auto [cr, cg, cb] = rgb(c);
    cv.fill(r.x + x0, r.y + y0, r.x + x1, r.y + y1, cr, cg, cb);
  };
  if (l.has[C_HEAD]) {
    // Head: hair on top, the face in the middle of the wrap (the front).
    const rect_t h = l.r[C_HEAD];
    // Hair: down to the brows at the front, lower at the back (the edges).
    for (int x = 0; x < int(h.w); ++x) {
      const float back = std::fabs(float(x) / h.w - 0.5f) * 2;
      fill(h, float(x), 0, float(x) + 1, 20 + 22 * back * back, k.hair);
    }
    fill(h, 50, 20, 60, 24, k.hair);  // brows
    fill(h, 68, 20, 78, 24, k.hair);
    const uint8_t white[3] = {250, 250, 250};
    fill(h, 51, 26, 59, 31, white);  // eyes
    fill(h, 69, 26, 77, 31, white);
    fill(h, 54, 27, 57, 30, k.iris);
    fill(h, 72, 27, 75, 30, k.iris);
    fill(h, 62, 30, 66, 38, k.nose);
    fill(h, 56, 42, 72, 45, k.mouth);
  }
  if (l.has[C_TORSO]) {
    // Torso: an emblem on the chest, a line at the waist.
    const rect_t t = l.r[C_TORSO];
    const auto [er, eg, eb] = rgb(k.emblem);
    text(cv, "O", t.x + t.w / 2, t.y + 20, 2, er, eg, eb);
    fill(t, 1, 44, t.w - 1, 47, k.waist);
  }
  if (l.has[C_HIPS]) {
    // Hips: a belt with its buckle on the front face (first cell).
    const rect_t p = l.r[C_HIPS];
    for (float row : {0.0f, 32.0f}) fill(p, 1, row + 4, row ? 21 : 63, row + 9, k.belt);
    fill(p, 8, 3, 14, 10, k.buckle);
  }
  if (l.has[C_LOGO]) {
    const rect_t logo = l.r[C_LOGO];
    text(cv, "ORVANE", logo.x + 32, logo.y + 32, 1, 230, 180, 60);
  }
  return std::move(cv.img);
}

}  // namespace demo
