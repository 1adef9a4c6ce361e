// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/gltf_document.h"

#include <algorithm>
#include <cstring>

using nlohmann::json;

namespace {

enum : int {
  GL_UNSIGNED_BYTE = 5121,
  GL_UNSIGNED_SHORT = 5123,
  GL_UNSIGNED_INT = 5125,
  GL_FLOAT = 5126,
  GL_ARRAY_BUFFER = 34962,
  GL_ELEMENT_ARRAY_BUFFER = 34963,
};

// The bytes of a sparse index or a triangle index as glTF counts them.
int index_type(size_t largest) {
  // The largest index picks the width: 255 gives a byte, 256 a short, and 65536 an int.
  return largest <= 0xFF ? GL_UNSIGNED_BYTE : largest <= 0xFFFF ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
}
size_t index_size(int type) { return type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4; }

// Indices narrowed to `type` at `out`, little-endian as glTF stores them
// (and as this machine does).
template <class T>
void narrow(const std::vector<uint32_t>& indices, uint8_t* out) {
  for (size_t i = 0; i < indices.size(); ++i) {
    const T v = static_cast<T>(indices[i]);
    // memcpy writes at any alignment, and values are truncated to T.
    std::memcpy(out + i * sizeof(T), &v, sizeof(T));
  }
}
void pack_indices(const std::vector<uint32_t>& indices, int type, uint8_t* out) {
  if (type == GL_UNSIGNED_BYTE) narrow<uint8_t>(indices, out);
  else if (type == GL_UNSIGNED_SHORT) narrow<uint16_t>(indices, out);
  else narrow<uint32_t>(indices, out);
}

// Per-component bounds of values `Width` floats wide.
template <size_t Width>
struct Bounds {
  float lo[Width], hi[Width];
  explicit Bounds(const std::vector<float>& values) {
    // Both bounds start at the first element, or at zeros when the values are shorter than one
    // element.
    for (size_t a = 0; a < Width; ++a) lo[a] = hi[a] = values.size() >= Width ? values[a] : 0.0f;
  }
  void take(const float* v) {
    for (size_t a = 0; a < Width; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
  }
  // Written as doubles holding the very float, which readers compare with
  // the stored data.
  void write(json& accessor) const {
    accessor["min"] = std::vector<double>(lo, lo + Width);
    accessor["max"] = std::vector<double>(hi, hi + Width);
  }
};

template <size_t Width>
void bounds(const std::vector<float>& values, json& accessor) {
  Bounds<Width> b(values);
  // Steps by whole elements. A trailing partial element is ignored.
  for (size_t i = 0; i + Width <= values.size(); i += Width) b.take(&values[i]);
  b.write(accessor);
}

// Where the UTF-8 sequence starting at s[i] ends, or 0 when it is not one.
size_t utf8_end(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  // The lead byte's high bits give the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives
  // 3 and 11110xxx gives 4. Each following byte must be 10xxxxxx, and a sequence running past the
  // end gives 0.
  const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) >> 6) != 2) return 0;
  return i + n;
}

}  // namespace

