// SPDX-License-Identifier: GPL-3.0-or-later
// A mesh posed in every frame becomes MDX bytes: a normal for each vertex, a
// check that no triangle faces inwards, and a read-back through the viewer's
// own reader, so a mistake in the figure stops the build and not the viewer.
#include <array>
#include <cmath>
#include <cstdio>

#include "demo/demo.h"
#include "model/mdx.h"
#include "model/mdx_anim.h"

namespace demo {
namespace {

// Index of the table normal closest to the outward area-weighted normal of
// the triangles around each vertex.
std::vector<uint8_t> normal_indices(const std::vector<vec3>& pts, const std::vector<std::array<int16_t, 3>>& tris) {
  std::vector<vec3> sum(pts.size());
  for (const auto& t : tris) {
    const vec3 a = pts[size_t(t[0])], b = pts[size_t(t[1])], c = pts[size_t(t[2])];
    const vec3 outward = cross(b - a, c - a) * -1.0f;  // clockwise corners
    for (int k = 0; k < 3; ++k) sum[size_t(t[k])] = sum[size_t(t[k])] + outward;
  }
  std::vector<uint8_t> out;
  for (const vec3& n : sum) {
    int best = 0;
    float best_dot = -2;
    const float len = std::sqrt(dot(n, n));
    for (int i = 0; i < 162; ++i) {
      const vec3 t{mdx_normal_table[i][0], mdx_normal_table[i][1], mdx_normal_table[i][2]};
      const float d = len > 0 ? dot(n, t) / len : 0;
      if (d > best_dot) best_dot = d, best = i;
    }
    out.push_back(uint8_t(best));
  }
  return out;
}

// Every triangle of every part must face away from the part's inside point.
bool check_winding(const mesh_t& m, const posed_t& posed, const char* what, const std::string& frame) {
  for (size_t p = 0; p < m.parts.size(); ++p) {
    std::vector<mdx_fixture_cmd> cmds(m.cmds.begin() + m.parts[p].first_cmd, m.cmds.begin() + m.parts[p].end_cmd);
    for (const auto& t : mdx_fixture_triangles_of(cmds)) {
      const vec3 a = posed.points[size_t(t[0])], b = posed.points[size_t(t[1])], c = posed.points[size_t(t[2])];
      const vec3 centroid = (a + b + c) * (1.0f / 3);
      if (dot(cross(b - a, c - a), centroid - posed.centers[p]) >= 0) {
        std::fprintf(stderr, "make_demo: %s part %zu, frame %s: triangle %d %d %d faces inwards\n", what, p,
                     frame.c_str(), t[0], t[1], t[2]);
        return false;
      }
    }
  }
  return true;
}

bool build_model(const mesh_t& m, const std::vector<named_pose>& frames, const char* skin_path, const char* what,
                 mdx_fixture_t& out) {
  out = mdx_fixture_t{};
  out.skin_width = int32_t(m.skin_w);
  out.skin_height = int32_t(m.skin_h);
  out.skins = {skin_path};
  out.cmds = m.cmds;
  out.tris = mdx_fixture_triangles_of(m.cmds);
  for (const named_pose& f : frames) {
    const posed_t posed = pose_mesh(m, f.pose);
    if (!check_winding(m, posed, what, f.name)) return false;
    std::vector<std::array<float, 3>> pts;
    for (const vec3& p : posed.points) pts.push_back({p.x, p.y, p.z});
    out.frames.push_back(mdx_fixture_frame_from_points(f.name, pts, normal_indices(posed.points, out.tris)));
  }
  return true;
}

// Reads a written model back as the viewer would and checks its figures.
bool check_model(const std::vector<uint8_t>& bytes, const mdx_fixture_t& src, const char* what) {
  std::string error;
  const mdx_model_ptr m = mdx_read_model_from_bytes(bytes.data(), bytes.size(), &error);
  if (!m) {
    std::fprintf(stderr, "make_demo: the %s model does not read back: %s\n", what, error.c_str());
    return false;
  }
  const bool ok = m->header.num_frames == int32_t(src.frames.size()) && m->header.num_tris == int32_t(src.tris.size()) &&
                  mdx_anim_count(m.get()) == 4;
  if (!ok) std::fprintf(stderr, "make_demo: the %s model reads back with other figures\n", what);
  return ok;
}

}  // namespace

bool model_bytes(const mesh_t& m, const std::vector<named_pose>& frames, const char* skin_path, const char* what,
                 std::vector<uint8_t>& out) {
  mdx_fixture_t model;
  if (!build_model(m, frames, skin_path, what, model)) return false;
  out = mdx_fixture_bytes(model);
  return check_model(out, model, what);
}

}  // namespace demo
