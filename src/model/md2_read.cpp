// SPDX-License-Identifier: GPL-3.0-or-later
// The MD2 bytes are laid out as an MDX file and read by the MDX reader, so an
// MD2 model passes exactly the same checks as an MDX one.
#include "model/md2_read.h"

#include <cstring>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "io/file_name.h"
#include "model/md2.h"
#include "model/md2_format.h"
#include "model/mdx_format.h"

namespace {
namespace M = md2_layout;
namespace X = mdx_layout;

int32_t field(const uint8_t* header, size_t ofs) {
  ByteReader r(header + ofs, 4);
  int32_t v = 0;
  r.i32(v);
  return v;
}

// `count` records of `stride` bytes at `ofs`, or null when not all inside.
const uint8_t* section(const uint8_t* data, size_t size, int32_t ofs, int32_t count, size_t stride) {
  static const uint8_t empty[1] = {};
  if (count == 0) return empty;  // an empty section's offset is never used
  ByteReader r(data, size);
  if (count < 0 || !r.seekSigned(ofs) || uint64_t(count) > r.remaining() / stride) return nullptr;
  return r.view(size_t(count) * stride);
}
}  // namespace

namespace {
// Appends MD2 GL commands (count, then s, t, vertex per corner) in the MDX
// layout, one skipped word after each count; `words` counts what was
// appended, the final 0 included. Every corner must name a vertex of the
// model.
bool append_mdx_commands(ByteReader c, int32_t num_verts, std::vector<uint8_t>& cmds, int64_t& words,
                         std::string* error) {
  for (;;) {
    const size_t at = c.pos() / 4;
    int32_t count;
    if (!c.i32(count)) return set_error(error, "MD2 GL command list has no terminating 0");
    put_i32(cmds, count);
    ++words;
    if (count == 0) return true;
    const uint64_t corners = count < 0 ? uint64_t(-int64_t(count)) : uint64_t(count);
    if (corners > c.remaining() / 12) return set_error(error, "MD2 GL command runs past the list");
    put_i32(cmds, 0);
    const uint8_t* corner = c.view(size_t(corners) * 12);
    for (uint64_t k = 0; k < corners; ++k) {
      const int32_t vertex = field(corner + 12 * k, 8);
      if (vertex < 0 || vertex >= num_verts)
        return set_error(error, "MD2 GL command at word %zu uses vertex %d, but the model has %d vertices", at,
                         vertex, num_verts);
    }
    put_bytes(cmds, corner, size_t(corners) * 12);
    words += 1 + int64_t(corners) * 3;
  }
}

// Most MD2 writers outside id's own tools store no GL commands (or only the
// final 0): the mesh is all in the triangles and their texture coordinates,
// which engines draw from. Their strips and fans are built here with the
// export's builder. Triangles naming a vertex or texture coordinate the
// model lacks are left out (the MDX reader reports the vertex ones).
bool build_md2_commands(const uint8_t* data, size_t size, const uint8_t* tris, int32_t num_tris,
                        std::vector<int32_t>& built, int32_t& bad_st, std::string* error) {
  const int32_t num_st = field(data, M::NUM_ST), num_verts = field(data, M::NUM_VERTS);
  const uint8_t* st_bytes = num_st > 0 ? section(data, size, field(data, M::OFS_ST), num_st, M::ST_SIZE) : nullptr;
  if (num_st > 0 && !st_bytes) return set_error(error, "MD2 texture coordinates lie outside the file");
  if (num_tris <= 0 || !st_bytes)
    return set_error(error, "MD2 model has no GL commands, and no triangles with texture coordinates to build them from");
  std::vector<md2_st_t> st(static_cast<size_t>(num_st));
  ByteReader s(st_bytes, size_t(num_st) * M::ST_SIZE);
  for (md2_st_t& p : st) s.i16(p.s), s.i16(p.t);
  std::vector<md2_triangle_t> sound;
  ByteReader t(tris, size_t(num_tris) * M::TRIANGLE_SIZE);
  bad_st = 0;
  for (int32_t i = 0; i < num_tris; ++i) {
    md2_triangle_t tri;
    for (int16_t& v : tri.index_xyz) t.i16(v);
    for (int16_t& v : tri.index_st) t.i16(v);
    bool vertices = true, coordinates = true;
    for (int k = 0; k < 3; ++k) {
      vertices = vertices && tri.index_xyz[k] >= 0 && tri.index_xyz[k] < num_verts;
      coordinates = coordinates && tri.index_st[k] >= 0 && tri.index_st[k] < num_st;
    }
    if (vertices && coordinates) sound.push_back(tri);
    if (vertices && !coordinates) ++bad_st;
  }
  if (sound.empty())
    return set_error(error, "MD2 model has no GL commands, and none of its %d triangles can be drawn", num_tris);
  md2_build_glcmds(sound.data(), int(sound.size()), st.data(), field(data, M::SKIN_WIDTH),
                   field(data, M::SKIN_HEIGHT), built);
  return true;
}
}  // namespace

