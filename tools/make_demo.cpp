// Writes the bundled demo into the folder named on the command line: an
// animated figure of our own making with a pistol to merge, their skins, a
// background and a water picture, a short sound, the same figure as a
// character (players/demo/: head, body and legs, two skin sets, two
// weapons), and demo.pak holding them all under the paths the game uses.
// Everything is computed; nothing random.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/wav_writer.h"
#include "image/image.h"
#include "image/tga.h"
#include "io/byte_reader.h"
#include "io/file_io.h"
#include "model/mdx.h"
#include "model/mdx_anim.h"

namespace {

constexpr float PI = 3.14159265358979f;

// ---------------------------------------------------------------- math
struct vec3 {
  float x = 0, y = 0, z = 0;
};
vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// p' = r p + t
struct xform {
  float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  vec3 t;
};

vec3 rotate(const xform& m, vec3 p) {
  return {m.r[0][0] * p.x + m.r[0][1] * p.y + m.r[0][2] * p.z,
          m.r[1][0] * p.x + m.r[1][1] * p.y + m.r[1][2] * p.z,
          m.r[2][0] * p.x + m.r[2][1] * p.y + m.r[2][2] * p.z};
}
vec3 apply(const xform& m, vec3 p) { return rotate(m, p) + m.t; }

// a after b
xform compose(const xform& a, const xform& b) {
  xform out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      out.r[i][j] = 0;
      for (int k = 0; k < 3; ++k) out.r[i][j] += a.r[i][k] * b.r[k][j];
    }
  out.t = apply(a, b.t);
  return out;
}

xform rot_axis(int axis, float degrees) {
  const float a = degrees * PI / 180.0f, c = std::cos(a), s = std::sin(a);
  xform m;
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  m.r[u][u] = c;
  m.r[u][v] = -s;
  m.r[v][u] = s;
  m.r[v][v] = c;
  return m;
}

// ---------------------------------------------------------------- skeleton
// File axes: x forward (the figure faces +x), y to the figure's left, z up.
enum bone_id {
  PELVIS, CHEST, HEAD,
  R_UPPER_ARM, R_FOREARM, R_HAND,
  L_UPPER_ARM, L_FOREARM, L_HAND,
  R_THIGH, R_SHIN, R_FOOT,
  L_THIGH, L_SHIN, L_FOOT,
  BONE_COUNT
};

struct bone_t {
  int parent;
  vec3 joint;  // in the parent's frame, rest pose
};

const bone_t bones[BONE_COUNT] = {
    {-1, {0, 0, 0}},          {PELVIS, {0, 0, 2}},       {CHEST, {0, 0, 18.5f}},
    {CHEST, {0, -9, 15.5f}},  {R_UPPER_ARM, {0, 0, -11}}, {R_FOREARM, {0, 0, -10}},
    {CHEST, {0, 9, 15.5f}},   {L_UPPER_ARM, {0, 0, -11}}, {L_FOREARM, {0, 0, -10}},
    {PELVIS, {0, -3.6f, -3}}, {R_THIGH, {0, 0, -13}},     {R_SHIN, {0, 0, -12}},
    {PELVIS, {0, 3.6f, -3}},  {L_THIGH, {0, 0, -13}},     {L_SHIN, {0, 0, -12}},
};

// One frame's pose: the root's height and each bone's turn about its joint.
// swing turns about y, roll about x, twist about z, in degrees. A positive
// swing brings a hanging limb's end forward and tips an upright bone back.
struct joint_pose {
  float swing = 0, roll = 0, twist = 0;
};
struct pose_t {
  float rise = 0;
  joint_pose j[BONE_COUNT];
};

std::array<xform, BONE_COUNT> bone_frames(const pose_t& pose) {
  std::array<xform, BONE_COUNT> world;
  for (int b = 0; b < BONE_COUNT; ++b) {
    xform local = compose(rot_axis(2, pose.j[b].twist),
                          compose(rot_axis(0, pose.j[b].roll), rot_axis(1, -pose.j[b].swing)));
    local.t = bones[b].joint;
    if (b == PELVIS) local.t.z += pose.rise;
    world[b] = bones[b].parent < 0 ? local : compose(world[size_t(bones[b].parent)], local);
  }
  return world;
}

