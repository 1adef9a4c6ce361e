// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/model_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/mdx_anim.h"
#include "model/mdx_commands.h"
#include "model/mdx_format.h"

namespace {
namespace L = mdx_layout;
using S = check_severity;

std::string num(int64_t n) { return std::to_string(n); }

// Reads as "frame 3 (run4)"; f must index an existing frame.
std::string frame_place(const mdx_model_t& m, size_t f) {
  return "frame " + num(int64_t(f)) + " (" + std::string(m.frames[f].name) + ")";
}

// How bad each of the reader's warnings is: a part of the file left out is
// an error, a value read another way a warning.
S reader_severity(const char* code) {
  // A null code is never matched and counts as a warning.
  static const char* const errors[] = {"TRIANGLE_MISSING_VERTEX", "TRIANGLE_MISSING_TEXCOORD", "TOO_MANY_SUB_OBJECTS",
                                       "SECTION_OUTSIDE_FILE"};
  for (const char* e : errors)
    if (code && !std::strcmp(code, e)) return S::error;
  return S::warning;
}

void reader_warnings(const mdx_model_t& m, check_problems_t& out) {
  for (size_t i = 0; i < m.warnings.size(); ++i) {
    // The code list may be shorter than the warning list; warnings with no code are filed as
    // READ_TOLERANTLY.
    const char* code = i < m.warning_codes.size() ? m.warning_codes[i] : nullptr;
    check_add(out, code ? code : "READ_TOLERANTLY", reader_severity(code), "", m.warnings[i]);
  }
}

void limits(const mdx_model_t& m, check_problems_t& out) {
  const mdx_header_t& h = m.header;
  // HD models are held to the HD vertex limit, others to the game's; each count past its limit is
  // one error.
  const int max_verts = m.hd ? int(L::HD_MAX_VERTS) : CHECK_MAX_VERTICES;
  const struct {
    const char* what;
    int64_t count, max;
  } counts[] = {{"skins", h.num_skins, CHECK_MAX_SKINS},
                {"vertices", h.num_verts, max_verts},
                {"triangles", h.num_tris, CHECK_MAX_TRIANGLES},
                {"frames", h.num_frames, CHECK_MAX_FRAMES}};
  for (const auto& c : counts)
    if (c.count > c.max)
      check_add(out, "COUNT_PAST_LIMIT", S::error, "header",
                num(c.count) + " " + c.what + ", but the game loads at most " + num(c.max));
  if (h.skin_width <= 0 || h.skin_height <= 0)
    check_add(out, "SKIN_HEADER_SIZE", S::error, "header",
              "the skin size " + num(h.skin_width) + "x" + num(h.skin_height) + " is not a picture's size");
}

void triangles(const mdx_model_t& m, check_problems_t& out) {
  // Vertex indices outside [0, n) mark nothing as used, and a negative vertex count gives an empty
  // table.
  const int32_t n = std::max(m.header.num_verts, 0);
  std::vector<bool> used(size_t(n), false);
  std::unordered_map<uint64_t, size_t> seen;
  seen.reserve(m.triangles.size());
  for (size_t i = 0; i < m.triangles.size(); ++i) {
    const int16_t* v = m.triangles[i].index_xyz;
    for (int k = 0; k < 3; ++k)
      if (v[k] >= 0 && v[k] < n) used[size_t(v[k])] = true;
    const std::string place = "triangle " + num(int64_t(i));
    const std::string corners = "(" + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + ")";
    // A degenerate triangle is reported and left out of the duplicate test.
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
      check_add(out, "DEGENERATE_TRIANGLE", S::warning, place, "names a vertex twice " + corners);
      continue;
    }
    std::array<uint16_t, 3> s = {uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2])};
    std::sort(s.begin(), s.end());
    // The sorted corners are packed 16 bits each, so corner order and winding do not matter: (5,
    // 2, 9) and (9, 5, 2) both give 2<<32 | 5<<16 | 9.
    const uint64_t key = uint64_t(s[0]) << 32 | uint64_t(s[1]) << 16 | s[2];
    const auto [at, fresh] = seen.emplace(key, i);
    if (!fresh)
      check_add(out, "DUPLICATE_TRIANGLE", S::warning, place,
                "uses the same vertices as triangle " + num(int64_t(at->second)) + " " + corners);
  }
  // Unused vertices are reported only when there are triangles at all, and then as one warning
  // placed at the first unused vertex with the total. Example: 10 vertices with triangles using
  // 0..7 gives "vertex 8" and "2 vertices are used by no triangle".
  if (m.triangles.empty()) return;
  const auto first = std::find(used.begin(), used.end(), false);
  if (first == used.end()) return;
  const int64_t unused = std::count(used.begin(), used.end(), false);
  check_add(out, "UNUSED_VERTEX", S::warning, "vertex " + num(first - used.begin()),
            num(unused) + (unused == 1 ? " vertex is" : " vertices are") + " used by no triangle");
}

