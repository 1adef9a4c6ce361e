// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document of a glTF export as it is built: its JSON and the one binary
// buffer every accessor reads from. The buffer is laid out in sections, one
// buffer view each (vertex data, indices, sparse substitutions, animation
// keys, each picture), so the JSON names a handful of views however many
// accessors there are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class GltfDocument {
public:
  nlohmann::json root = nlohmann::json::object();

  // Accessors; each returns its index. Vertex data of three or two floats
  // (with min and max when `bounds`, as positions need), and triangle
  // indices into `vertices` corners.
  int vertices3(const std::vector<float>& values, bool bounds);
  int vertices2(const std::vector<float>& values);
  int triangles(const std::vector<uint32_t>& indices, size_t vertices);
  // The last morph target of a primitive's attribute written whole: the
  // others may be written as the few elements that differ from it.
  struct OffsetsKey {
    std::vector<float> values;
    size_t offset = 0;  // in the vertex section
  };
  // A morph target's offsets, three floats a vertex: written whole (then
  // the new key), or as a sparse accessor of the elements that differ, over
  // zeros or over the key's bytes, whichever is smallest.
  int offsets3(const std::vector<float>& values, bool bounds, OffsetsKey& key);
  // Animation keys: the times (with their bounds, as glTF asks of inputs),
  // outputs of three floats a key, and outputs of `count` floats that are
  // all 0 but for value 1 at each of `ones` (ascending): the weights of
  // morph targets, of which a key shows one at most.
  int times(const std::vector<float>& values);
  int keys3(const std::vector<float>& values);
  int weights(size_t count, const std::vector<uint32_t>& ones);
  // A picture's bytes as a buffer view (GLB keeps its pictures inside).
  int imageView(std::vector<uint8_t>&& bytes);

  // Room for `bytes` of morph target offsets, so that the sections they go
  // to never move as they grow (the pages beyond what is written are never
  // touched).
  void reserveOffsets(size_t bytes);

  // Lays the sections out one after the other in the buffer, each at a
  // multiple of 4 bytes, and names the buffer (`uri` empty: the GLB's own).
  // Hands back the buffer's bytes as its sections, each padded, moved out;
  // the document is complete afterwards.
  std::vector<std::vector<uint8_t>> finishBuffer(const std::string& uri);

private:
  enum Section { VERTEX3, VERTEX2, INDEX, SPARSE, KEYS, SECTIONS };
  struct View {
    std::vector<uint8_t> bytes;
    int index = -1;  // in bufferViews, made on first use
  };
  int view(Section section);
  size_t append(Section section, const void* data, size_t size);
  // Indices as `type` (a glTF component type), at the end of a section.
  size_t appendIndices(Section section, const std::vector<uint32_t>& indices, int type);
  int addAccessor(nlohmann::json accessor);
  // The sparse part of an accessor: `indices` (ascending) and their values.
  nlohmann::json sparse(const std::vector<uint32_t>& indices, const std::vector<float>& values);
  // The sparse part of an accessor of zeros: its first element put to zero.
  // An accessor without data reads as zeros too, but assimp cannot read
  // one; all of them share these few bytes.
  nlohmann::json zeros();

  View sections_[SECTIONS];
  nlohmann::json zeros_;
  // Scratch of offsets3, kept between calls.
  std::vector<uint32_t> sparseIndices_;
  std::vector<float> sparseValues_;
  std::vector<std::vector<uint8_t>> pictures_;  // each a view of its own, after the sections
  std::vector<int> pictureViews_;
};

// A name as UTF-8: kept when it is already, else each byte taken as a
// Latin-1 character (frame and file names are raw bytes).
std::string gltf_utf8(const std::string& name);
