// SPDX-License-Identifier: GPL-3.0-or-later
// OBJ out of the models as shown: one frame's positions, normals and texture
// coordinates, a group a sub-object, the skins through the MTL file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "export/obj_export.h"
#include "fixtures/parts_fixture.h"
#include "model/mdx.h"

namespace {

mdx_model_ptr parts() {
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(parts_fixture());
  return mdx_read_model_from_bytes(bytes.data(), bytes.size());
}

std::string text(const export_file_t& f) {
  const std::vector<uint8_t> b = f.bytes();
  return std::string(b.begin(), b.end());
}

struct obj_t {
  std::vector<std::vector<float>> v, vt, vn;
  std::vector<std::vector<int>> f;  // v/vt/vn of three corners
  std::vector<std::string> lines;   // every other line
};

obj_t parse(const std::string& s) {
  obj_t o;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string kind;
    l >> kind;
    if (kind == "v" || kind == "vt" || kind == "vn") {
      std::vector<float> x;
      for (float a; l >> a;) x.push_back(a);
      (kind == "v" ? o.v : kind == "vt" ? o.vt : o.vn).push_back(x);
    } else if (kind == "f") {
      std::vector<int> face;
      for (std::string c; l >> c;) {
        int a = 0, b = 0, d = 0;
        EXPECT_EQ(std::sscanf(c.c_str(), "%d/%d/%d", &a, &b, &d), 3) << line;
        face.insert(face.end(), {a, b, d});
      }
      EXPECT_EQ(face.size(), 9u) << line;
      o.f.push_back(face);
    } else {
      o.lines.push_back(line);
    }
  }
  return o;
}

}  // namespace

// Frame N's positions exactly, a vertex once however many corners share it,
// the triangles of the shown sub-objects, t counted up from the bottom row.
TEST(ObjExport, OneFrameOfTheShownSubObjects) {
  const mdx_model_ptr m = parts();
  ASSERT_TRUE(m);
  image_t skin;
  skin.create(2, 2, 24);
  export_options_t options;
  options.frame = 6;
  for (const unsigned hidden : {0u, 1u}) {
    std::vector<export_file_t> files;
    export_notes_t notes;
    std::string error;
    ASSERT_TRUE(obj_export({{{m.get(), "parts", &skin, hidden}}}, options, "out", files, notes, &error)) << error;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].name, "out.mtl");
    EXPECT_EQ(files[2].name, "out_parts.png");
    const obj_t o = parse(text(files[0]));
    const size_t vertices = hidden ? 4 : 12, corners = hidden ? 4 : 28, triangles = hidden ? 2 : 14;
    EXPECT_EQ(o.v.size(), vertices);
    EXPECT_EQ(o.vn.size(), vertices);
    EXPECT_EQ(o.vt.size(), corners);
    ASSERT_EQ(o.f.size(), triangles);
    for (const std::vector<int>& face : o.f)
      for (size_t c = 0; c < 9; c += 3) {
        ASSERT_GE(face[c], 1);
        ASSERT_LE(size_t(face[c]), vertices);
        EXPECT_EQ(face[c], face[c + 2]) << "a vertex's own normal";
        // Each position is one of frame 6's.
        bool found = false;
        for (const mdx_vertex_t& v : m->frames[6].verts)
          found = found || (v.pos[0] == o.v[size_t(face[c] - 1)][0] && v.pos[1] == o.v[size_t(face[c] - 1)][1] &&
                            v.pos[2] == o.v[size_t(face[c] - 1)][2]);
        EXPECT_TRUE(found);
      }
    EXPECT_NE(text(files[0]).find("mtllib out.mtl\n"), std::string::npos);
    EXPECT_NE(text(files[0]).find(hidden ? "g parts_object_2\n" : "g parts_object_1\n"), std::string::npos);
    EXPECT_NE(text(files[1]).find("map_Kd out_parts.png\n"), std::string::npos);
  }
  // The square's corner at t = 1 (vertex 10) is OBJ's t = 0.
  std::vector<export_file_t> files;
  export_notes_t notes;
  ASSERT_TRUE(obj_export({{{m.get(), "parts", nullptr, 1}}}, {}, "out", files, notes, nullptr));
  const obj_t o = parse(text(files[0]));
  EXPECT_EQ(o.vt[1], (std::vector<float>{0, 0}));
}

TEST(ObjExport, AFrameTheMainModelLacksIsRefused) {
  const mdx_model_ptr m = parts();
  export_options_t options;
  options.frame = PARTS_FIXTURE_FRAMES;
  std::vector<export_file_t> files;
  export_notes_t notes;
  std::string error;
  EXPECT_FALSE(obj_export({{{m.get(), "parts", nullptr, 0}}}, options, "out", files, notes, &error));
  EXPECT_EQ(error, "frame 7 is out of range: parts has 7 frames");
  EXPECT_TRUE(files.empty());
}
