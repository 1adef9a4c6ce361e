// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MDX model record (Kingpin's model format) and its reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The 92-byte file header, field for field as stored (little-endian on disk).
struct mdx_header_t {
  char ident[4];  // "IDPX"
  int32_t version;
  int32_t skin_width;
  int32_t skin_height;
  int32_t frame_size;
  int32_t num_skins;
  int32_t num_verts;
  int32_t num_tris;
  int32_t num_glcmds;
  int32_t num_frames;
  int32_t num_sfx_defines;
  int32_t num_sfx_entries;
  int32_t num_sub_objects;
  int32_t ofs_skins;
  int32_t ofs_tris;
  int32_t ofs_frames;
  int32_t ofs_glcmds;
  int32_t ofs_vertex_info;
  int32_t ofs_sfx_defines;
  int32_t ofs_sfx_entries;
  int32_t ofs_bbox_frames;
  int32_t ofs_dummy_end;
  int32_t ofs_end;
};
static_assert(sizeof(mdx_header_t) == 92, "the MDX header is 92 bytes");

struct mdx_triangle_t {
  // Vertex indices: a triangle naming a vertex outside the model is left out
  // by the reader, so `triangles` may hold fewer than header.num_tris.
  int16_t index_xyz[3];
  int16_t unused[3];     // kept as stored, never used
};

struct mdx_vertex_t {
  float pos[3];     // view axes: (x, z, -y) of the file's point
  float normal[3];  // file axes, as in the normal table
};

struct mdx_frame_t {
  char name[16];  // always zero-terminated
  std::vector<mdx_vertex_t> verts;
};

using mdx_skin_name_t = std::array<char, 64>;  // always zero-terminated

// One sub-object's hit box in one frame: file axes, unscaled, as stored.
struct mdx_box_t {
  float min[3];
  float max[3];
};

// What the reader learnt of the sections it only reports: the vertex info
// (writers disagree on its meaning) and the SFX tables (records no open tool
// decodes).
struct mdx_extras_t {
  bool vertex_info = false;
  int32_t vertex_info_distinct = 0;  // distinct values among the vertices
  // The smallest distinct values, each with the number of vertices holding it.
  std::vector<std::array<int32_t, 2>> vertex_info_values;
  int32_t sfx_defines = 0, sfx_entries = 0;        // counts, 0 when absent
  uint32_t sfx_defines_bytes = 0, sfx_entries_bytes = 0;  // up to the next section
  int32_t triangles_left_out = 0;  // naming a vertex outside the model
  int64_t normals_past_table = 0;  // vertices (in all frames) whose normal index is above 161
};
// The most distinct vertex-info values kept for the report.
constexpr size_t MDX_VERTEX_INFO_VALUES = 32;  // room for one bit per object

struct mdx_model_t {
  mdx_header_t header{};
  std::vector<mdx_skin_name_t> skins;
  std::vector<mdx_triangle_t> triangles;
  std::vector<mdx_frame_t> frames;
  std::vector<int32_t> glcmds;       // the GL command words as stored (floats by bit pattern)
  std::vector<uint8_t> frame_bytes;  // ofs_frames .. ofs_glcmds, byte for byte

  // Kingpin's own sections; each may be absent. The word after each GL
  // command's count names the sub-object (from 0) that strip or fan belongs to.
  bool hd = false;                     // frames carry a refinement byte per coordinate
  bool glcmds_from_triangles = false;  // an MD2 file without GL commands: built from its triangles
  std::vector<mdx_box_t> hit_boxes;    // header.num_sub_objects x frames, object by object
  std::vector<std::string> warnings;   // what was read tolerantly or left out, for the user
  // Beside each warning, a short code naming its kind ("TRIANGLE_MISSING_VERTEX"),
  // by which a model check files it.
  std::vector<const char*> warning_codes;
  mdx_extras_t extras;
  std::string file;  // the path model_read_file read it from; "" for bytes from elsewhere
};

// Adds a warning of the reader's with its code.
void mdx_add_warning(mdx_model_t& model, const char* code, std::string text);

// A body part holds at most this many sub-objects.
constexpr int MDX_MAX_OBJECTS = 8;
// The sub-objects the GL commands name: one past the highest number (1 for a
// model whose commands all say 0; 0 without commands).
int mdx_object_count(const mdx_model_t* model);
// The hit box of `object` in `frame`, or null when the model has none.
const mdx_box_t* mdx_hit_box(const mdx_model_t* model, int object, int frame);
// A stored box in the view's axes, (x, z, -y) of the file's: the file's y
// bounds, negated, swap ends.
mdx_box_t mdx_box_view(const mdx_box_t& box);
// The colour a sub-object is drawn in (its hit box, its lines on the skin
// layout): RGB, 0..1, one of MDX_MAX_OBJECTS far apart; numbers past them
// take the first.
const float* mdx_object_colour(int object);

void mdx_free_model(mdx_model_t* model);
struct mdx_model_deleter {
  void operator()(mdx_model_t* model) const { mdx_free_model(model); }
};
// A model the holder owns; every reader hands one back.
using mdx_model_ptr = std::unique_ptr<mdx_model_t, mdx_model_deleter>;

// Reads an MDX file; null when it cannot be read or is not a sound MDX file,
// and then *error (when given) says why.
mdx_model_ptr mdx_read_model(const char* path, std::string* error = nullptr);
// What a read keeps of the frames: everything, or only their names (no
// vertices, no frame bytes) for reports that need the figures and not the
// shapes. Both check the frames alike, so both accept the same files.
enum class mdx_frames_kept { all, names };
// The same from bytes in memory.
mdx_model_ptr mdx_read_model_from_bytes(const uint8_t* data, size_t size, std::string* error = nullptr,
                                        mdx_frames_kept kept = mdx_frames_kept::all);

// The 162 unit normals of the Quake II model formats, in their published order.
extern const float mdx_normal_table[162][3];

// Bounding box of a frame in view axes: minX, maxX, minY, maxY, minZ, maxZ.
struct bounds_t {
  float minX, maxX, minY, maxY, minZ, maxZ;
};
// The box of frame `frame` (past the last frame: the last; below 0: frame 0).
// False (and the box untouched) when the model has no frames. A frame
// without vertices gives a box inside out (min above max).
bool mdx_frame_bounds(const mdx_model_t* model, bounds_t& out, int frame = 0);

// GL command words hold floats by their bit pattern.
float mdx_word_float(int32_t word);
int32_t mdx_float_word(float value);

// Light normals regenerated from the triangles (replaces stored normals).
void mdx_face_normal(const mdx_model_t* model, const mdx_triangle_t& tri, int frame, float out[3]);
void mdx_normalize(float v[3]);
void mdx_generate_light_normals(mdx_model_t* model);
