// SPDX-License-Identifier: GPL-3.0-or-later
// The MDX reader: one pass over the file's bytes, every count, offset and
// index checked before it is used, so a model that comes out of here can be
// drawn (its GL command list walked to the 0) and exported without checks.
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "model/mdx.h"
#include "model/mdx_format.h"

namespace {
namespace L = mdx_layout;


inline int32_t le_i32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}
inline int16_t le_i16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
inline float le_f32(const uint8_t* p) {
  uint32_t u = static_cast<uint32_t>(le_i32(p));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// A file shorter than the header leaves the rest of the header zero, as the
// game's own loader did; the sections it names are checked on their own.
void read_header(const uint8_t* data, size_t size, mdx_header_t& h) {
  uint8_t raw[L::HEADER_SIZE] = {};
  std::memcpy(raw, data, size < sizeof raw ? size : sizeof raw);
  std::memcpy(h.ident, raw + L::IDENT_OFS, 4);
  h.version = le_i32(raw + L::VERSION);
  h.skin_width = le_i32(raw + L::SKIN_WIDTH);
  h.skin_height = le_i32(raw + L::SKIN_HEIGHT);
  h.frame_size = le_i32(raw + L::FRAME_SIZE);
  h.num_skins = le_i32(raw + L::NUM_SKINS);
  h.num_verts = le_i32(raw + L::NUM_VERTS);
  h.num_tris = le_i32(raw + L::NUM_TRIS);
  h.num_glcmds = le_i32(raw + L::NUM_GLCMDS);
  h.num_frames = le_i32(raw + L::NUM_FRAMES);
  h.num_sfx_defines = le_i32(raw + L::NUM_SFX_DEFINES);
  h.num_sfx_entries = le_i32(raw + L::NUM_SFX_ENTRIES);
  h.num_sub_objects = le_i32(raw + L::NUM_SUB_OBJECTS);
  h.ofs_skins = le_i32(raw + L::OFS_SKINS);
  h.ofs_tris = le_i32(raw + L::OFS_TRIS);
  h.ofs_frames = le_i32(raw + L::OFS_FRAMES);
  h.ofs_glcmds = le_i32(raw + L::OFS_GLCMDS);
  h.ofs_vertex_info = le_i32(raw + L::OFS_VERTEX_INFO);
  h.ofs_sfx_defines = le_i32(raw + L::OFS_SFX_DEFINES);
  h.ofs_sfx_entries = le_i32(raw + L::OFS_SFX_ENTRIES);
  h.ofs_bbox_frames = le_i32(raw + L::OFS_BBOX_FRAMES);
  h.ofs_dummy_end = le_i32(raw + L::OFS_DUMMY_END);
  h.ofs_end = le_i32(raw + L::OFS_END);
}

// The bytes of `count` records of `stride` bytes at a stored offset, or null
// with an error when they are not all inside the file.
const uint8_t* section(ByteReader& r, const char* what, int32_t ofs, int64_t count, size_t stride,
                       std::string* error) {
  if (ofs < 0) {
    set_error(error, "%s at negative offset %d", what, ofs);
    return nullptr;
  }
  if (!r.seekSigned(ofs) || static_cast<uint64_t>(count) > r.remaining() / stride) {
    set_error(error, "%s (%lld x %zu bytes at offset %d) lie outside the file of %zu bytes", what,
         static_cast<long long>(count), stride, ofs, r.size());
    return nullptr;
  }
  return r.view(static_cast<size_t>(count) * stride);
}

bool read_skins(ByteReader& r, mdx_model_t& m, std::string* error) {
  const int32_t n = m.header.num_skins;
  if (n <= 0) return true;
  const uint8_t* p = section(r, "skin names", m.header.ofs_skins, n, L::SKIN_NAME_SIZE, error);
  if (!p) return false;
  m.skins.resize(size_t(n));
  for (auto& skin : m.skins) {
    std::memcpy(skin.data(), p, L::SKIN_NAME_SIZE);
    skin.back() = 0;  // a name filling all 64 bytes loses its last character
    p += L::SKIN_NAME_SIZE;
  }
  return true;
}

// A triangle naming a vertex outside the model is left out rather than
// refusing the file: a known writer numbers a second object's triangles
// wrongly while its GL commands, which are what is drawn, are sound.
bool read_triangles(ByteReader& r, mdx_model_t& m, std::string* error) {
  const int32_t n = m.header.num_tris;
  if (n <= 0) return true;
  const uint8_t* p = section(r, "triangles", m.header.ofs_tris, n, L::TRIANGLE_SIZE, error);
  if (!p) return false;
  const int32_t num_verts = m.header.num_verts;
  m.triangles.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i, p += L::TRIANGLE_SIZE) {
    mdx_triangle_t t;
    bool sound = true;
    for (int k = 0; k < 3; ++k) {
      t.index_xyz[k] = le_i16(p + 2 * k);
      t.unused[k] = le_i16(p + 6 + 2 * k);
      if (t.index_xyz[k] < 0 || t.index_xyz[k] >= num_verts) sound = false;
    }
    if (sound)
      m.triangles.push_back(t);
    else
      ++m.extras.triangles_left_out;
  }
  return true;
}