std::string gltf_utf8(const std::string& name) {
  bool valid = true;
  for (size_t i = 0; i < name.size() && valid;) {
    const size_t end = utf8_end(name, i);
    valid = end != 0;
    i = end;
  }
  // A name that is valid UTF-8 throughout is returned unchanged.
  if (valid) return name;
  std::string out;
  for (const char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // Otherwise each byte is taken as one character of 0 to 255 and written as two bytes. For
      // example, 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// Each section gets one view, made on first use. Its offset and length are filled in by
// finishBuffer.
int GltfDocument::view(Section section) {
  View& v = sections_[section];
  if (v.index >= 0) return v.index;
  json view = {{"buffer", 0}};
  if (section == VERTEX3) view["byteStride"] = 12, view["target"] = GL_ARRAY_BUFFER;
  if (section == VERTEX2) view["byteStride"] = 8, view["target"] = GL_ARRAY_BUFFER;
  if (section == INDEX) view["target"] = GL_ELEMENT_ARRAY_BUFFER;
  json& views = root["bufferViews"];
  v.index = static_cast<int>(views.size());
  views.push_back(std::move(view));
  return v.index;
}

size_t GltfDocument::append(Section section, const void* data, size_t size) {
  std::vector<uint8_t>& bytes = sections_[section].bytes;
  // Every element starts on a multiple of 4 bytes; vertex data keeps to
  // whole elements of its stride.
  const size_t align = section == VERTEX3 ? 12 : section == VERTEX2 ? 8 : 4;
  // The end is padded to the alignment before appending. For example, VERTEX3 at 20 bytes pads to
  // 24, and 24 is returned as the data's offset within the section.
  bytes.resize((bytes.size() + align - 1) / align * align);
  const size_t at = bytes.size();
  const auto* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + size);
  return at;
}

int GltfDocument::addAccessor(json accessor) {
  json& accessors = root["accessors"];
  accessors.push_back(std::move(accessor));
  // The index is the accessor's position in the array.
  return static_cast<int>(accessors.size()) - 1;
}

int GltfDocument::vertices3(const std::vector<float>& values, bool withBounds) {
  json a = {{"bufferView", view(VERTEX3)},
            {"byteOffset", append(VERTEX3, values.data(), values.size() * sizeof(float))},
            {"componentType", GL_FLOAT},
            {"count", values.size() / 3},
            {"type", "VEC3"}};
  if (withBounds) bounds<3>(values, a);
  return addAccessor(std::move(a));
}

int GltfDocument::vertices2(const std::vector<float>& values) {
  return addAccessor({{"bufferView", view(VERTEX2)},
                      {"byteOffset", append(VERTEX2, values.data(), values.size() * sizeof(float))},
                      {"componentType", GL_FLOAT},
                      {"count", values.size() / 2},
                      {"type", "VEC2"}});
}

size_t GltfDocument::appendIndices(Section section, const std::vector<uint32_t>& indices, int type) {
  // A zero-length append only aligns the end. The packed indices are written in place after that.
  const size_t at = append(section, nullptr, 0);
  std::vector<uint8_t>& bytes = sections_[section].bytes;
  bytes.resize(at + indices.size() * index_size(type));
  pack_indices(indices, type, bytes.data() + at);
  return at;
}

int GltfDocument::triangles(const std::vector<uint32_t>& indices, size_t vertices) {
  // Byte indices are allowed here but poorly supported; shorts at least.
  const int type = std::max(index_type(vertices ? vertices - 1 : 0), int(GL_UNSIGNED_SHORT));
  return addAccessor({{"bufferView", view(INDEX)},
                      {"byteOffset", appendIndices(INDEX, indices, type)},
                      {"componentType", type},
                      {"count", indices.size()},
                      {"type", "SCALAR"}});
}

json GltfDocument::sparse(const std::vector<uint32_t>& indices, const std::vector<float>& values) {
  // The indices are taken as ascending, so the last is the largest.
  const int type = index_type(indices.empty() ? 0 : indices.back());
  const size_t indexAt = appendIndices(SPARSE, indices, type);
  // The values follow the indices in the same section, starting on a multiple of 4.
  const size_t valueAt = append(SPARSE, values.data(), values.size() * sizeof(float));
  return {{"count", indices.size()},
          {"indices", {{"bufferView", view(SPARSE)}, {"byteOffset", indexAt}, {"componentType", type}}},
          {"values", {{"bufferView", view(SPARSE)}, {"byteOffset", valueAt}}}};
}

json GltfDocument::zeros() {
  // Made once and reused by every accessor that needs it. An accessor without a bufferView is
  // zeros in glTF, so replacing element 0 with zeros leaves it all zeros.
  if (zeros_.is_null()) zeros_ = sparse({0}, {0.0f, 0.0f, 0.0f});
  return zeros_;
}

namespace {

bool differs(const float* a, const float* b) { return a[0] != b[0] || a[1] != b[1] || a[2] != b[2]; }

}  // namespace

int GltfDocument::offsets3(const std::vector<float>& values, bool withBounds, OffsetsKey& key) {
  const size_t count = values.size() / 3;
  json a = {{"componentType", GL_FLOAT}, {"count", count}, {"type", "VEC3"}};
  // One pass for the bounds and for what differs from zeros and from the key.
  static const float ZERO[3] = {0, 0, 0};
  // The key's values are indexed by the same element positions, so a key must come from values of
  // the same count.
  const bool haveKey = !key.values.empty();
  Bounds<3> box(values);
  size_t moved = 0, lastMoved = 0, changed = 0, lastChanged = 0;
  for (size_t i = 0; i < count; ++i) {
    const float* v = &values[3 * i];
    if (withBounds) box.take(v);
    if (differs(v, ZERO)) ++moved, lastMoved = i;
    if (haveKey && differs(v, &key.values[3 * i])) ++changed, lastChanged = i;
  }
  if (withBounds) box.write(a);
  // The cheapest of: the elements that are not zero over zeros; those that
  // are not the key's over the key's bytes; or everything, which becomes
  // the key. Frames next to each other share many normals; few share them
  // with frame 0.
  auto sparse_bytes = [](size_t n, size_t last) { return n * (index_size(index_type(last)) + 12); };
  // Each sparse element costs its index plus 12 bytes. For example, with 1000 elements the dense
  // form is 12000 bytes, and 100 moved elements whose last is 900 need short indices, costing 100
  // × 14 = 1400.
  const size_t dense = count * 12, overZeros = sparse_bytes(moved, lastMoved),
               overKey = haveKey ? sparse_bytes(changed, lastChanged) : dense;
  // Values that are all zero take the shared zeros, whatever the key holds.
  if (moved == 0) {
    a["sparse"] = zeros();
  } else if (overZeros >= dense && overKey >= dense) {
    a["bufferView"] = view(VERTEX3);
    a["byteOffset"] = key.offset = append(VERTEX3, values.data(), values.size() * sizeof(float));
    key.values = values;
  } else {
    // On a tie, the form over zeros is chosen.
    const bool onKey = overKey < overZeros;
    const float* base = onKey ? key.values.data() : nullptr;
    sparseIndices_.clear();
    sparseValues_.clear();
    for (size_t i = 0; i < count; ++i)
      if (differs(&values[3 * i], base ? base + 3 * i : ZERO)) {
        sparseIndices_.push_back(uint32_t(i));
        sparseValues_.insert(sparseValues_.end(), &values[3 * i], &values[3 * i] + 3);
      }
    // Over the key, the accessor views the key's bytes at the key's offset, and the sparse part
    // replaces only the elements that changed.
    if (onKey) {
      a["bufferView"] = view(VERTEX3);
      a["byteOffset"] = key.offset;
    }
    // The key's own offsets again need no substitution at all.
    if (!sparseIndices_.empty()) a["sparse"] = sparse(sparseIndices_, sparseValues_);
  }
  return addAccessor(std::move(a));
}

int GltfDocument::times(const std::vector<float>& values) {
  // Animation input accessors need min and max in glTF, hence the bounds.
  json a = {{"bufferView", view(KEYS)},
            {"byteOffset", append(KEYS, values.data(), values.size() * sizeof(float))},
            {"componentType", GL_FLOAT},
            {"count", values.size()},
            {"type", "SCALAR"}};
  bounds<1>(values, a);
  return addAccessor(std::move(a));
}

int GltfDocument::keys3(const std::vector<float>& values) {
  return addAccessor({{"bufferView", view(KEYS)},
                      {"byteOffset", append(KEYS, values.data(), values.size() * sizeof(float))},
                      {"componentType", GL_FLOAT},
                      {"count", values.size() / 3},
                      {"type", "VEC3"}});
}

int GltfDocument::weights(size_t count, const std::vector<uint32_t>& ones) {
  json a = {{"componentType", GL_FLOAT}, {"count", count}, {"type", "SCALAR"}};
  // count scalars, all 0 except 1 at each index in ones. With no ones, the shared zeros are used.
  a["sparse"] = ones.empty() ? zeros() : sparse(ones, std::vector<float>(ones.size(), 1.0f));
  return addAccessor(std::move(a));
}

// The view gets its offset and length only in finishBuffer, which places the pictures after every
// section.
int GltfDocument::imageView(std::vector<uint8_t>&& bytes) {
  json& views = root["bufferViews"];
  pictureViews_.push_back(static_cast<int>(views.size()));
  views.push_back({{"buffer", 0}});
  pictures_.push_back(std::move(bytes));
  return pictureViews_.back();
}

void GltfDocument::reserveOffsets(size_t bytes) {
  // Reserves room in both sections that offsets3 may write to.
  sections_[VERTEX3].bytes.reserve(sections_[VERTEX3].bytes.size() + bytes);
  sections_[SPARSE].bytes.reserve(sections_[SPARSE].bytes.size() + bytes);
}

std::vector<std::vector<uint8_t>> GltfDocument::finishBuffer(const std::string& uri) {
  std::vector<std::vector<uint8_t>> pieces;
  size_t size = 0;
  // byteLength is the unpadded size. Padding is added afterwards, so each next view starts on a
  // multiple of 4. For example, sections of 12 and 10 bytes sit at 0 and 12, and the total is 24.
  auto place = [&](int index, std::vector<uint8_t>& bytes) {
    if (index < 0) return;
    json& v = root["bufferViews"][size_t(index)];
    v["byteOffset"] = size;
    v["byteLength"] = bytes.size();
    // The next view starts on a multiple of 4 bytes; so does a GLB's end.
    bytes.resize((bytes.size() + 3) / 4 * 4);
    size += bytes.size();
    pieces.push_back(std::move(bytes));
  };
  // Sections go in enum order and pictures after them. A section never used has index -1 and is
  // skipped.
  for (View& s : sections_) place(s.index, s.bytes);
  // The bytes are moved into the pieces, which leaves the sections and pictures empty, so this is
  // done once, at the end.
  for (size_t i = 0; i < pictures_.size(); ++i) place(pictureViews_[i], pictures_[i]);
  json buf = {{"byteLength", size}};
  // Without a uri, the buffer is the GLB's own BIN chunk.
  if (!uri.empty()) buf["uri"] = uri;
  root["buffers"] = json::array({std::move(buf)});
  return pieces;
}
