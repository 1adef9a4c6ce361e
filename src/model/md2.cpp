// SPDX-License-Identifier: GPL-3.0-or-later
// MD2 export: the MDX counts, skin names and stored frames pass over as they
// are; texture coordinates and triangles are cut from the MDX GL command list
// and a new command list is built from them.
#include "model/md2.h"

#include <bit>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "model/md2_format.h"

namespace {


constexpr int64_t INDEX_LIMIT = 32768;  // indices are stored as int16

// s x width in single precision, truncated toward zero, as an int16; false
// when it does not fit.
bool to_pixel(float coordinate, int32_t size, int16_t& out) {
  const float p = coordinate * static_cast<float>(size);
  if (!(p > -32769.0f && p < 32768.0f)) return false;  // NaN fails too
  out = static_cast<int16_t>(std::trunc(p));
  return true;
}

}  // namespace

bool md2_cut_glcmds(const mdx_model_t* model, std::vector<md2_st_t>& st, std::vector<md2_triangle_t>& tris,
                    std::string* error) {
  st.clear();
  tris.clear();
  if (!model) return set_error(error, "no model");
  const std::vector<int32_t>& words = model->glcmds;
  const int32_t width = model->header.skin_width, height = model->header.skin_height;
  const int64_t num_verts = model->header.num_verts;
  size_t pos = 0;
  std::vector<int16_t> v;
  // The end of the words ends the list as its 0 would: an empty list is a
  // model without commands.
  while (pos < words.size()) {
    const size_t at = pos;
    const int64_t count = words[pos++];
    if (count == 0) break;
    const int64_t n = count < 0 ? -count : count;
    if (pos == words.size() || uint64_t(n) > (words.size() - pos - 1) / 3)
      return set_error(error, "GL command at word %zu (%" PRId64 " vertices) runs past the end of the list", at,
                  count);
    ++pos;  // the word this format skips
    if (n < 3) {
      // Nothing to draw; its entries would only be texture coordinates no
      // triangle refers to.
      pos += size_t(3 * n);
      continue;
    }
    const size_t base = st.size();
    if (int64_t(base) + n > INDEX_LIMIT)
      return set_error(error, "more than %" PRId64 " texture coordinates", INDEX_LIMIT);
    v.clear();
    for (int64_t i = 0; i < n; ++i, pos += 3) {
      const float s = std::bit_cast<float>(words[pos]), t = std::bit_cast<float>(words[pos + 1]);
      const int32_t vertex = words[pos + 2];
      if (vertex < 0 || vertex >= num_verts || vertex >= INDEX_LIMIT)
        return set_error(error, "vertex index %" PRId32 " at word %zu outside 0..%" PRId64, vertex, pos + 2,
                    std::min(num_verts, INDEX_LIMIT) - 1);
      md2_st_t p;
      if (!to_pixel(s, width, p.s) || !to_pixel(t, height, p.t))
        return set_error(error, "texture coordinate (%g, %g) at word %zu does not fit 16 bits on a %" PRId32
                    " x %" PRId32 " skin", double(s), double(t), pos, width, height);
      st.push_back(p);
      v.push_back(int16_t(vertex));
    }
    auto tc = [&](int64_t i) { return int16_t(base + size_t(i)); };
    for (int64_t k = 0; k + 2 < n; ++k) {
      md2_triangle_t tri;
      int64_t c[3];
      if (count < 0) {
        c[0] = 0, c[1] = k + 1, c[2] = k + 2;
      } else if (k % 2 == 0) {
        c[0] = k, c[1] = k + 1, c[2] = k + 2;
      } else {
        // Odd strip triangles are turned round to keep the winding.
        c[0] = k + 2, c[1] = k + 1, c[2] = k;
      }
      for (int i = 0; i < 3; ++i) {
        tri.index_xyz[i] = v[size_t(c[i])];
        tri.index_st[i] = tc(c[i]);
      }
      tris.push_back(tri);
    }
  }
  return true;
}

