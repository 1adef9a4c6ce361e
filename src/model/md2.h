// SPDX-License-Identifier: GPL-3.0-or-later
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

// A corner of a triangle: two corners are the same only when both the vertex
// and the texture coordinate agree, so a UV seam is never stitched over.
struct md2_corner_t {
  int16_t vertex, st;
};

// Regroups triangles into strips and fans; returns the word count of the list
// left in `out` (count word, then s, t as float bits and the vertex index per
// corner; a final 0). Every index_st must index `st`.
int md2_build_glcmds(const md2_triangle_t* tris, int num_tris, const md2_st_t* st,
                     int skin_width, int skin_height, std::vector<int32_t>& out);

// Same signature for the fast builder and the plain rescanning one it is
// checked against, so the export can run with either.
using md2_glcmds_builder_fn = int (*)(const md2_triangle_t* tris, int num_tris, const md2_st_t* st,
                                      int skin_width, int skin_height, std::vector<int32_t>& out);

// The builder's working state over one triangle list. Triangles are looked up
// by the directed corner pair of each edge, so finding "the first triangle
// after the start that continues this edge" costs no scan.
struct md2_builder_t {
  const md2_triangle_t* tris = nullptr;
  int num_tris = 0;
  std::vector<uint8_t> state;  // 0 free, 1 covered by a command, 2 claimed by the trial
  bool trial_fan = false;
  std::vector<md2_corner_t> trial_corners;  // drawing order
  std::vector<int> trial_tris;              // order added

  // Edge index: edges (3 * triangle + corner) grouped by a hash of their
  // directed corner pair, each bucket's edges in ascending order, which is
  // the order a scan of the triangles would meet them. Bucket h holds
  // edges[bucket_begin[h] .. bucket_begin[h + 1]).
  std::vector<int32_t> bucket_begin;
  std::vector<int32_t> edges;
  unsigned bucket_bits = 0;
};

// Prepares `b` for the trials over `tris` (all triangles free).
void md2_builder_init(md2_builder_t& b, const md2_triangle_t* tris, int num_tris);
// One trial from triangle `t`, corner `r` (0..2): leaves its corners and
// triangles in the trial tables and returns its length in triangles.
int md2_strip_length(md2_builder_t& b, int t, int r);
int md2_fan_length(md2_builder_t& b, int t, int r);

// What an export produced, for the command line's --stats.
struct md2_stats_t {
  int32_t num_st = 0;
  int32_t num_tris = 0;
  int32_t num_strips = 0;
  int32_t num_fans = 0;
  int32_t num_glcmds = 0;  // words, the final 0 included
  bool refinement_dropped = false;  // an HD model written with its 8-bit coordinates
};

// Cuts the model's MDX GL command list into per-entry texture coordinates
// (skin pixels, truncated) and triangles. False with *error on a list that
// cannot be exported faithfully (a command running past the list's end, an
// index or coordinate that does not fit 16 bits, a vertex index outside the
// model). Commands of fewer than 3 vertices hold no triangle and are skipped.
bool md2_cut_glcmds(const mdx_model_t* model, std::vector<md2_st_t>& st,
                    std::vector<md2_triangle_t>& tris, std::string* error = nullptr);

// Writes the model as an MD2 file (0666 less the umask when new) through a temporary
// file, so a failed write leaves nothing under `path`. 1 on success, 0 on
// failure (*error says why: the system's reason for a failed write).
int md2_write_model(const char* path, const mdx_model_t* model, std::string* error = nullptr,
                    md2_stats_t* stats = nullptr);
// The file's bytes in memory, as md2_write_model would write them.
bool md2_encode_model(const mdx_model_t* model, std::vector<uint8_t>& out, std::string* error = nullptr,
                      md2_stats_t* stats = nullptr);
bool md2_encode_model_with(const mdx_model_t* model, md2_glcmds_builder_fn build, std::vector<uint8_t>& out,
                           std::string* error = nullptr, md2_stats_t* stats = nullptr);