// The sorted corners of every triangle the commands draw, without those a
// strip draws with a vertex twice (stitches between strips).
std::vector<uint64_t> command_triangles(const mdx_model_t& m) {
  std::vector<uint64_t> keys;
  mdx_for_each_command(m.glcmds, [&](const mdx_command_t& c) {
    // A command of c corners draws c-2 triangles. The vertex index is the third word of each
    // three-word corner, cut to its low 16 bits, and is packed like the keys in triangles() so the
    // two lists compare.
    for (size_t j = 0; j + 2 < c.corners; ++j) {
      size_t k[3];
      mdx_command_triangle(c.fan, j, k);
      std::array<uint32_t, 3> v;
      for (int a = 0; a < 3; ++a) v[size_t(a)] = uint32_t(c.entries[3 * k[a] + 2]) & 0xffff;
      std::sort(v.begin(), v.end());
      if (v[0] != v[1] && v[1] != v[2]) keys.push_back(uint64_t(v[0]) << 32 | uint64_t(v[1]) << 16 | v[2]);
    }
    return true;
  });
  std::sort(keys.begin(), keys.end());
  return keys;
}

void commands(const mdx_model_t& m, check_problems_t& out) {
  int index = 0;
  mdx_for_each_command(m.glcmds, [&](const mdx_command_t& c) {
    // For each command, counts the corners whose s or t falls outside [0, 1] widened by the slack,
    // and remembers the first one. The negated test also counts NaN as outside.
    int outside = 0;
    float s0 = 0, t0 = 0;
    for (size_t k = 0; k < c.corners; ++k) {
      const float s = mdx_word_float(c.entries[3 * k]), t = mdx_word_float(c.entries[3 * k + 1]);
      // A corner on the skin's edge may round a hair past it.
      const float slack = 1.0f / 4096;
      if (!(s >= -slack && s <= 1 + slack && t >= -slack && t <= 1 + slack) && outside++ == 0) s0 = s, t0 = t;
    }
    if (outside > 0) {
      char first[96];
      std::snprintf(first, sizeof first, "(%g, %g)", double(s0), double(t0));
      check_add(out, "TEXCOORD_OUTSIDE_SKIN", S::warning, "GL command " + num(index),
                num(outside) + " of its " + num(int64_t(c.corners)) + " corners lie outside the skin, the first at " +
                    first);
    }
    // index counts every command in order, including those with nothing reported, so it matches
    // the command's position in the list.
    ++index;
    return true;
  });

  // Commands built from the triangles agree with them by construction.
  if (m.glcmds_from_triangles || m.glcmds.empty() || m.triangles.empty()) return;
  std::vector<uint64_t> listed;
  for (const mdx_triangle_t& t : m.triangles) {
    std::array<uint32_t, 3> v = {uint32_t(t.index_xyz[0]), uint32_t(t.index_xyz[1]), uint32_t(t.index_xyz[2])};
    std::sort(v.begin(), v.end());
    if (v[0] != v[1] && v[1] != v[2]) listed.push_back(uint64_t(v[0]) << 32 | uint64_t(v[1]) << 16 | v[2]);
  }
  std::sort(listed.begin(), listed.end());
  const std::vector<uint64_t> drawn = command_triangles(m);
  std::vector<uint64_t> only_drawn, only_listed;
  // Both lists are sorted, so set_difference finds the keys in one and not the other, counting
  // repeats: a triangle listed twice but drawn once counts once among only_listed.
  std::set_difference(drawn.begin(), drawn.end(), listed.begin(), listed.end(), std::back_inserter(only_drawn));
  std::set_difference(listed.begin(), listed.end(), drawn.begin(), drawn.end(), std::back_inserter(only_listed));
  if (only_drawn.empty() && only_listed.empty()) return;
  check_add(out, "GLCMDS_DISAGREE", S::warning, "GL commands",
            "the GL commands draw " + num(int64_t(only_drawn.size())) + " triangles the triangle list lacks, and " +
                num(int64_t(only_listed.size())) + " listed triangles are not drawn (tools that read the list, "
                "such as the game's collision and MD2 exporters, see another mesh than the view)");
}

