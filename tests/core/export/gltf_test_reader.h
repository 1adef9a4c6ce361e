// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back what the glTF export wrote, for the tests: the GLB container
// taken apart and accessors decoded (strides and sparse substitutions
// included), written apart from the exporter so that it checks it.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct gltf_read_t {
  nlohmann::json json;
  std::vector<uint8_t> bin;
};

// False (with ADD_FAILURE) when the bytes are not a well-formed GLB file.
bool gltf_read_glb(const std::vector<uint8_t>& bytes, gltf_read_t& out);
// The JSON of a file on disk: a .gltf as it is, or a GLB's JSON chunk.
nlohmann::json gltf_read_json_file(const std::string& path);
// The names of the first scene's nodes, in order.
std::vector<std::string> gltf_scene_node_names(const nlohmann::json& doc);
// Every component of accessor `index`, as floats (indices too).
std::vector<float> gltf_accessor(const gltf_read_t& g, int index);
// The components of element `i` of accessor `index` (`width` of them).
std::vector<float> gltf_element(const std::vector<float>& values, size_t width, size_t i);