bool read_frames(ByteReader& r, mdx_model_t& m, mdx_frames_kept kept, std::string* error) {
  const mdx_header_t& h = m.header;
  const int32_t n = h.num_frames;
  if (n <= 0) return true;
  const int32_t num_verts = h.num_verts;
  if (num_verts < 0) return set_error(error, "%d frames of a negative number of vertices (%d)", n, num_verts);
  if (h.frame_size < 0 ||
      uint64_t(h.frame_size) < L::FRAME_HEADER_SIZE + L::VERTEX_SIZE * uint64_t(num_verts))
    return set_error(error, "frame size %d is smaller than 40 + 4 x %d vertices", h.frame_size, num_verts);
  // The frame size alone tells the HD form, which may hold more vertices.
  m.hd = num_verts > 0 && uint64_t(h.frame_size) == L::FRAME_HEADER_SIZE + L::HD_VERTEX_SIZE * uint64_t(num_verts);
  const size_t max_frame_size = m.hd ? L::HD_MAX_FRAME_SIZE : L::MAX_FRAME_SIZE;
  if (uint64_t(h.frame_size) > max_frame_size)
    return set_error(error, "frame size %d is larger than %zu bytes", h.frame_size, max_frame_size);
  const size_t frame_size = size_t(h.frame_size);
  const uint8_t* base = section(r, "frames", h.ofs_frames, n, frame_size, error);
  if (!base) return false;

  m.frames.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* f = base + size_t(i) * frame_size;
    mdx_frame_t& frame = m.frames[size_t(i)];
    const float sx = le_f32(f), sy = le_f32(f + 4), sz = le_f32(f + 8);
    const float tx = le_f32(f + 12), ty = le_f32(f + 16), tz = le_f32(f + 20);
    std::memcpy(frame.name, f + L::FRAME_NAME_OFS, L::FRAME_NAME_SIZE);
    frame.name[L::FRAME_NAME_SIZE - 1] = 0;  // a 16-character name is cut to 15

    const uint8_t* v = f + L::FRAME_HEADER_SIZE;
    const int8_t* refine = m.hd ? reinterpret_cast<const int8_t*>(v + L::VERTEX_SIZE * size_t(num_verts)) : nullptr;
    for (int32_t j = 0; j < num_verts; ++j) m.extras.normals_past_table += v[4 * j + 3] >= L::NUM_NORMALS;
    if (kept == mdx_frames_kept::names) continue;
    // Decoded in blocks that stay in the cache and appended whole, so the
    // frame's array is written once rather than zeroed first.
    frame.verts.reserve(size_t(num_verts));
    mdx_vertex_t block[256];
    // An HD coordinate counts 256ths of a step: scaled by scale / 256 (exact,
    // a power of two), a zero refinement gives the 8-bit position bit for bit.
    const float hx = sx * (1.0f / 256), hy = sy * (1.0f / 256), hz = sz * (1.0f / 256);
    for (int32_t j = 0; j < num_verts;) {
      const int32_t k_end = std::min<int32_t>(256, num_verts - j);
      for (int32_t k = 0; k < k_end; ++k, v += L::VERTEX_SIZE) {
        // The view's axes are the file's (x, z, -y).
        if (refine) {
          const int8_t* e = refine + 3 * size_t(j + k);
          block[k].pos[0] = float(v[0] * 256 + e[0]) * hx + tx;
          block[k].pos[1] = float(v[2] * 256 + e[2]) * hz + tz;
          block[k].pos[2] = -(float(v[1] * 256 + e[1]) * hy + ty);
        } else {
          block[k].pos[0] = float(v[0]) * sx + tx;
          block[k].pos[1] = float(v[2]) * sz + tz;
          block[k].pos[2] = -(float(v[1]) * sy + ty);
        }
        // An index past the table (a writer's rounding) points the normal up.
        const float* nrm = mdx_normal_table[v[3] < L::NUM_NORMALS ? v[3] : L::NORMAL_UP];
        block[k].normal[0] = nrm[0];
        block[k].normal[1] = nrm[1];
        block[k].normal[2] = nrm[2];
      }
      frame.verts.insert(frame.verts.end(), block, block + k_end);
      j += k_end;
    }
  }

  // The kept frame section runs up to the GL commands. When those are stored
  // before (or inside) the frames that would be a negative or short length,
  // so the section is then exactly the frames.
  const int64_t frames_len = int64_t(n) * h.frame_size;
  const int64_t end = int64_t(h.ofs_frames) + frames_len;
  const int64_t len = h.ofs_glcmds >= end ? int64_t(h.ofs_glcmds) - h.ofs_frames : frames_len;
  if (uint64_t(len) > r.size() - size_t(h.ofs_frames))
    return set_error(error, "frame section up to the GL commands at offset %d runs past the end of the file (%zu bytes)",
                h.ofs_glcmds, r.size());
  const uint8_t* p = r.data() + h.ofs_frames;
  if (kept == mdx_frames_kept::all) m.frame_bytes.assign(p, p + len);
  return true;
}