float le_f32(const uint8_t* p) {
  // The four bytes are assembled little-endian whatever the host's byte order; memcpy then takes
  // their bits as a float.
  const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The stored bytes of frame f, or null when the reader kept only names.
const uint8_t* frame_bytes(const mdx_model_t& m, size_t f) {
  // Frames lie back to back, frame_size bytes each. Example: frame_size 100 and f = 2 need at
  // least 300 stored bytes and give data + 200; a size below the frame header gives null.
  const size_t size = size_t(std::max(m.header.frame_size, 0));
  if (size < L::FRAME_HEADER_SIZE || m.frame_bytes.size() < (f + 1) * size) return nullptr;
  return m.frame_bytes.data() + f * size;
}

const char* const AXES[3] = {"x", "y", "z"};

// An exporter that scales every frame by one box clamps what leaves it: the
// frame's vertices then pile up on a face of the 8-bit box. A few at each
// face are every frame's extremes; a quarter of them on one face is a wall.
// Models of a few dozen vertices (boxes, all corners) are left alone.
void clipped_frames(const mdx_model_t& m, check_problems_t& out) {
  const size_t n = size_t(std::max(m.header.num_verts, 0));
  // Models with fewer than 32 vertices are not checked.
  if (n < 32) return;
  for (size_t f = 0; f < m.frames.size(); ++f) {
    const uint8_t* bytes = frame_bytes(m, f);
    // A frame without stored bytes ends the whole check, since later frames have none either.
    if (!bytes) return;
    const uint8_t* v = bytes + L::FRAME_HEADER_SIZE;
    for (int a = 0; a < 3; ++a) {
      size_t low = 0, high = 0;
      // Each vertex takes 4 bytes after the frame header, with x, y and z in its first three.
      for (size_t j = 0; j < n; ++j) low += v[4 * j + size_t(a)] == 0, high += v[4 * j + size_t(a)] == 255;
      const size_t most = std::max(low, high);
      // Flags an axis when the larger of the two counts is at least a quarter of n, unless every
      // vertex shares that value (a model flat along the axis). Example: n = 100 with 30 at byte
      // 255: 120 ≥ 100, so it is flagged; with 24 it is not.
      if (most * 4 < n || low == n || high == n) continue;
      check_add(out, "FRAME_CLIPPED", S::warning, frame_place(m, f),
                num(int64_t(most)) + " of its " + num(int64_t(n)) + " vertices sit at byte " +
                    (high > low ? "255" : "0") + " of the " + AXES[a] +
                    " axis: the export may have clipped the frame to its box");
      // Each frame gets at most one warning, for the first axis found.
      break;
    }
  }
}

// The name-and-number rule: an animation's frames are its name and a number
// of one or two digits ("run1" .. "run6").
void frame_names(const mdx_model_t& m, check_problems_t& out) {
  for (size_t f = 0; f < m.frames.size(); ++f) {
    const char* name = m.frames[f].name;
    const size_t len = std::strlen(name);
    const std::string_view base = mdx_frame_base_name(m.frames[f]);
    // Printable here means bytes from '!' to '~', so a space counts against the name.
    const bool printable = std::all_of(name, name + len, [](char c) { return c > ' ' && c < 127; });
    if (len == 0)
      check_add(out, "FRAME_NAME", S::warning, frame_place(m, f), "the frame has no name");
    else if (!printable)
      check_add(out, "FRAME_NAME", S::warning, frame_place(m, f), "the name holds spaces or bytes that are not letters");
    else if (base.size() == len)
      check_add(out, "FRAME_NAME", S::warning, frame_place(m, f),
                "the name ends in no number, so it does not join an animation's run of frames");
    else if (base.empty())
      check_add(out, "FRAME_NAME", S::warning, frame_place(m, f), "the name is a number alone, so its animation has no name");
  }
  // Animations are looked at only in models with two or more frames.
  if (m.frames.size() < 2) return;
  std::map<std::string, int> runs;
  const int count = mdx_anim_count(&m);
  for (int a = 0; a < count; ++a) {
    int first = 0, last = 0;
    mdx_anim_range(&m, a, &first, &last);
    const std::string name = mdx_anim_name(&m, a);
    if (first == last)
      check_add(out, "ONE_FRAME_ANIMATION", S::info, frame_place(m, size_t(first)),
                "the animation \"" + name + "\" has this one frame");
    // runs counts the animations of each name. Only the second animation of a name is reported as
    // a split, so a name split three ways gets one warning.
    if (runs[name]++ == 1)
      check_add(out, "ANIMATION_SPLIT", S::warning, frame_place(m, size_t(first)),
                "the animation \"" + name + "\" starts again here after other frames");
  }
}

// Each sub-object's vertices, as its GL commands name them.
std::vector<std::vector<int32_t>> object_vertices(const mdx_model_t& m, int objects) {
  // Commands whose object number lies outside [0, objects) are dropped; each list is sorted and
  // its duplicates removed.
  std::vector<std::vector<int32_t>> verts(size_t(std::max(objects, 0)));
  mdx_for_each_command(m.glcmds, [&](const mdx_command_t& c) {
    if (c.object >= 0 && c.object < objects)
      for (size_t k = 0; k < c.corners; ++k) verts[size_t(c.object)].push_back(c.entries[3 * k + 2]);
    return true;
  });
  for (auto& v : verts) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  return verts;
}

void hit_boxes(const mdx_model_t& m, check_problems_t& out) {
  const int named = mdx_object_count(&m), stored = m.header.num_sub_objects;
  // The counts are compared only when both are positive.
  if (stored > 0 && named > 0 && stored != named)
    check_add(out, "SUB_OBJECT_COUNT", S::warning, "header",
              "the header counts " + num(stored) + " sub-objects, the GL commands name " + num(named));
  if (m.hit_boxes.empty()) return;
  const std::vector<std::vector<int32_t>> verts = object_vertices(m, stored);
  // The header's count drives the loop. Frames without a box or without vertices are skipped.
  for (int o = 0; o < stored; ++o) {
    size_t frames_missed = 0, first_frame = 0, first_count = 0;
    for (size_t f = 0; f < m.frames.size(); ++f) {
      const mdx_box_t* box = mdx_hit_box(&m, o, int(f));
      if (!box || m.frames[f].verts.empty()) continue;
      // Half a step of the frame's 8-bit grid is as near as its vertices come.
      const uint8_t* bytes = frame_bytes(m, f);
      float slack = 1e-3f;
      // The slack is at least 1e-3, or half the largest magnitude of the frame header's first
      // three floats.
      for (int a = 0; bytes && a < 3; ++a) slack = std::max(slack, std::fabs(le_f32(bytes + 4 * a)) * 0.5f);
      size_t outside = 0;
      for (int32_t v : verts[size_t(o)]) {
        if (v < 0 || size_t(v) >= m.frames[f].verts.size()) continue;
        const float* p = m.frames[f].verts[size_t(v)].pos;
        const float file[3] = {p[0], -p[2], p[1]};  // the view's axes back to the file's
        for (int a = 0; a < 3; ++a)
          if (!(file[a] >= box->min[a] - slack && file[a] <= box->max[a] + slack)) {
            ++outside;
            break;
          }
      }
      // A sub-object is reported once, at its first frame with vertices outside, with that frame's
      // count and the number of frames affected.
      if (outside && frames_missed++ == 0) first_frame = f, first_count = outside;
    }
    if (frames_missed)
      check_add(out, "HIT_BOX_MISSES_VERTICES", S::warning, "sub-object " + num(o + 1) + ", " + frame_place(m, first_frame),
                num(int64_t(first_count)) + " of its " + num(int64_t(verts[size_t(o)].size())) +
                    " vertices lie outside its hit box here (in " + num(int64_t(frames_missed)) + " of " +
                    num(int64_t(m.frames.size())) + " frames)");
  }
}

// An HD coordinate is its byte x 256 plus a signed refinement. A refinement
// that carries the point past the 8-bit box (byte 0 refined down, 255 up)
// says the 8-bit positions were clamped there: the game, which reads only
// those, shows another shape.
void hd_frames(const mdx_model_t& m, check_problems_t& out) {
  if (!m.hd) return;
  const size_t n = size_t(std::max(m.header.num_verts, 0));
  bool any_refinement = false;
  for (size_t f = 0; f < m.frames.size(); ++f) {
    const uint8_t* bytes = frame_bytes(m, f);
    // A frame without stored bytes ends the check, so the two info notes below are not given
    // either.
    if (!bytes) return;
    const uint8_t* v = bytes + L::FRAME_HEADER_SIZE;
    // After the n 8-bit vertices come three signed refinement bytes per vertex. A vertex counts
    // once, however many of its axes go past.
    const int8_t* e = reinterpret_cast<const int8_t*>(v + L::VERTEX_SIZE * n);
    size_t past = 0;
    for (size_t j = 0; j < n; ++j)
      for (size_t a = 0; a < 3; ++a) {
        const int8_t r = e[3 * j + a];
        any_refinement = any_refinement || r != 0;
        if ((v[4 * j + a] == 0 && r < 0) || (v[4 * j + a] == 255 && r > 0)) {
          ++past;
          break;
        }
      }
    if (past)
      check_add(out, "HD_PAST_8BIT_BOX", S::warning, frame_place(m, f),
                num(int64_t(past)) + " vertices' HD positions lie outside the box of their 8-bit positions, "
                "which were clamped: the game shows them elsewhere");
  }
  // The no-refinement note looks at every frame, and only when the model has vertices.
  if (!any_refinement && n > 0)
    check_add(out, "HD_NO_REFINEMENT", S::info, "frames", "the HD frames refine no coordinate: they hold the 8-bit shape");
  if (n > size_t(CHECK_MAX_VERTICES))
    check_add(out, "HD_ONLY", S::info, "header",
              num(int64_t(n)) + " vertices: only HD-aware engines load the model (the game's limit is " +
                  num(CHECK_MAX_VERTICES) + ")");
}
}  // namespace

void check_model(const mdx_model_t& model, check_problems_t& out) {
  // The problems come in the order the checks run, and only those this call adds are capped at
  // CHECK_MAX_SAME per code.
  const size_t from = out.size();
  reader_warnings(model, out);
  limits(model, out);
  triangles(model, out);
  commands(model, out);
  clipped_frames(model, out);
  frame_names(model, out);
  hit_boxes(model, out);
  hd_frames(model, out);
  check_cap(out, from, CHECK_MAX_SAME);
}
