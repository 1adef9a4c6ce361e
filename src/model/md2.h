#pragma once
// MD2 export (Quake II's model format) and the strip-and-fan builder.
#include <cstdint>
#include <string>
#include <vector>

#include "model/mdx.h"

struct md2_triangle_t {
  int16_t index_xyz[3];
  int16_t index_st[3];
};

struct md2_st_t {
  int16_t s, t;  // skin pixels
};

// Regroups triangles into strips and fans; returns the word count of the list
// left in `out` (count word, then s, t as float bits and the vertex index per
// corner; a final 0).
int md2_build_glcmds(const md2_triangle_t* tris, int num_tris, const md2_st_t* st,
                     int skin_width, int skin_height, std::vector<int32_t>& out);

// Writes the model as an MD2 file; 1 on success, 0 on failure (*error says why).
int md2_write_model(const char* path, const mdx_model_t* model, std::string* error = nullptr);
// The file's bytes in memory, as md2_write_model would write them.
bool md2_encode_model(const mdx_model_t* model, std::vector<uint8_t>& out, std::string* error = nullptr);