bool md2_encode_model_with(const mdx_model_t* model, md2_glcmds_builder_fn build, std::vector<uint8_t>& out,
                           std::string* error, md2_stats_t* stats) {
  namespace L = md2_layout;
  out.clear();
  if (!model) return set_error(error, "no model");
  const mdx_header_t& h = model->header;
  // The MD2 header must describe what follows it; a model record whose
  // arrays disagree with its header would give a file readers misread.
  const int64_t num_skins = h.num_skins > 0 ? h.num_skins : 0;
  if (uint64_t(num_skins) != model->skins.size())
    return set_error(error, "the model has %zu skin names but its header counts %" PRId32, model->skins.size(),
                h.num_skins);
  const int64_t num_frames = h.num_frames > 0 ? h.num_frames : 0;
  if (num_frames > 0 && (h.frame_size < 0 || uint64_t(num_frames) * uint64_t(h.frame_size) >
                                                 model->frame_bytes.size()))
    return set_error(error, "the frame section (%zu bytes) is shorter than %" PRId64 " frames of %" PRId32 " bytes",
                model->frame_bytes.size(), num_frames, h.frame_size);

  // An HD model's frames go out as standard ones, the 4-byte records (its
  // 8-bit coordinates) without the refinement that MD2 readers do not know.
  int32_t frame_size = h.frame_size;
  std::vector<uint8_t> plain;
  if (model->hd) {
    const int64_t hd_size = 40 + 7 * int64_t(h.num_verts);
    if (h.num_verts <= 0 || h.frame_size != hd_size)
      return set_error(error, "an HD model's frame size %" PRId32 " is not 40 + 7 x %" PRId32 " vertices",
                       h.frame_size, h.num_verts);
    frame_size = 40 + 4 * h.num_verts;
    plain.reserve(size_t(num_frames) * size_t(frame_size));
    for (int64_t f = 0; f < num_frames; ++f) {
      const auto from = model->frame_bytes.begin() + f * int64_t(h.frame_size);
      plain.insert(plain.end(), from, from + frame_size);
    }
  }
  const std::vector<uint8_t>& frames = model->hd ? plain : model->frame_bytes;

  std::vector<md2_st_t> st;
  std::vector<md2_triangle_t> tris;
  if (!md2_cut_glcmds(model, st, tris, error)) return false;
  // A file of no triangles from a model that has some would be a silent loss.
  if (tris.empty() && !model->triangles.empty())
    return set_error(error, "none of the model's %zu triangles is in a GL command: there is nothing to export",
                     model->triangles.size());
  std::vector<int32_t> cmds;
  build(tris.data(), int(tris.size()), st.data(), h.skin_width, h.skin_height, cmds);

  const int64_t ofs_skins = L::HEADER_SIZE;
  const int64_t ofs_st = ofs_skins + int64_t(L::SKIN_NAME_SIZE) * num_skins;
  const int64_t ofs_tris = ofs_st + int64_t(L::ST_SIZE * st.size());
  const int64_t ofs_frames = ofs_tris + int64_t(L::TRIANGLE_SIZE * tris.size());
  const int64_t ofs_glcmds = ofs_frames + int64_t(frames.size());
  const int64_t ofs_end = ofs_glcmds + 4 * int64_t(cmds.size());
  if (ofs_end > INT32_MAX) return set_error(error, "the MD2 file would be %" PRId64 " bytes, too large", ofs_end);

  out.reserve(size_t(ofs_end));
  put_u32(out, L::IDENT);
  put_i32(out, L::VERSION);
  put_i32(out, h.skin_width);
  put_i32(out, h.skin_height);
  put_i32(out, frame_size);
  put_i32(out, int32_t(num_skins));
  put_i32(out, h.num_verts);
  put_i32(out, int32_t(st.size()));
  put_i32(out, int32_t(tris.size()));
  put_i32(out, int32_t(cmds.size()));
  put_i32(out, int32_t(num_frames));
  for (int64_t ofs : {ofs_skins, ofs_st, ofs_tris, ofs_frames, ofs_glcmds, ofs_end}) put_i32(out, int32_t(ofs));
  for (const mdx_skin_name_t& name : model->skins) put_bytes(out, name.data(), name.size());
  for (const md2_st_t& p : st) {
    put_i16(out, p.s);
    put_i16(out, p.t);
  }
  for (const md2_triangle_t& tri : tris) {
    for (int16_t i : tri.index_xyz) put_i16(out, i);
    for (int16_t i : tri.index_st) put_i16(out, i);
  }
  put_bytes(out, frames.data(), frames.size());
  for (int32_t w : cmds) put_i32(out, w);

  if (stats) {
    *stats = md2_stats_t{};
    stats->num_st = int32_t(st.size());
    stats->num_tris = int32_t(tris.size());
    stats->num_glcmds = int32_t(cmds.size());
    stats->refinement_dropped = model->hd;
    for (size_t i = 0; i < cmds.size() && cmds[i] != 0; i += 1 + 3 * size_t(std::abs(cmds[i])))
      ++(cmds[i] > 0 ? stats->num_strips : stats->num_fans);
  }
  return true;
}

bool md2_encode_model(const mdx_model_t* model, std::vector<uint8_t>& out, std::string* error,
                      md2_stats_t* stats) {
  return md2_encode_model_with(model, md2_build_glcmds, out, error, stats);
}

int md2_write_model(const char* path, const mdx_model_t* model, std::string* error, md2_stats_t* stats) {
  std::vector<uint8_t> bytes;
  if (!md2_encode_model(model, bytes, error, stats)) return 0;
  if (!file_write_atomic(path, bytes.data(), bytes.size(), 0666, error)) return 0;
  return 1;
}
