// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the demo generator's files share: the figure's bones and poses, meshes
// laid over skin rectangles, and the painters of its pictures. The generator
// is one program; this header only lets its jobs live in files of their own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "image/image.h"

namespace demo {

constexpr float PI = 3.14159265358979f;

struct vec3 {
  float x = 0, y = 0, z = 0;
};
inline vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---- the skeleton and its poses (skeleton.cpp, poses.cpp)
// File axes: x forward (the figure faces +x), y to the figure's left, z up.
enum bone_id {
  PELVIS, CHEST, HEAD,
  R_UPPER_ARM, R_FOREARM, R_HAND,
  L_UPPER_ARM, L_FOREARM, L_HAND,
  R_THIGH, R_SHIN, R_FOOT,
  L_THIGH, L_SHIN, L_FOOT,
  BONE_COUNT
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

struct named_pose {
  std::string name;
  pose_t pose;
};
// stand, run, pain and jump: the four animations every demo model shares.
std::vector<named_pose> demo_frames();

// ---- meshes (shapes.cpp)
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

struct ring_t {
  float z, rx, ry;
};

void add_box(mesh_t& m, int bone, vec3 lo, vec3 hi, rect_t r);
void add_tube(mesh_t& m, int bone, float cx, const std::vector<ring_t>& rings, int sides, rect_t r);
void add_ball(mesh_t& m, int bone, vec3 c, vec3 radius, int rings, int sides, rect_t r);

// A mesh moved into one frame's pose (skeleton.cpp).
struct posed_t {
  std::vector<vec3> points;   // file axes
  std::vector<vec3> centers;  // each part's inside point
};
posed_t pose_mesh(const mesh_t& m, const pose_t& pose);

// ---- models (model.cpp)
// The mesh posed in every frame as MDX bytes, read back and checked as the
// viewer would; false (and a line on stderr) when a triangle faces inwards
// or the bytes do not read back.
bool model_bytes(const mesh_t& m, const std::vector<named_pose>& frames, const char* skin_path, const char* what,
                 std::vector<uint8_t>& out);

// ---- the figure and its skin layouts (figure.cpp)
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
extern const skin_cell figure_cells[CELL_COUNT];

// Where each cell sits on one skin; a model built on a layout has only the
// pieces whose cells the layout holds.
struct layout_t {
  int w, h;
  rect_t r[CELL_COUNT];
  bool has[CELL_COUNT];
};
layout_t figure_layout();
// The character's three parts: the head; the torso with the arms; the hips
// with the legs.
extern const layout_t head_layout, body_layout, legs_layout;
mesh_t build_figure(const layout_t& l);

// ---- the weapons (weapons.cpp)
mesh_t build_pistol();
mesh_t build_shotgun();
image_t pistol_skin();
image_t shotgun_skin();

// ---- pictures (canvas.cpp, figure_skin.cpp, pictures.cpp)
struct canvas {
  image_t img;
  canvas(int w, int h);
  void put(int x, int y, int r, int g, int b);
  void fill(float x0, float y0, float x1, float y1, int r, int g, int b);
};
void text(canvas& cv, const char* s, float cx, float cy, int scale, int r, int g, int b);
void paint_cell(canvas& cv, const skin_cell& c, bool wrapped);
// A skin of plain cells, as the guns have.
image_t cell_skin(int w, int h, const skin_cell* cells, size_t n);

// The colours of one skin set: clothes and skin by cell, then the face and
// the marks on the clothes.
struct looks_t {
  uint8_t cell[CELL_COUNT][3];
  uint8_t hair[3], iris[3], nose[3], mouth[3], emblem[3], waist[3], belt[3], buckle[3];
};
looks_t figure_looks();
looks_t second_looks();
image_t paint_skin(const layout_t& l, const looks_t& k);

image_t background_picture();
image_t water_picture();

// ---- the rest
// The greeting chime as a WAV file (sound.cpp).
std::vector<uint8_t> hello_wav();

// The character's files, named inside its folder (character.cpp).
inline const std::string character_folder = "players/demo/";
bool character_files(const std::vector<named_pose>& frames, std::vector<pak_fixture_entry>& out);

// files.cpp
std::vector<uint8_t> tga_bytes(const image_t& img);
bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace demo