// Walks the list as the drawing and the export will: every command must fit
// in the stored words, every corner must name a vertex, and a 0 must end it.
bool check_glcmds(const mdx_model_t& m, std::string* error) {
  const std::vector<int32_t>& w = m.glcmds;
  const size_t n = w.size();
  const int32_t num_verts = m.header.num_verts;
  size_t at = 0;
  while (at < n) {
    const int64_t count = w[at];
    if (count == 0) return true;
    const uint64_t corners = uint64_t(count < 0 ? -count : count);
    if (2 + 3 * corners > n - at)
      return set_error(error, "GL command at word %zu (%lld vertices) runs past the %zu words of the list", at,
                  static_cast<long long>(count), n);
    for (uint64_t k = 0; k < corners; ++k) {
      const int32_t vertex = w[at + 2 + 3 * k + 2];
      if (vertex < 0 || vertex >= num_verts)
        return set_error(error, "GL command at word %zu uses vertex %d, but the model has %d vertices", at,
                    vertex, num_verts);
    }
    at += 2 + 3 * corners;
  }
  return set_error(error, "GL command list of %zu words has no terminating 0", n);
}

bool read_glcmds(ByteReader& r, mdx_model_t& m, std::string* error) {
  const int32_t n = m.header.num_glcmds;
  if (n < 0) return set_error(error, "negative GL command count %d", n);
  if (n == 0) return true;
  const uint8_t* p = section(r, "GL commands", m.header.ofs_glcmds, n, 4, error);
  if (!p) return false;
  m.glcmds.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) m.glcmds[size_t(i)] = le_i32(p + 4 * size_t(i));
  return check_glcmds(m, error);
}

void add_warning(mdx_model_t& m, const char* code, const char* format, ...) __attribute__((format(printf, 3, 4)));
void add_warning(mdx_model_t& m, const char* code, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  mdx_add_warning(m, code, text);
}

// A section only Kingpin's files have. No records, no offset or an offset at
// or past the end is a section the file does not have; one that does not lie
// wholly inside the file is reported and left out, and the model still loads.
const uint8_t* optional_section(ByteReader& r, mdx_model_t& m, const char* what, int32_t ofs, int64_t count,
                                size_t stride) {
  if (count == 0 || ofs == 0 || (ofs > 0 && uint64_t(ofs) >= r.size())) return nullptr;
  if (count < 0 || ofs < 0 || !r.seekSigned(ofs) || static_cast<uint64_t>(count) > r.remaining() / stride) {
    add_warning(m, "SECTION_OUTSIDE_FILE", "%s (%lld x %zu bytes at offset %d) lie partly outside the file of %zu bytes and were left out",
                what, static_cast<long long>(count), stride, ofs, r.size());
    return nullptr;
  }
  return r.view(static_cast<size_t>(count) * stride);
}

// An SFX table's records are opaque: it runs up to the next section the
// header names, or to the end of the file.
void read_sfx(ByteReader& r, mdx_model_t& m, const char* what, int32_t ofs, int32_t count, int32_t& out_count,
              uint32_t& out_bytes) {
  if (count == 0 || ofs == 0 || (ofs > 0 && uint64_t(ofs) >= r.size())) return;
  const mdx_header_t& h = m.header;
  int64_t next = -1;
  for (int32_t o : {h.ofs_skins, h.ofs_tris, h.ofs_frames, h.ofs_glcmds, h.ofs_vertex_info, h.ofs_sfx_defines,
                    h.ofs_sfx_entries, h.ofs_bbox_frames, h.ofs_dummy_end, h.ofs_end})
    if (o > ofs && (next < 0 || o < next)) next = o;
  if (next < 0) next = int64_t(r.size());
  if (count < 0 || ofs < 0 || uint64_t(next) > r.size()) {
    add_warning(m, "SECTION_OUTSIDE_FILE", "%s (%d at offset %d, up to offset %lld) lie partly outside the file of %zu bytes and were left out",
                what, count, ofs, static_cast<long long>(next), r.size());
    return;
  }
  out_count = count;
  out_bytes = uint32_t(next - ofs);
}

