// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/export_mesh.h"

#include <bit>
#include <unordered_map>

#include "model/mdx_commands.h"

namespace {

// Two corners are the same only when the vertex and the exact bit patterns of s and t all match.
struct CornerKey {
  int32_t vertex, s, t;  // s and t as float bit patterns, as the drawing tells corners apart
  bool operator==(const CornerKey&) const = default;
};
struct CornerHash {
  size_t operator()(const CornerKey& k) const {
    // Mixes the vertex with s and t packed into one 64-bit word.
    uint64_t h = uint32_t(k.vertex) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(uint32_t(k.s)) << 32 | uint32_t(k.t)) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 29));
  }
};

// Negative numbers and numbers of MDX_MAX_OBJECTS or more all share the last slot.
int object_slot(int32_t object) { return object >= 0 && object < MDX_MAX_OBJECTS ? object : EXPORT_OTHER_OBJECTS; }

}  // namespace

std::vector<export_primitive_t> export_primitives(const mdx_model_t* model, unsigned hidden) {
  std::vector<export_primitive_t> out;
  if (!model || model->frames.empty()) return out;
  const size_t num_verts = model->frames[0].verts.size();
  export_primitive_t slots[MDX_MAX_OBJECTS + 1];
  // One corner table per slot, so a corner repeated across strips and fans of the same sub-object
  // is stored once.
  std::unordered_map<CornerKey, uint32_t, CornerHash> ids[MDX_MAX_OBJECTS + 1];
  std::vector<uint32_t> command;
  mdx_for_each_command(model->glcmds, [&](const mdx_command_t& c) {
    const int slot = object_slot(c.object);
    // Only real sub-objects are tested against hidden, so the shared last slot is always kept.
    if (slot < MDX_MAX_OBJECTS && (hidden >> slot & 1u)) return true;
    export_primitive_t& p = slots[slot];
    command.clear();
    for (size_t i = 0; i < c.corners; ++i) {
      const int32_t* e = c.entries + 3 * i;
      // A vertex outside frame 0 returns false, which ends the whole walk. Slots filled so far are
      // still returned.
      if (e[2] < 0 || size_t(e[2]) >= num_verts) return false;
      // Gives the corner's existing index, or a new one equal to the count of corners so far.
      const auto [at, added] = ids[slot].try_emplace(CornerKey{e[2], e[0], e[1]}, uint32_t(p.vertex.size()));
      if (added) {
        p.vertex.push_back(e[2]);
        p.st.push_back(std::bit_cast<float>(e[0]));
        p.st.push_back(std::bit_cast<float>(e[1]));
      }
      command.push_back(at->second);
    }
    // A command of n corners gives n - 2 triangles. For example, 5 corners give 3.
    for (size_t j = 0; j + 2 < c.corners; ++j) {
      size_t k[3];
      mdx_command_triangle(c.fan, j, k);
      // The view keeps clockwise triangles (it culls the front faces); the
      // exports' readers keep counter-clockwise ones.
      p.indices.insert(p.indices.end(), {command[k[0]], command[k[2]], command[k[1]]});
    }
    return true;
  });
  // Slots go out in ascending order, which puts the other objects last. Slots without triangles
  // are dropped.
  for (int slot = 0; slot <= MDX_MAX_OBJECTS; ++slot) {
    if (slots[slot].indices.empty()) continue;
    slots[slot].object = slot;
    out.push_back(std::move(slots[slot]));
  }
  return out;
}

std::string export_object_name(int object) {
  return object == EXPORT_OTHER_OBJECTS ? "other objects" : "object " + std::to_string(object + 1);
}
