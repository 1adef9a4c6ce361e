// SPDX-License-Identifier: GPL-3.0-or-later
// The guns: a pistol for the figure to hold and a shotgun for the character,
// both made of boxes and tubes in the right hand's frame, with plain skins.
#include "demo/demo.h"

namespace demo {
namespace {

// The pistol's skin: 128 x 64, slide on top, grip and barrel below.
constexpr int PISTOL_SKIN_W = 128, PISTOL_SKIN_H = 64;
const skin_cell pistol_cells[4] = {
    {"", "", {0, 0, 128, 32}, {96, 98, 110}},
    {"", "", {0, 32, 48, 32}, {110, 64, 34}},
    {"", "", {48, 32, 48, 32}, {24, 24, 28}},
    {"", "", {96, 32, 32, 32}, {60, 62, 70}},
};

// The shotgun's skin: 128 x 64, receiver and barrel on top; grip, magazine
// tube and pump below.
constexpr int SHOTGUN_SKIN_W = 128, SHOTGUN_SKIN_H = 64;
const skin_cell shotgun_cells[5] = {
    {"", "", {0, 0, 64, 32}, {52, 58, 74}},
    {"", "", {64, 0, 64, 32}, {84, 88, 100}},
    {"", "", {0, 32, 48, 32}, {120, 72, 36}},
    {"", "", {48, 32, 32, 32}, {62, 64, 72}},
    {"", "", {80, 32, 48, 32}, {156, 100, 52}},
};

}  // namespace

// In the right hand's frame: the hand's fingers run down -z, so with the
// forearm held forward the barrel (along -z) points ahead and the grip
// (along -x) points down.
mesh_t build_pistol() {
  mesh_t m;
  m.skin_w = PISTOL_SKIN_W;
  m.skin_h = PISTOL_SKIN_H;
  add_box(m, R_HAND, {1.4f, -0.55f, -9.5f}, {3.0f, 0.55f, -0.6f}, pistol_cells[0].r);
  add_box(m, R_HAND, {-2.6f, -0.5f, -3.3f}, {1.4f, 0.5f, -1.3f}, pistol_cells[1].r);
  add_box(m, R_HAND, {0.2f, -0.3f, -5.0f}, {1.4f, 0.3f, -3.3f}, pistol_cells[2].r);
  add_tube(m, R_HAND, 2.2f, {{-9.4f, 0.45f, 0.45f}, {-10.8f, 0.45f, 0.45f}}, 6, pistol_cells[3].r);
  return m;
}

// In the right hand like the pistol, with a barrel twice as long over a
// magazine tube and a pump.
mesh_t build_shotgun() {
  mesh_t m;
  m.skin_w = SHOTGUN_SKIN_W;
  m.skin_h = SHOTGUN_SKIN_H;
  add_box(m, R_HAND, {1.4f, -0.7f, -7.0f}, {3.3f, 0.7f, 0.6f}, shotgun_cells[0].r);
  // Long tubes get a short ring at each end: a vertex normal there then
  // leans towards the cap enough for the cap to shade as it faces.
  add_tube(m, R_HAND, 2.6f,
           {{-6.9f, 0.55f, 0.55f}, {-7.1f, 0.55f, 0.55f}, {-21.3f, 0.55f, 0.55f}, {-21.5f, 0.55f, 0.55f}}, 6,
           shotgun_cells[1].r);
  add_box(m, R_HAND, {-2.6f, -0.5f, -3.3f}, {1.4f, 0.5f, -1.3f}, shotgun_cells[2].r);
  add_tube(m, R_HAND, 1.5f,
           {{-6.9f, 0.45f, 0.45f}, {-7.05f, 0.45f, 0.45f}, {-18.35f, 0.45f, 0.45f}, {-18.5f, 0.45f, 0.45f}}, 6,
           shotgun_cells[3].r);
  add_box(m, R_HAND, {0.7f, -0.75f, -16.0f}, {2.2f, 0.75f, -10.5f}, shotgun_cells[4].r);
  return m;
}

image_t pistol_skin() { return cell_skin(PISTOL_SKIN_W, PISTOL_SKIN_H, pistol_cells, 4); }

image_t shotgun_skin() { return cell_skin(SHOTGUN_SKIN_W, SHOTGUN_SKIN_H, shotgun_cells, 5); }

}  // namespace demo
