// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/draw_arrays.h"

#include <cstddef>

#include "model/mdx_commands.h"

// The walk of the command list (model/mdx_commands.h) turns every strip and
// fan into its triangles, in OpenGL's own order and with its own corner
// order, as indices into a list of distinct corners: the strips and fans meeting at a vertex share a corner
// with the same texture coordinate. Each distinct corner is blended once.
// The triangles and every value in them are the ones that one
// glTexCoord/glNormal/glVertex call per command corner would give, so the
// picture is the same, for a fraction of the calls and vertex work.

namespace {

// Real models give a vertex a handful of texture coordinates, at its seams.
// A file can give one vertex thousands; looking no further than this many of
// its latest corners keeps the walk linear in the command list, and a corner
// added twice only costs a duplicate with the same values.
constexpr int SHARE_LOOKUPS = 16;

// Object numbers past the eight a part may hold cannot be hidden.
bool object_hidden(int32_t object, unsigned hidden) {
  return object >= 0 && object < MDX_MAX_OBJECTS && (hidden >> object & 1u);
}

bool frame_ok(const mdx_model_t* model, int k) {
  return model && k >= 0 && static_cast<size_t>(k) < model->frames.size();
}

}  // namespace

unsigned DrawArrays::cornerId(int32_t vertex, int32_t s, int32_t t) {
  int32_t c = firstCorner_[static_cast<size_t>(vertex)];
  for (int looked = 0; c >= 0 && looked < SHARE_LOOKUPS; ++looked) {
    const Corner& k = corners_[static_cast<size_t>(c)];
    if (k.s == s && k.t == t) return static_cast<unsigned>(c);
    c = k.next;
  }
  c = static_cast<int32_t>(corners_.size());
  corners_.push_back({vertex, s, t, firstCorner_[static_cast<size_t>(vertex)]});
  firstCorner_[static_cast<size_t>(vertex)] = c;
  return static_cast<unsigned>(c);
}

// Walks the command list up to its 0 count word into `corners_` and
// `indices_`. A command that names a vertex the frames lack ends the walk;
// the reader refuses such files, this only keeps a model built by other code
// from reading out of bounds.
void DrawArrays::walkCommands(const mdx_model_t* model, size_t numVerts, unsigned hidden) {
  corners_.clear();
  indices_.clear();
  firstCorner_.assign(numVerts, -1);
  mdx_for_each_command(model->glcmds, [&](const mdx_command_t& command) {
    if (object_hidden(command.object, hidden)) return true;
    commandCorners_.clear();
    for (size_t c = 0; c < command.corners; ++c) {
      const int32_t* entry = command.entries + 3 * c;
      if (entry[2] < 0 || static_cast<size_t>(entry[2]) >= numVerts) return false;
      commandCorners_.push_back(cornerId(entry[2], entry[0], entry[1]));
    }
    for (size_t j = 0; j + 2 < command.corners; ++j) {
      size_t k[3];
      mdx_command_triangle(command.fan, j, k);
      indices_.insert(indices_.end(), {commandCorners_[k[0]], commandCorners_[k[1]], commandCorners_[k[2]]});
    }
    return true;
  });
}

bool DrawArrays::buildFrame(const mdx_model_t* model, int k, unsigned hidden) {
  if (!frame_ok(model, k)) return false;
  const std::vector<mdx_vertex_t>& verts = model->frames[static_cast<size_t>(k)].verts;
  walkCommands(model, verts.size(), hidden);
  vertices_.resize(corners_.size());
  for (size_t c = 0; c < corners_.size(); ++c) {
    const Corner& k0 = corners_[c];
    const mdx_vertex_t& v = verts[static_cast<size_t>(k0.vertex)];
    // Normals are stored in file axes; the view's are (x, z, -y).
    vertices_[c] = {mdx_word_float(k0.s), mdx_word_float(k0.t), v.normal[0], v.normal[2], -v.normal[1],
                    v.pos[0],           v.pos[1],           v.pos[2]};
  }
  return true;
}

bool DrawArrays::buildBlend(const mdx_model_t* model, int a, int b, float f, unsigned hidden) {
  if (!frame_ok(model, a) || !frame_ok(model, b)) return false;
  const std::vector<mdx_vertex_t>& va = model->frames[static_cast<size_t>(a)].verts;
  const std::vector<mdx_vertex_t>& vb = model->frames[static_cast<size_t>(b)].verts;
  walkCommands(model, va.size() < vb.size() ? va.size() : vb.size(), hidden);
  const float g = 1.0f - f;
  vertices_.resize(corners_.size());
  for (size_t c = 0; c < corners_.size(); ++c) {
    const Corner& k0 = corners_[c];
    const mdx_vertex_t& p = va[static_cast<size_t>(k0.vertex)];
    const mdx_vertex_t& q = vb[static_cast<size_t>(k0.vertex)];
    vertices_[c] = {mdx_word_float(k0.s),
                    mdx_word_float(k0.t),
                    g * p.normal[0] + f * q.normal[0],
                    g * p.normal[2] + f * q.normal[2],
                    -(g * p.normal[1] + f * q.normal[1]),
                    p.pos[0] + f * (q.pos[0] - p.pos[0]),
                    p.pos[1] + f * (q.pos[1] - p.pos[1]),
                    p.pos[2] + f * (q.pos[2] - p.pos[2])};
  }
  return true;
}
