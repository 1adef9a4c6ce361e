// SPDX-License-Identifier: GPL-3.0-or-later
// The figure: its skin cells, the layouts that place them on the whole
// figure's skin or on one part's, and its mesh built from those it has, so
// the figure and the character's head, body and legs come from one builder.
#include <initializer_list>
#include <utility>

#include "demo/demo.h"

namespace demo {
namespace {

// The figure's skin: 256 x 256 in 64-pixel cells; head and torso take two.
// The character's parts each have a skin of their own holding their cells
// at the same sizes, so one painter serves all of them.
constexpr int FIGURE_SKIN = 256;

layout_t part_layout(int w, int h, std::initializer_list<std::pair<cell_id, rect_t>> cells) {
  layout_t l{w, h, {}, {}};
  for (const auto& [id, r] : cells) l.r[id] = r, l.has[id] = true;
  return l;
}

}  // namespace

const skin_cell figure_cells[CELL_COUNT] = {
    {"", "", {0, 0, 128, 64}, {228, 186, 148}},
    {"", "", {128, 0, 128, 64}, {40, 92, 172}},
    {"HIPS", "", {0, 64, 64, 64}, {58, 58, 68}},
    {"R ARM", "R", {64, 64, 64, 64}, {200, 60, 40}},
    {"", "R", {128, 64, 64, 64}, {232, 128, 96}},
    {"", "R", {192, 64, 32, 64}, {214, 170, 132}},
    {"", "L", {224, 64, 32, 64}, {214, 170, 132}},
    {"L ARM", "L", {0, 128, 64, 64}, {50, 160, 60}},
    {"", "L", {64, 128, 64, 64}, {120, 200, 120}},
    {"R LEG", "R", {128, 128, 64, 64}, {40, 44, 140}},
    {"", "R", {192, 128, 64, 64}, {64, 70, 176}},
    {"L LEG", "L", {0, 192, 64, 64}, {112, 52, 140}},
    {"", "L", {64, 192, 64, 64}, {146, 88, 180}},
    {"", "R", {128, 192, 32, 64}, {70, 46, 32}},
    {"", "L", {160, 192, 32, 64}, {70, 46, 32}},
    {"", "", {192, 192, 64, 64}, {30, 30, 36}},
};

layout_t figure_layout() {
  layout_t l{FIGURE_SKIN, FIGURE_SKIN, {}, {}};
  for (int i = 0; i < CELL_COUNT; ++i) l.r[i] = figure_cells[i].r, l.has[i] = true;
  return l;
}

// Each cell keeps the figure's size.
const layout_t head_layout = part_layout(128, 64, {{C_HEAD, {0, 0, 128, 64}}});
const layout_t body_layout = part_layout(256, 128, {{C_TORSO, {0, 0, 128, 64}},
                                                    {C_R_UPPER, {128, 0, 64, 64}},
                                                    {C_R_FORE, {192, 0, 64, 64}},
                                                    {C_L_UPPER, {0, 64, 64, 64}},
                                                    {C_L_FORE, {64, 64, 64, 64}},
                                                    {C_R_HAND, {128, 64, 32, 64}},
                                                    {C_L_HAND, {160, 64, 32, 64}},
                                                    {C_LOGO, {192, 64, 64, 64}}});
const layout_t legs_layout = part_layout(256, 128, {{C_HIPS, {0, 0, 64, 64}},
                                                    {C_R_THIGH, {64, 0, 64, 64}},
                                                    {C_R_SHIN, {128, 0, 64, 64}},
                                                    {C_L_THIGH, {192, 0, 64, 64}},
                                                    {C_L_SHIN, {0, 64, 64, 64}},
                                                    {C_R_FOOT, {64, 64, 32, 64}},
                                                    {C_L_FOOT, {96, 64, 32, 64}},
                                                    {C_LOGO, {128, 64, 64, 64}}});

mesh_t build_figure(const layout_t& l) {
  mesh_t m;
  m.skin_w = float(l.w);
  m.skin_h = float(l.h);
  const rect_t* c = l.r;
  if (l.has[C_HIPS]) add_box(m, PELVIS, {-3.6f, -6, -5}, {3.6f, 6, 2.5f}, c[C_HIPS]);
  if (l.has[C_TORSO])
    add_tube(m, CHEST, 0, {{18.8f, 3.4f, 5.5f}, {15.5f, 4.6f, 8.2f}, {8, 4.2f, 6.6f}, {0, 3.6f, 5.8f}}, 8,
             c[C_TORSO]);
  if (l.has[C_HEAD]) add_ball(m, HEAD, {0.4f, 0, 6}, {4.6f, 4.0f, 5.6f}, 6, 8, c[C_HEAD]);
  for (int side = 0; side < 2; ++side) {
    const bool right = side == 0;
    if (l.has[C_R_UPPER])
      add_tube(m, right ? R_UPPER_ARM : L_UPPER_ARM, 0, {{1.5f, 2.3f, 2.3f}, {-5, 2.0f, 2.0f}, {-11.5f, 1.8f, 1.8f}},
               6, c[right ? C_R_UPPER : C_L_UPPER]);
    if (l.has[C_R_FORE])
      add_tube(m, right ? R_FOREARM : L_FOREARM, 0, {{0.5f, 1.8f, 1.8f}, {-5, 1.7f, 1.6f}, {-10.2f, 1.3f, 1.2f}}, 6,
               c[right ? C_R_FORE : C_L_FORE]);
    if (l.has[C_R_HAND])
      add_box(m, right ? R_HAND : L_HAND, {-1.5f, -0.8f, -4}, {1.5f, 0.8f, 0.3f}, c[right ? C_R_HAND : C_L_HAND]);
    if (l.has[C_R_THIGH])
      add_tube(m, right ? R_THIGH : L_THIGH, 0, {{1.5f, 3.0f, 3.0f}, {-6, 2.7f, 2.6f}, {-13.5f, 2.1f, 2.1f}}, 6,
               c[right ? C_R_THIGH : C_L_THIGH]);
    if (l.has[C_R_SHIN])
      add_tube(m, right ? R_SHIN : L_SHIN, 0, {{0.5f, 2.2f, 2.2f}, {-6, 2.0f, 1.9f}, {-12.2f, 1.5f, 1.5f}}, 6,
               c[right ? C_R_SHIN : C_L_SHIN]);
    if (l.has[C_R_FOOT])
      add_box(m, right ? R_FOOT : L_FOOT, {-1.8f, -1.8f, -2.6f}, {5.2f, 1.8f, 0.6f}, c[right ? C_R_FOOT : C_L_FOOT]);
  }
  return m;
}

}  // namespace demo