// Arms and legs hang down, so "forward" for them is a positive swing; for
// the chest and head a forward lean is a negative one.
void lean(pose_t& p, int bone, float forward) { p.j[bone].swing -= forward; }

pose_t base_pose() {
  pose_t p;
  p.j[R_UPPER_ARM] = {25, -8, 0};  // the pistol hand held forward
  p.j[R_FOREARM] = {65, 0, 0};
  p.j[L_UPPER_ARM] = {6, 10, 0};
  p.j[L_FOREARM] = {15, 0, 0};
  p.j[R_THIGH] = {0, -5, 0};
  p.j[L_THIGH] = {0, 5, 0};
  p.j[R_FOOT] = {0, 5, 0};
  p.j[L_FOOT] = {0, -5, 0};
  return p;
}

pose_t stand_pose(int i) {  // breathing and a slow sway, 10 frames, looping
  const float a = 2 * PI * float(i) / 10, s = std::sin(a), c = std::cos(a);
  pose_t p = base_pose();
  p.rise = 0.3f * s;
  lean(p, CHEST, 2 + 1.5f * s);
  p.j[CHEST].twist = 4 * c;
  p.j[HEAD].twist = -6 * c;
  lean(p, HEAD, 3 * std::sin(a + 1));
  p.j[L_UPPER_ARM].swing += 4 * s;
  p.j[L_UPPER_ARM].roll += 2 * c;
  p.j[R_UPPER_ARM].swing += 2 * c;
  p.j[R_SHIN].swing = 3 + 2 * s;
  p.j[L_SHIN].swing = 3 - 2 * s;
  p.j[R_THIGH].swing = -(3 + 2 * s) / 2;
  p.j[L_THIGH].swing = -(3 - 2 * s) / 2;
  return p;
}

pose_t run_pose(int i) {  // 6 frames, looping; right leg forward with left arm
  const float a = 2 * PI * float(i) / 6, s = std::sin(a), c = std::cos(a);
  pose_t p = base_pose();
  p.rise = -1.0f + 1.2f * std::fabs(c);
  lean(p, PELVIS, 6);
  lean(p, CHEST, 8);
  p.j[CHEST].twist = -8 * s;
  p.j[HEAD].twist = 8 * s;
  lean(p, HEAD, -6);
  p.j[R_THIGH].swing = 38 * s;
  p.j[L_THIGH].swing = -38 * s;
  // The knee bends most while the leg swings back under the body.
  p.j[R_SHIN].swing = -(15 + 55 * std::max(0.0f, -std::sin(a - 0.6f)));
  p.j[L_SHIN].swing = -(15 + 55 * std::max(0.0f, std::sin(a - 0.6f)));
  p.j[R_FOOT].swing = -0.3f * p.j[R_THIGH].swing - 0.4f * p.j[R_SHIN].swing - 8;
  p.j[L_FOOT].swing = -0.3f * p.j[L_THIGH].swing - 0.4f * p.j[L_SHIN].swing - 8;
  p.j[L_UPPER_ARM].swing = 32 * s;
  p.j[L_FOREARM].swing = 55 + 15 * s;
  p.j[R_UPPER_ARM].swing = 30 - 10 * s;
  p.j[R_FOREARM].swing = 60;
  return p;
}

pose_t pain_pose(int i) {  // a flinch and the recovery, 4 frames
  const float k[4] = {0.6f, 1.0f, 0.55f, 0.2f};
  const float f = k[i];
  pose_t p = base_pose();
  p.rise = -1.5f * f;
  lean(p, PELVIS, -6 * f);
  lean(p, CHEST, -18 * f);
  lean(p, HEAD, -25 * f);
  p.j[HEAD].roll = 10 * f;
  p.j[R_UPPER_ARM].roll -= 30 * f;
  p.j[R_UPPER_ARM].swing -= 15 * f;
  p.j[L_UPPER_ARM].roll += 35 * f;
  p.j[L_FOREARM].swing += 40 * f;
  p.j[R_THIGH].swing = 12 * f;
  p.j[L_THIGH].swing = 12 * f;
  p.j[R_SHIN].swing = -22 * f;
  p.j[L_SHIN].swing = -22 * f;
  p.j[R_FOOT].swing = 8 * f;
  p.j[L_FOOT].swing = 8 * f;
  return p;
}