bool md2_convert_to_mdx(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string* error,
                        md2_converted_t* converted) {
  if (converted) *converted = md2_converted_t{};
  if (!data || size < M::HEADER_SIZE) return set_error(error, "MD2 header is cut short");
  if (std::memcmp(data, "IDP2", 4) != 0) return set_error(error, "not an MD2 file (ident is not \"IDP2\")");
  const int32_t version = field(data, M::VERSION_OFS);
  if (version != M::VERSION) return set_error(error, "MD2 version " + std::to_string(version) + " is not 8");

  const int32_t num_skins = field(data, M::NUM_SKINS), num_tris = field(data, M::NUM_TRIS),
                num_glcmds = field(data, M::NUM_GLCMDS), num_frames = field(data, M::NUM_FRAMES),
                frame_size = field(data, M::FRAME_SIZE);
  const uint8_t* skins = section(data, size, field(data, M::OFS_SKINS), num_skins, M::SKIN_NAME_SIZE);
  const uint8_t* tris = section(data, size, field(data, M::OFS_TRIS), num_tris, M::TRIANGLE_SIZE);
  const uint8_t* glcmds = section(data, size, field(data, M::OFS_GLCMDS), num_glcmds, 4);
  if (!skins) return set_error(error, "MD2 skin names lie outside the file");
  if (!tris) return set_error(error, "MD2 triangles lie outside the file");
  if (!glcmds) return set_error(error, "MD2 GL commands lie outside the file");
  if (frame_size <= 0) return set_error(error, "MD2 frame size is not positive");
  const uint8_t* frames = section(data, size, field(data, M::OFS_FRAMES), num_frames, size_t(frame_size));
  if (!frames) return set_error(error, "MD2 frames lie outside the file");

  std::vector<uint8_t> cmds;
  int64_t words = 0;
  const int32_t num_verts = field(data, M::NUM_VERTS);
  // No words, or only the final 0: nothing to draw from the list itself.
  const bool listed = num_glcmds > 0 && field(glcmds, 0) != 0;
  std::string unusable;
  if (!listed || !append_mdx_commands(ByteReader(glcmds, size_t(num_glcmds) * 4), num_verts, cmds, words, &unusable)) {
    // A list that cannot be drawn (some writers put a corner's vertex before
    // its texture coordinates) gives way to the triangles when they hold the
    // mesh; otherwise its fault is the model's.
    std::vector<int32_t> built;
    int32_t bad_st = 0;
    if (!build_md2_commands(data, size, tris, num_tris, built, bad_st, listed ? nullptr : error))
      return listed ? set_error(error, unusable) : false;
    if (converted) {
      converted->built_from_triangles = true;
      converted->triangles_without_st = bad_st;
      converted->unusable_list = unusable;
    }
    std::vector<uint8_t> bytes;
    for (int32_t w : built) put_i32(bytes, w);
    cmds.clear();
    words = 0;
    if (!append_mdx_commands(ByteReader(bytes.data(), bytes.size()), num_verts, cmds, words, error)) return false;
  }

  const size_t skins_len = size_t(num_skins) * X::SKIN_NAME_SIZE;
  const size_t tris_len = size_t(num_tris) * X::TRIANGLE_SIZE;
  const size_t frames_len = size_t(num_frames) * size_t(frame_size);
  const uint64_t total = X::HEADER_SIZE + uint64_t(skins_len) + tris_len + frames_len + cmds.size();
  if (total > uint64_t(INT32_MAX)) return set_error(error, "MD2 model is too large");

  out.reserve(size_t(total));  // written once, never moved
  out.assign(X::HEADER_SIZE, 0);
  auto set = [&](size_t at, int64_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
  };
  std::memcpy(out.data(), "IDPX", 4);
  set(X::VERSION, 4);
  set(X::SKIN_WIDTH, field(data, M::SKIN_WIDTH));
  set(X::SKIN_HEIGHT, field(data, M::SKIN_HEIGHT));
  set(X::FRAME_SIZE, frame_size);
  set(X::NUM_SKINS, num_skins);
  set(X::NUM_VERTS, field(data, M::NUM_VERTS));
  set(X::NUM_TRIS, num_tris);
  set(X::NUM_GLCMDS, words);
  set(X::NUM_FRAMES, num_frames);
  set(X::OFS_SKINS, int64_t(out.size()));
  put_bytes(out, skins, skins_len);
  set(X::OFS_TRIS, int64_t(out.size()));
  put_bytes(out, tris, tris_len);  // the texture-coordinate indices land in the unused words
  set(X::OFS_FRAMES, int64_t(out.size()));
  put_bytes(out, frames, frames_len);
  set(X::OFS_GLCMDS, int64_t(out.size()));
  put_bytes(out, cmds.data(), cmds.size());
  return true;
}

