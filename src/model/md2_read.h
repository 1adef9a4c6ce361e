// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quake II MD2 models ("IDP2", version 8), read into the MDX model record so
// that drawing, animations, normals, centring and export work unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/mdx.h"

// What a conversion did beyond laying the bytes out again.
struct md2_converted_t {
  bool built_from_triangles = false;  // the file had no GL commands
  int32_t triangles_without_st = 0;   // left out of those built: a texture coordinate is missing
  std::string unusable_list;          // why the file's own list could not be drawn, when it had one
};

// Lays MD2 bytes out as an MDX file: same skins, triangles and frames; each GL
// command gains the skipped word after its count. A file without GL commands
// (none, or only the final 0), or whose commands cannot be drawn, gets them
// built from its triangles. False when the bytes are not a sound MD2 file,
// or hold nothing to draw (*error says why).
bool md2_convert_to_mdx(const uint8_t* data, size_t size, std::vector<uint8_t>& mdx,
                        std::string* error = nullptr, md2_converted_t* converted = nullptr);

mdx_model_ptr md2_read_model_from_bytes(const uint8_t* data, size_t size, std::string* error = nullptr,
                                        mdx_frames_kept kept = mdx_frames_kept::all);

// Reads a model file of either kind, chosen by its first four bytes.
mdx_model_ptr model_read_file(const char* path, std::string* error = nullptr);
mdx_model_ptr model_read_from_bytes(const uint8_t* data, size_t size, std::string* error = nullptr,
                                    mdx_frames_kept kept = mdx_frames_kept::all);
// True when the extension is ".mdx" or ".md2", in any letter case.
bool model_file_name(const char* path);

// The GL command words an MD2 file's own header counts (the model read from
// it has one more per strip or fan), or -1 for bytes that are not MD2.
int32_t md2_stored_glcmds(const uint8_t* data, size_t size);