pose_t jump_pose(int i) {  // crouch, take off, tuck in the air, land
  struct key {
    float rise, thigh, knee, chest, arm;
  };
  const key keys[4] = {{-6, 45, -85, 20, -15}, {3, -5, -5, -5, 60}, {8, 60, -95, 10, 40}, {-3, 25, -50, 12, 10}};
  const key& k = keys[i];
  pose_t p = base_pose();
  p.rise = k.rise;
  lean(p, CHEST, k.chest);
  for (int side = 0; side < 2; ++side) {
    const int thigh = side ? L_THIGH : R_THIGH, shin = side ? L_SHIN : R_SHIN, foot = side ? L_FOOT : R_FOOT;
    p.j[thigh].swing = k.thigh;
    p.j[shin].swing = k.knee;
    p.j[foot].swing = -(k.thigh + k.knee) * 0.8f;
  }
  // The pelvis tips so that a crouch keeps the feet under the body.
  lean(p, PELVIS, k.thigh * 0.35f);
  p.j[L_UPPER_ARM].swing = k.arm;
  p.j[R_UPPER_ARM].swing = 25 + k.arm * 0.4f;
  return p;
}

struct frame_spec {
  std::string name;
  pose_t pose;
};

std::vector<frame_spec> demo_frames() {
  std::vector<frame_spec> frames;
  char name[16];
  for (int i = 0; i < 10; ++i) {
    std::snprintf(name, sizeof name, "stand%d", i + 1);
    frames.push_back({name, stand_pose(i)});
  }
  for (int i = 0; i < 6; ++i) {
    std::snprintf(name, sizeof name, "run%d", i + 1);
    frames.push_back({name, run_pose(i)});
  }
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "pain1%02d", i + 1);
    frames.push_back({name, pain_pose(i)});
  }
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "jump%d", i + 1);
    frames.push_back({name, jump_pose(i)});
  }
  return frames;
}

// ---------------------------------------------------------------- meshes
// A rectangle of the skin in pixels.
struct rect_t {
  float x, y, w, h;
};

struct part_t {
  int bone;
  vec3 center;  // inside the part, in the bone's frame: the winding check looks from here
  int first_cmd, end_cmd;
};

// Every triangle runs clockwise seen from outside: the view culls front
// (counter-clockwise) faces, as the game's renderer does. In a strip that
// means the first triangle's corners go clockwise; in a fan likewise.
struct mesh_t {
  float skin_w, skin_h;
  std::vector<vec3> local;
  std::vector<int> bone_of;
  std::vector<mdx_fixture_cmd> cmds;
  std::vector<part_t> parts;

  void begin(int bone, vec3 center) { parts.push_back({bone, center, int(cmds.size()), int(cmds.size())}); }
  void end() { parts.back().end_cmd = int(cmds.size()); }
  int vertex(vec3 p) {
    local.push_back(p);
    bone_of.push_back(parts.back().bone);
    return int(local.size()) - 1;
  }
  mdx_fixture_corner corner(int v, float px, float py) const { return {px / skin_w, py / skin_h, v}; }
};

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

struct ring_t {
  float z, rx, ry;
};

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