mdx_model_ptr md2_read_model_from_bytes(const uint8_t* data, size_t size, std::string* error, mdx_frames_kept kept) {
  std::vector<uint8_t> mdx;
  md2_converted_t converted;
  if (!md2_convert_to_mdx(data, size, mdx, error, &converted)) return nullptr;
  mdx_model_ptr model = mdx_read_model_from_bytes(mdx.data(), mdx.size(), error, kept);
  if (!model) return nullptr;
  model->glcmds_from_triangles = converted.built_from_triangles;
  if (!converted.unusable_list.empty())
    mdx_add_warning(*model, "GLCMDS_UNUSABLE",
                    "the file's GL commands cannot be drawn (" + converted.unusable_list +
                        "): they were built from its triangles");
  if (const int32_t n = converted.triangles_without_st; n > 0)
    mdx_add_warning(*model, "TRIANGLE_MISSING_TEXCOORD", std::to_string(n) + (n == 1 ? " triangle names a missing texture coordinate and was"
                                                          : " triangles name missing texture coordinates and were") +
                              " left out");
  return model;
}

int32_t md2_stored_glcmds(const uint8_t* data, size_t size) {
  if (!data || size < M::HEADER_SIZE || std::memcmp(data, "IDP2", 4) != 0) return -1;
  return field(data, M::NUM_GLCMDS);
}

mdx_model_ptr model_read_from_bytes(const uint8_t* data, size_t size, std::string* error, mdx_frames_kept kept) {
  if (size >= 4 && std::memcmp(data, "IDP2", 4) == 0) return md2_read_model_from_bytes(data, size, error, kept);
  return mdx_read_model_from_bytes(data, size, error, kept);
}

mdx_model_ptr model_read_file(const char* path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!file_read_all(path, bytes, error)) return nullptr;
  mdx_model_ptr model = model_read_from_bytes(bytes.data(), bytes.size(), error);
  if (model) model->file = path;
  return model;
}

bool model_file_name(const char* path) {
  return path && (has_extension(path, ".mdx") || has_extension(path, ".md2"));
}