void read_vertex_info(ByteReader& r, mdx_model_t& m) {
  const int32_t n = m.header.num_verts;
  const uint8_t* p = optional_section(r, m, "vertex info", m.header.ofs_vertex_info, n, 4);
  if (!p) return;
  std::vector<int32_t> values(static_cast<size_t>(n));
  for (size_t i = 0; i < values.size(); ++i) values[i] = le_i32(p + 4 * i);
  std::sort(values.begin(), values.end());
  mdx_extras_t& x = m.extras;
  x.vertex_info = true;
  for (size_t i = 0; i < values.size();) {
    size_t j = i;
    while (j < values.size() && values[j] == values[i]) ++j;
    if (x.vertex_info_values.size() < MDX_VERTEX_INFO_VALUES)
      x.vertex_info_values.push_back(std::array<int32_t, 2>{values[i], int32_t(j - i)});
    ++x.vertex_info_distinct;
    i = j;
  }
}

void read_hit_boxes(ByteReader& r, mdx_model_t& m) {
  const mdx_header_t& h = m.header;
  const int32_t objects = h.num_sub_objects;
  if (objects == 0 || h.ofs_bbox_frames == 0 || m.frames.empty()) return;
  if (objects < 0 || objects > MDX_MAX_OBJECTS) {
    add_warning(m, "TOO_MANY_SUB_OBJECTS", "%d sub-objects, but a part holds at most %d: the hit boxes were left out", objects,
                MDX_MAX_OBJECTS);
    return;
  }
  const int64_t count = int64_t(objects) * int64_t(m.frames.size());
  const uint8_t* p = optional_section(r, m, "hit boxes", h.ofs_bbox_frames, count, L::BOX_SIZE);
  if (!p) return;
  m.hit_boxes.resize(size_t(count));
  for (mdx_box_t& box : m.hit_boxes) {
    for (int a = 0; a < 3; ++a) box.min[a] = le_f32(p + 4 * a);
    for (int a = 0; a < 3; ++a) box.max[a] = le_f32(p + 12 + 4 * a);
    p += L::BOX_SIZE;
  }
}

void read_kingpin_sections(ByteReader& r, mdx_model_t& m) {
  const mdx_header_t& h = m.header;
  read_vertex_info(r, m);
  read_sfx(r, m, "SFX defines", h.ofs_sfx_defines, h.num_sfx_defines, m.extras.sfx_defines,
           m.extras.sfx_defines_bytes);
  read_sfx(r, m, "SFX entries", h.ofs_sfx_entries, h.num_sfx_entries, m.extras.sfx_entries,
           m.extras.sfx_entries_bytes);
  read_hit_boxes(r, m);
}

bool parse(const uint8_t* data, size_t size, mdx_model_t& m, mdx_frames_kept kept, std::string* error) {
  read_header(data, size, m.header);
  if (std::memcmp(m.header.ident, "IDPX", 4) != 0)
    return set_error(error, "ident \"%s\" is not \"IDPX\"", printable_bytes(m.header.ident, 4).c_str());
  ByteReader r(data, size);
  if (!(read_skins(r, m, error) && read_frames(r, m, kept, error) && read_triangles(r, m, error) &&
        read_glcmds(r, m, error)))
    return false;
  if (const int64_t n = m.extras.normals_past_table; n > 0)
    add_warning(m, "NORMAL_PAST_TABLE", "%lld vertex normals name an index above %d and point straight up instead",
                static_cast<long long>(n), L::NUM_NORMALS - 1);
  if (m.extras.triangles_left_out > 0)
    add_warning(m, "TRIANGLE_MISSING_VERTEX",
                m.extras.triangles_left_out == 1 ? "%d triangle names a missing vertex and was left out"
                                                    : "%d triangles name missing vertices and were left out",
                m.extras.triangles_left_out);
  read_kingpin_sections(r, m);
  return true;
}
}  // namespace

mdx_model_ptr mdx_read_model_from_bytes(const uint8_t* data, size_t size, std::string* error, mdx_frames_kept kept) {
  if (!data) size = 0;
  static const uint8_t none[1] = {};
  try {
    mdx_model_ptr model(new mdx_model_t());
    if (!parse(data ? data : none, size, *model, kept, error)) return nullptr;
    return model;
  } catch (const std::bad_alloc&) {
    set_error(error, "out of memory");
    return nullptr;
  }
}

mdx_model_ptr mdx_read_model(const char* path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!file_read_all(path, bytes, error)) return nullptr;
  return mdx_read_model_from_bytes(bytes.data(), bytes.size(), error);
}

void mdx_free_model(mdx_model_t* model) { delete model; }

void mdx_add_warning(mdx_model_t& model, const char* code, std::string text) {
  model.warnings.push_back(std::move(text));
  model.warning_codes.push_back(code);
}