// ---------------------------------------------------------------- skin layout
// The figure's skin: 256 x 256 in 64-pixel cells; head and torso take two.
// The character's parts each have a skin of their own holding their cells
// at the same sizes, so one painter serves all of them.
constexpr int FIGURE_SKIN = 256;
struct skin_cell {
  const char* title;   // small, at the top
  const char* letter;  // large, on both sides of wrapped parts
  rect_t r;
  uint8_t rgb[3];
};
enum cell_id {
  C_HEAD, C_TORSO, C_HIPS, C_R_UPPER, C_R_FORE, C_R_HAND, C_L_HAND,
  C_L_UPPER, C_L_FORE, C_R_THIGH, C_R_SHIN, C_L_THIGH, C_L_SHIN, C_R_FOOT, C_L_FOOT, C_LOGO, CELL_COUNT
};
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

// Where each cell sits on one skin; a model built on a layout has only the
// pieces whose cells the layout holds.
struct layout_t {
  int w, h;
  rect_t r[CELL_COUNT];
  bool has[CELL_COUNT];
};

layout_t figure_layout() {
  layout_t l{FIGURE_SKIN, FIGURE_SKIN, {}, {}};
  for (int i = 0; i < CELL_COUNT; ++i) l.r[i] = figure_cells[i].r, l.has[i] = true;
  return l;
}

layout_t part_layout(int w, int h, std::initializer_list<std::pair<cell_id, rect_t>> cells) {
  layout_t l{w, h, {}, {}};
  for (const auto& [id, r] : cells) l.r[id] = r, l.has[id] = true;
  return l;
}

// The character's three parts: the head; the torso with the arms; the hips
// with the legs. Each cell keeps the figure's size.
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

// The pistol's skin: 128 x 64, slide on top, grip and barrel below.
constexpr int PISTOL_SKIN_W = 128, PISTOL_SKIN_H = 64;
const skin_cell pistol_cells[4] = {
    {"", "", {0, 0, 128, 32}, {96, 98, 110}},
    {"", "", {0, 32, 48, 32}, {110, 64, 34}},
    {"", "", {48, 32, 48, 32}, {24, 24, 28}},
    {"", "", {96, 32, 32, 32}, {60, 62, 70}},
};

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

// ---------------------------------------------------------------- frames
struct posed_t {
  std::vector<vec3> points;   // file axes
  std::vector<vec3> centers;  // each part's inside point
};

posed_t pose_mesh(const mesh_t& m, const pose_t& pose) {
  const std::array<xform, BONE_COUNT> world = bone_frames(pose);
  posed_t out;
  for (size_t i = 0; i < m.local.size(); ++i) out.points.push_back(apply(world[size_t(m.bone_of[i])], m.local[i]));
  for (const part_t& p : m.parts) out.centers.push_back(apply(world[size_t(p.bone)], p.center));
  return out;
}

// Index of the table normal closest to the outward area-weighted normal of
// the triangles around each vertex.
std::vector<uint8_t> normal_indices(const std::vector<vec3>& pts, const std::vector<std::array<int16_t, 3>>& tris) {
  std::vector<vec3> sum(pts.size());
  for (const auto& t : tris) {
    const vec3 a = pts[size_t(t[0])], b = pts[size_t(t[1])], c = pts[size_t(t[2])];
    const vec3 outward = cross(b - a, c - a) * -1.0f;  // clockwise corners
    for (int k = 0; k < 3; ++k) sum[size_t(t[k])] = sum[size_t(t[k])] + outward;
  }
  std::vector<uint8_t> out;
  for (const vec3& n : sum) {
    int best = 0;
    float best_dot = -2;
    const float len = std::sqrt(dot(n, n));
    for (int i = 0; i < 162; ++i) {
      const vec3 t{mdx_normal_table[i][0], mdx_normal_table[i][1], mdx_normal_table[i][2]};
      const float d = len > 0 ? dot(n, t) / len : 0;
      if (d > best_dot) best_dot = d, best = i;
    }
    out.push_back(uint8_t(best));
  }
  return out;
}

