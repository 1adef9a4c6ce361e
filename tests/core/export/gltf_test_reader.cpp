// SPDX-License-Identifier: GPL-3.0-or-later
#include "gltf_test_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testing.h"

namespace {

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  // The four bytes are copied in host byte order.
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Components per element: SCALAR 1, VEC2 2, VEC3 3, any other type name 4.
size_t width_of(const std::string& type) { return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4; }

// 5121, 5123 and 5125 are read as unsigned 1-, 2- and 4-byte integers; any other type is read as a
// 4-byte float.
float component(const uint8_t* p, int type) {
  switch (type) {
    case 5121: return float(*p);
    case 5123: { uint16_t v; std::memcpy(&v, p, 2); return float(v); }
    case 5125: { uint32_t v; std::memcpy(&v, p, 4); return float(v); }
    default: { float v; std::memcpy(&v, p, 4); return v; }
  }
}

size_t size_of(int type) { return type == 5121 ? 1 : type == 5123 ? 2 : 4; }

}  // namespace

bool gltf_read_glb(const std::vector<uint8_t>& b, gltf_read_t& out) {
  // The header is magic, version 2, and a length equal to the byte count; 20 bytes also covers the
  // JSON chunk's length and type.
  if (b.size() < 20 || u32(b, 0) != 0x46546C67 || u32(b, 4) != 2 || u32(b, 8) != b.size()) {
    ADD_FAILURE() << "not a GLB header";
    return false;
  }
  const uint32_t jsonLength = u32(b, 12);
  // The JSON chunk's length must be a multiple of 4 and lie within the file.
  if (u32(b, 16) != 0x4E4F534A || jsonLength % 4 || 20 + size_t(jsonLength) > b.size()) {
    ADD_FAILURE() << "no JSON chunk";
    return false;
  }
  out.json = nlohmann::json::parse(b.begin() + 20, b.begin() + 20 + jsonLength);
  const size_t at = 20 + size_t(jsonLength);
  out.bin.clear();
  // Nothing after the JSON means no BIN chunk, and bin stays empty.
  if (at == b.size()) return true;
  const uint32_t binLength = u32(b, at);
  // A BIN chunk must end the file exactly, its length a multiple of 4.
  if (u32(b, at + 4) != 0x004E4942 || at + 8 + binLength != b.size() || binLength % 4) {
    ADD_FAILURE() << "no BIN chunk ending the file";
    return false;
  }
  out.bin.assign(b.begin() + std::ptrdiff_t(at + 8), b.end());
  return true;
}

nlohmann::json gltf_read_json_file(const std::string& path) {
  const std::vector<uint8_t> bytes = test_read_file(path);
  // Only a lowercase .gltf ending is parsed as plain JSON; anything else is read as GLB, and a
  // failed read returns g's default JSON after recording the failure.
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".gltf") == 0)
    return nlohmann::json::parse(bytes.begin(), bytes.end());
  gltf_read_t g;
  gltf_read_glb(bytes, g);
  return g.json;
}

std::vector<std::string> gltf_scene_node_names(const nlohmann::json& doc) {
  std::vector<std::string> names;
  for (const nlohmann::json& n : doc["scenes"][0]["nodes"]) names.push_back(doc["nodes"][size_t(n)]["name"]);
  return names;
}

std::vector<float> gltf_accessor(const gltf_read_t& g, int index) {
  const nlohmann::json& a = g.json["accessors"][size_t(index)];
  const size_t width = width_of(a["type"]);
  const int type = a["componentType"];
  const size_t count = a["count"];
  std::vector<float> out(count * width, 0.0f);
  // Element i of a buffer view starts at the view's byteOffset, plus offset, plus i strides. The
  // EXPECTs flag reads past the view or the BIN, and components past the BIN stay 0.
  auto element_at = [&](const nlohmann::json& viewRef, size_t offset, size_t i, size_t w, int t, size_t stride) {
    const nlohmann::json& view = g.json["bufferViews"][size_t(viewRef)];
    const size_t start = size_t(view.value("byteOffset", 0)) + offset + i * stride;
    EXPECT_LE(start + w * size_of(t), size_t(view.value("byteOffset", 0)) + size_t(view["byteLength"]));
    EXPECT_LE(start + w * size_of(t), g.bin.size());
    std::vector<float> e(w);
    for (size_t k = 0; k < w && start + (k + 1) * size_of(t) <= g.bin.size(); ++k)
      e[k] = component(g.bin.data() + start + k * size_of(t), t);
    return e;
  };
  if (a.contains("bufferView")) {
    const nlohmann::json& view = g.json["bufferViews"][size_t(a["bufferView"])];
    // Without byteStride, elements are packed: a VEC3 of floats steps 12 bytes.
    const size_t stride = view.value("byteStride", width * size_of(type));
    for (size_t i = 0; i < count; ++i) {
      const std::vector<float> e = element_at(a["bufferView"], a.value("byteOffset", 0), i, width, type, stride);
      std::copy(e.begin(), e.end(), out.begin() + std::ptrdiff_t(i * width));
    }
  }
  // Sparse values overwrite the dense ones, or zeros when there is no bufferView; indices are read
  // packed, one component each.
  if (a.contains("sparse")) {
    const nlohmann::json& s = a["sparse"];
    const int indexType = s["indices"]["componentType"];
    for (size_t k = 0; k < size_t(s["count"]); ++k) {
      const size_t i = size_t(element_at(s["indices"]["bufferView"], s["indices"].value("byteOffset", 0), k, 1,
                                         indexType, size_of(indexType))[0]);
      EXPECT_LT(i, count);
      // An index past count is flagged and ends the substitution.
      if (i >= count) break;
      const std::vector<float> e =
          element_at(s["values"]["bufferView"], s["values"].value("byteOffset", 0), k, width, type, width * 4);
      std::copy(e.begin(), e.end(), out.begin() + std::ptrdiff_t(i * width));
    }
  }
  return out;
}

std::vector<float> gltf_element(const std::vector<float>& values, size_t width, size_t i) {
  // Element i spans values[i * width, (i + 1) * width): width 3 and i 2 give values 6, 7 and 8.
  return std::vector<float>(values.begin() + std::ptrdiff_t(i * width), values.begin() + std::ptrdiff_t((i + 1) * width));
}
