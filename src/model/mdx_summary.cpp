// SPDX-License-Identifier: GPL-3.0-or-later
// Report figures for the Kingpin sections. The reader has checked the GL
// command list, so it is walked here without checks.
#include "model/mdx_summary.h"

#include <bit>

mdx_object_triangles_t mdx_object_triangles(const mdx_model_t* model) {
  mdx_object_triangles_t out;
  const int objects = mdx_object_count(model);
  if (objects <= 0) return out;
  out.per_object.assign(size_t(objects), 0);
  const std::vector<int32_t>& w = model->glcmds;
  for (size_t at = 0; at + 1 < w.size() && w[at] != 0;) {
    const int64_t n = w[at] < 0 ? -int64_t(w[at]) : int64_t(w[at]);
    const int32_t object = w[at + 1];
    const int32_t tris = n >= 3 ? int32_t(n - 2) : 0;
    if (object >= 0 && object < objects)
      out.per_object[size_t(object)] += tris;
    else
      out.other += tris;
    at += 2 + 3 * size_t(n);
  }
  return out;
}

const char* mdx_vertex_info_kind(const mdx_extras_t& x) {
  if (!x.vertex_info) return "none";
  const auto& v = x.vertex_info_values;
  if (x.vertex_info_distinct == 1 && !v.empty() && v[0][0] == 1) return "all 1";
  if (size_t(x.vertex_info_distinct) > v.size()) return "other values";
  for (const auto& value : v)
    if (!std::has_single_bit(uint32_t(value[0]))) return "other values";
  return "bit masks";
}