// Every triangle of every part must face away from the part's inside point.
bool check_winding(const mesh_t& m, const posed_t& posed, const char* what, const std::string& frame) {
  for (size_t p = 0; p < m.parts.size(); ++p) {
    std::vector<mdx_fixture_cmd> cmds(m.cmds.begin() + m.parts[p].first_cmd, m.cmds.begin() + m.parts[p].end_cmd);
    for (const auto& t : mdx_fixture_triangles_of(cmds)) {
      const vec3 a = posed.points[size_t(t[0])], b = posed.points[size_t(t[1])], c = posed.points[size_t(t[2])];
      const vec3 centroid = (a + b + c) * (1.0f / 3);
      if (dot(cross(b - a, c - a), centroid - posed.centers[p]) >= 0) {
        std::fprintf(stderr, "make_demo: %s part %zu, frame %s: triangle %d %d %d faces inwards\n", what, p,
                     frame.c_str(), t[0], t[1], t[2]);
        return false;
      }
    }
  }
  return true;
}

bool build_model(const mesh_t& m, const std::vector<frame_spec>& frames, const char* skin_path, const char* what,
                 mdx_fixture_t& out) {
  out = mdx_fixture_t{};
  out.skin_width = int32_t(m.skin_w);
  out.skin_height = int32_t(m.skin_h);
  out.skins = {skin_path};
  out.cmds = m.cmds;
  out.tris = mdx_fixture_triangles_of(m.cmds);
  for (const frame_spec& f : frames) {
    const posed_t posed = pose_mesh(m, f.pose);
    if (!check_winding(m, posed, what, f.name)) return false;
    std::vector<std::array<float, 3>> pts;
    for (const vec3& p : posed.points) pts.push_back({p.x, p.y, p.z});
    out.frames.push_back(mdx_fixture_frame_from_points(f.name, pts, normal_indices(posed.points, out.tris)));
  }
  return true;
}

// ---------------------------------------------------------------- pictures
struct canvas {
  image_t img;
  canvas(int w, int h) {
    img.create(w, h, 24);
    std::fill(img.pixels.begin(), img.pixels.end(), uint8_t(0));
  }
  void put(int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
    p[0] = uint8_t(std::clamp(r, 0, 255));
    p[1] = uint8_t(std::clamp(g, 0, 255));
    p[2] = uint8_t(std::clamp(b, 0, 255));
  }
  void fill(float x0, float y0, float x1, float y1, int r, int g, int b) {
    for (int y = int(y0); y < int(y1); ++y)
      for (int x = int(x0); x < int(x1); ++x) put(x, y, r, g, b);
  }
};

// A 5 x 7 font for the labels.
const char* glyph(char ch) {
  struct g {
    char c;
    const char* rows;  // 7 rows of 5
  };
  static const g font[] = {
      {'A', ".###." "#...#" "#...#" "#####" "#...#" "#...#" "#...#"},
      {'D', "####." "#...#" "#...#" "#...#" "#...#" "#...#" "####."},
      {'E', "#####" "#...." "#...." "####." "#...." "#...." "#####"},
      {'G', ".###." "#...#" "#...." "#.###" "#...#" "#...#" ".###."},
      {'H', "#...#" "#...#" "#...#" "#####" "#...#" "#...#" "#...#"},
      {'I', ".###." "..#.." "..#.." "..#.." "..#.." "..#.." ".###."},
      {'L', "#...." "#...." "#...." "#...." "#...." "#...." "#####"},
      {'M', "#...#" "##.##" "#.#.#" "#...#" "#...#" "#...#" "#...#"},
      {'N', "#...#" "##..#" "#.#.#" "#..##" "#...#" "#...#" "#...#"},
      {'O', ".###." "#...#" "#...#" "#...#" "#...#" "#...#" ".###."},
      {'P', "####." "#...#" "#...#" "####." "#...." "#...." "#...."},
      {'R', "####." "#...#" "#...#" "####." "#.#.." "#..#." "#...#"},
      {'S', ".####" "#...." "#...." ".###." "....#" "....#" "####."},
      {'T', "#####" "..#.." "..#.." "..#.." "..#.." "..#.." "..#.."},
      {'V', "#...#" "#...#" "#...#" "#...#" "#...#" ".#.#." "..#.."},
  };
  for (const g& f : font)
    if (f.c == ch) return f.rows;
  return nullptr;
}

