// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Figures about a model's Kingpin sections for the reports (`orvane-tool
// info`), worked out from what the reader kept.
#include <cstdint>
#include <vector>

#include "model/mdx.h"

// Triangles each sub-object draws, counted from the GL commands' strips and
// fans (n corners draw n - 2): index i is object i, for mdx_object_count
// objects. Commands numbered past the objects a part may hold count in `other`.
struct mdx_object_triangles_t {
  std::vector<int32_t> per_object;
  int32_t other = 0;
};
mdx_object_triangles_t mdx_object_triangles(const mdx_model_t* model);

// How the vertex info reads: "none", "all 1", "bit masks" (every value a
// single bit, an object each) or "other values".
const char* mdx_vertex_info_kind(const mdx_extras_t& extras);