void text(canvas& cv, const char* s, float cx, float cy, int scale, int r, int g, int b) {
  const int n = int(std::strlen(s));
  const int w = (n * 6 - 1) * scale, h = 7 * scale;
  const int x0 = int(cx) - w / 2, y0 = int(cy) - h / 2;
  for (int i = 0; i < n; ++i) {
    const char* rows = glyph(s[i]);
    if (!rows) continue;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (rows[y * 5 + x] == '#') cv.fill(float(x0 + (i * 6 + x) * scale), float(y0 + y * scale),
                                            float(x0 + (i * 6 + x + 1) * scale), float(y0 + (y + 1) * scale), r, g, b);
  }
}

// A cell: its colour with a soft weave and a dark border; on parts wrapped
// around a limb a pale stripe down the front (the middle) and the side letter
// on the outer and inner side; on boxes the letter in the middle.
void paint_cell(canvas& cv, const skin_cell& c, bool wrapped) {
  const int x0 = int(c.r.x), y0 = int(c.r.y), x1 = int(c.r.x + c.r.w), y1 = int(c.r.y + c.r.h);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int weave = ((x ^ y) & 3) == 0 ? -10 : 0;
      const bool edge = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
      const int k = edge ? -60 : weave;
      cv.put(x, y, c.rgb[0] + k, c.rgb[1] + k, c.rgb[2] + k);
    }
  const bool dark = c.rgb[0] + c.rgb[1] + c.rgb[2] < 360;
  const int ink = dark ? 245 : 20;
  if (wrapped) {
    const float mid = c.r.x + c.r.w / 2;
    cv.fill(mid - 1, c.r.y + 14, mid + 1, c.r.y + c.r.h * 0.75f, c.rgb[0] + 60, c.rgb[1] + 60, c.rgb[2] + 60);
    for (float side : {0.25f, 0.75f}) text(cv, c.letter, c.r.x + c.r.w * side, c.r.y + c.r.h * 0.4f, 2, ink, ink, ink);
  } else {
    text(cv, c.letter, c.r.x + c.r.w / 2, c.r.y + c.r.h / 2, 3, ink, ink, ink);
  }
  text(cv, c.title, c.r.x + c.r.w / 2, c.r.y + 7, 1, ink, ink, ink);
}

// The colours of one skin set: clothes and skin by cell, then the face and
// the marks on the clothes.
struct looks_t {
  uint8_t cell[CELL_COUNT][3];
  uint8_t hair[3], iris[3], nose[3], mouth[3], emblem[3], waist[3], belt[3], buckle[3];
};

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

// A skin of plain cells, as the guns have.
image_t cell_skin(int w, int h, const skin_cell* cells, size_t n) {
  canvas cv(w, h);
  for (size_t i = 0; i < n; ++i) paint_cell(cv, cells[i], false);
  return std::move(cv.img);
}

// A dusk sky over a city skyline and a dark street.
image_t background_picture() {
  canvas cv(256, 256);
  const int horizon = 176;
  for (int y = 0; y < 256; ++y) {
    const float k = std::min(1.0f, float(y) / float(horizon));
    for (int x = 0; x < 256; ++x) {
      if (y < horizon)
        cv.put(x, y, int(18 + 200 * k * k), int(18 + 100 * k * k), int(60 + 10 * k));
      else
        cv.put(x, y, 34, 28, 30 + ((x / 16 + y / 8) & 1) * 6);
    }
  }
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int x = 0; x < 256;) {
    const int w = 14 + int(next() % 20), h = 30 + int(next() % 70);
    cv.fill(float(x), float(horizon - h), float(x + w - 1), float(horizon), 16, 14, 24);
    for (int wy = horizon - h + 4; wy < horizon - 4; wy += 6)
      for (int wx = x + 3; wx < x + w - 4; wx += 5)
        if (next() % 3 == 0) cv.fill(float(wx), float(wy), float(wx + 2), float(wy + 3), 230, 200, 110);
    x += w;
  }
  return std::move(cv.img);
}

// Ripples whose periods divide the size, so the picture tiles.
image_t water_picture() {
  canvas cv(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float u = float(x) / 128, v = float(y) / 128;
      const float w = std::sin(2 * PI * (4 * u + 0.3f * std::sin(2 * PI * 2 * v))) +
                      0.6f * std::sin(2 * PI * (3 * v + 2 * u));
      cv.put(x, y, int(28 + 14 * w), int(92 + 22 * w), int(150 + 30 * w));
    }
  return std::move(cv.img);
}

// Two chimes, C then G, a short greeting.
std::vector<int16_t> hello_sound(int rate) {
  const int n = rate * 7 / 10;
  std::vector<int16_t> out(size_t(n), 0);
  const struct {
    float start, freq;
  } notes[2] = {{0.0f, 523.25f}, {0.22f, 783.99f}};
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    float v = 0;
    for (const auto& note : notes) {
      const float u = t - note.start;
      if (u < 0) continue;
      const float env = std::min(1.0f, u / 0.005f) * std::exp(-u * 7);
      v += env * (std::sin(2 * PI * note.freq * u) + 0.3f * std::sin(4 * PI * note.freq * u));
    }
    out[size_t(i)] = int16_t(std::clamp(v * 9000.0f, -32767.0f, 32767.0f));
  }
  return out;
}

// ---------------------------------------------------------------- output
bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (file_write_atomic(path.string().c_str(), bytes.data(), bytes.size(), 0644, &error)) return true;
  std::fprintf(stderr, "make_demo: cannot write %s: %s\n", path.string().c_str(), error.c_str());
  return false;
}

std::vector<uint8_t> tga_bytes(const image_t& img) {
  std::vector<uint8_t> out;
  tga_encode_image(&img, out);
  return out;
}

// Reads a written model back as the viewer would and checks its figures.
bool check_model(const std::vector<uint8_t>& bytes, const mdx_fixture_t& src, const char* what) {
  std::string error;
  const mdx_model_ptr m = mdx_read_model_from_bytes(bytes.data(), bytes.size(), &error);
  if (!m) {
    std::fprintf(stderr, "make_demo: the %s model does not read back: %s\n", what, error.c_str());
    return false;
  }
  const bool ok = m->header.num_frames == int32_t(src.frames.size()) && m->header.num_tris == int32_t(src.tris.size()) &&
                  mdx_anim_count(m.get()) == 4;
  if (!ok) std::fprintf(stderr, "make_demo: the %s model reads back with other figures\n", what);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-make-demo FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir / "players" / "demo", ec);

  const std::vector<frame_spec> frames = demo_frames();
  mdx_fixture_t figure, pistol;
  if (!build_model(build_figure(figure_layout()), frames, "models/demo/orvane.tga", "figure", figure) ||
      !build_model(build_pistol(), frames, "models/weapons/pistol/pistol.tga", "pistol", pistol))
    return 1;
  const std::vector<uint8_t> figure_mdx = mdx_fixture_bytes(figure), pistol_mdx = mdx_fixture_bytes(pistol);
  if (!check_model(figure_mdx, figure, "figure") || !check_model(pistol_mdx, pistol, "pistol")) return 1;

  const std::vector<uint8_t> figure_tga = tga_bytes(paint_skin(figure_layout(), figure_looks())),
                             pistol_tga = tga_bytes(cell_skin(PISTOL_SKIN_W, PISTOL_SKIN_H, pistol_cells, 4)),
                             background_tga = tga_bytes(background_picture()), water_tga = tga_bytes(water_picture());
  const int rate = 22050;
  std::vector<uint8_t> samples;
  for (int16_t v : hello_sound(rate)) put_i16(samples, v);
  wav_fixture_format format;
  format.rate = uint32_t(rate);
  const std::vector<uint8_t> wav = wav_fixture_bytes(format, samples);
  const std::string readme =
      "Orvane demo: an animated figure (models/demo/orvane.mdx) with a pistol to merge\n"
      "(models/weapons/pistol/pistol.mdx), their skins, a background and a water picture\n"
      "and a sound. The same figure as a character in players/demo/: head, body and legs\n"
      "drawn together, two skin sets (001 and 010) and two weapons (w_pistol, w_shotgun).\n"
      "All of it is generated by tools/make_demo.cpp.\n";

  std::vector<pak_fixture_entry> entries = {
      {"models/demo/orvane.mdx", figure_mdx},
      {"models/demo/orvane.tga", figure_tga},
      {"models/weapons/pistol/pistol.mdx", pistol_mdx},
      {"models/weapons/pistol/pistol.tga", pistol_tga},
      {"pics/background.tga", background_tga},
      {"pics/water.tga", water_tga},
      {"sound/demo/hello.wav", wav},
      {"readme.txt", std::vector<uint8_t>(readme.begin(), readme.end())},
  };

  // The character: the figure cut into three models on the same frames, two
  // skin sets with sparse numbers, and two weapons.
  const std::string folder = "players/demo/";
  std::vector<pak_fixture_entry> character;
  const struct {
    const char* stem;
    const layout_t& layout;
  } parts[] = {{"head", head_layout}, {"body", body_layout}, {"legs", legs_layout}};
  for (const auto& part : parts) {
    mdx_fixture_t model;
    const std::string skin = folder + part.stem + "_001.tga";
    if (!build_model(build_figure(part.layout), frames, skin.c_str(), part.stem, model)) return 1;
    const std::vector<uint8_t> bytes = mdx_fixture_bytes(model);
    if (!check_model(bytes, model, part.stem)) return 1;
    character.push_back({part.stem + std::string(".mdx"), bytes});
  }
  for (const auto& part : parts)
    character.push_back({part.stem + std::string("_001.tga"), tga_bytes(paint_skin(part.layout, figure_looks()))});
  for (const auto& part : parts)
    character.push_back({part.stem + std::string("_010.tga"), tga_bytes(paint_skin(part.layout, second_looks()))});
  mdx_fixture_t w_pistol, w_shotgun;
  if (!build_model(build_pistol(), frames, "players/demo/w_pistol.tga", "w_pistol", w_pistol) ||
      !build_model(build_shotgun(), frames, "players/demo/w_shotgun.tga", "w_shotgun", w_shotgun))
    return 1;
  const std::vector<uint8_t> w_pistol_mdx = mdx_fixture_bytes(w_pistol);
  const std::vector<uint8_t> w_shotgun_mdx = mdx_fixture_bytes(w_shotgun);
  if (!check_model(w_pistol_mdx, w_pistol, "w_pistol") || !check_model(w_shotgun_mdx, w_shotgun, "w_shotgun"))
    return 1;
  character.push_back({"w_pistol.mdx", w_pistol_mdx});
  character.push_back({"w_pistol.tga", pistol_tga});
  character.push_back({"w_shotgun.mdx", w_shotgun_mdx});
  character.push_back({"w_shotgun.tga", tga_bytes(cell_skin(SHOTGUN_SKIN_W, SHOTGUN_SKIN_H, shotgun_cells, 5))});
  for (const auto& f : character) entries.push_back({folder + f.name, f.data});

  for (const auto& e : entries)
    if (e.data.empty()) {
      std::fprintf(stderr, "make_demo: %s came out empty\n", e.name.c_str());
      return 1;
    }
  bool ok = write(dir / "demo.mdx", figure_mdx) && write(dir / "demo.tga", figure_tga) &&
            write(dir / "weapon.mdx", pistol_mdx) && write(dir / "weapon.tga", pistol_tga) &&
            write(dir / "background.tga", background_tga) && write(dir / "water.tga", water_tga) &&
            write(dir / "demo.wav", wav);
  for (const auto& f : character) ok = ok && write(dir / folder / f.name, f.data);
  // The archive last: the build takes it as the sign that all is written.
  ok = ok && write(dir / "demo.pak", pak_fixture_bytes(entries));
  return ok ? 0 : 1;
}
