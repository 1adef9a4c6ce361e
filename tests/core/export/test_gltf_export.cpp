// SPDX-License-Identifier: GPL-3.0-or-later
// glTF out of the models as shown: frame 0 as the base and every other frame
// a morph target, the triangles and texture coordinates the view draws, the
// named animations, sparse targets, hit boxes, skins and the files made.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <map>
#include <string>

#include "export/export_files.h"
#include "export/gltf_export.h"
#include "fixtures/parts_fixture.h"
#include "gltf_test_reader.h"
#include "model/mdx.h"

using nlohmann::json;

namespace {

mdx_model_ptr parts(bool hd = false) {
  std::string error;
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(parts_fixture(hd));
  mdx_model_ptr m = mdx_read_model_from_bytes(bytes.data(), bytes.size(), &error);
  EXPECT_TRUE(m) << error;
  return m;
}

struct exported_t {
  gltf_read_t g;
  export_notes_t notes;
};

exported_t export_glb(const export_scene_t& scene, const export_options_t& options = {}) {
  exported_t out;
  std::vector<export_file_t> files;
  std::string error;
  EXPECT_TRUE(gltf_export(scene, options, export_format_t::glb, "parts", files, out.notes, nullptr, &error)) << error;
  EXPECT_EQ(files.size(), 1u);
  if (!files.empty()) gltf_read_glb(files[0].bytes(), out.g);
  return out;
}

// The vertex whose frame-0 position a corner holds (the fixture's are
// distinct), or -1.
int vertex_at(const mdx_model_t* m, const std::vector<float>& p) {
  for (size_t v = 0; v < m->frames[0].verts.size(); ++v) {
    const float* q = m->frames[0].verts[v].pos;
    if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) return int(v);
  }
  return -1;
}

std::vector<float> view_normal(const mdx_vertex_t& v) { return {v.normal[0], v.normal[2], -v.normal[1]}; }

}  // namespace

// Frame 0 is the base and base + target k is frame k, position for position
// and normal for normal, at full precision (HD models too); the triangles
// are the view's, wound counter-clockwise seen from outside.
TEST(GltfExport, TheFramesAreTheBaseAndItsTargets) {
  for (const bool hd : {false, true}) {
    SCOPED_TRACE(hd ? "HD" : "standard");
    const mdx_model_ptr m = parts(hd);
    ASSERT_TRUE(m);
    const exported_t e = export_glb({{{m.get(), "parts", nullptr, 0}}});
    const json& mesh = e.g.json["meshes"][0];
    ASSERT_EQ(mesh["primitives"].size(), 2u);
    EXPECT_EQ(mesh["extras"]["targetNames"][0], "stand02");
    EXPECT_EQ(mesh["extras"]["targetNames"][5], "pain102");
    const size_t corners[2] = {24, 4}, triangles[2] = {12, 2};
    for (size_t p = 0; p < 2; ++p) {
      SCOPED_TRACE(p);
      const json& prim = mesh["primitives"][p];
      EXPECT_EQ(prim["extras"]["name"], p ? "object 2" : "object 1");
      EXPECT_EQ(prim["mode"], 4);
      const std::vector<float> pos = gltf_accessor(e.g, prim["attributes"]["POSITION"]);
      const std::vector<float> normal = gltf_accessor(e.g, prim["attributes"]["NORMAL"]);
      const std::vector<float> index = gltf_accessor(e.g, prim["indices"]);
      ASSERT_EQ(pos.size(), 3 * corners[p]);
      ASSERT_EQ(index.size(), 3 * triangles[p]);
      ASSERT_EQ(prim["targets"].size(), size_t(PARTS_FIXTURE_FRAMES - 1));
      std::vector<int> vertex;
      for (size_t c = 0; c < corners[p]; ++c) {
        vertex.push_back(vertex_at(m.get(), gltf_element(pos, 3, c)));
        ASSERT_GE(vertex.back(), 0) << "corner " << c << " is no vertex of frame 0";
        for (int a = 0; a < 3; ++a)
          EXPECT_NEAR(normal[3 * c + a], view_normal(m->frames[0].verts[size_t(vertex[c])])[a], 1e-4f);
      }
      for (int k = 1; k < PARTS_FIXTURE_FRAMES; ++k) {
        const json& target = prim["targets"][size_t(k - 1)];
        const std::vector<float> dp = gltf_accessor(e.g, target["POSITION"]);
        const std::vector<float> dn = gltf_accessor(e.g, target["NORMAL"]);
        for (size_t c = 0; c < corners[p]; ++c) {
          const mdx_vertex_t& v = m->frames[size_t(k)].verts[size_t(vertex[c])];
          for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(pos[3 * c + a] + dp[3 * c + a], v.pos[a]) << "frame " << k << " corner " << c;
            EXPECT_NEAR(normal[3 * c + a] + dn[3 * c + a], view_normal(v)[a], 1e-4f);
          }
        }
      }
      // Outward: each triangle's counter-clockwise normal agrees with its
      // corners' normals.
      for (size_t t = 0; t < index.size(); t += 3) {
        const std::vector<float> a = gltf_element(pos, 3, size_t(index[t])), b = gltf_element(pos, 3, size_t(index[t + 1])),
                                 c = gltf_element(pos, 3, size_t(index[t + 2]));
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        float along = 0;
        for (size_t k = t; k < t + 3; ++k)
          for (int x = 0; x < 3; ++x) along += cross[x] * normal[3 * size_t(index[k]) + size_t(x)];
        EXPECT_GT(along, 0) << "triangle " << t / 3 << " faces inward";
      }
    }
  }
}

// Texture coordinates are the command list's own, t counting down from the
// picture's top row as the view's texture does.
TEST(GltfExport, TextureCoordinatesAreTheDrawnOnes) {
  const mdx_model_ptr m = parts();
  const exported_t e = export_glb({{{m.get(), "parts", nullptr, 0}}});
  const json& prim = e.g.json["meshes"][0]["primitives"][1];
  const std::vector<float> pos = gltf_accessor(e.g, prim["attributes"]["POSITION"]);
  const std::vector<float> st = gltf_accessor(e.g, prim["attributes"]["TEXCOORD_0"]);
  // The square's strip: vertex 8 at (0, 0), 10 at (0, 1), 9 at (1, 0), 11 at (1, 1).
  const std::map<int, std::pair<float, float>> drawn = {{8, {0, 0}}, {10, {0, 1}}, {9, {1, 0}}, {11, {1, 1}}};
  ASSERT_EQ(st.size(), 8u);
  for (size_t c = 0; c < 4; ++c) {
    const int v = vertex_at(m.get(), gltf_element(pos, 3, c));
    ASSERT_TRUE(drawn.count(v)) << v;
    EXPECT_EQ(st[2 * c], drawn.at(v).first);
    EXPECT_EQ(st[2 * c + 1], drawn.at(v).second);
  }
}

// Each named animation plays its frames at 10 a second and blends its last
// frame back into its first, as the view loops it; --step holds each frame.
TEST(GltfExport, AnimationsAreTheNamedFrameRuns) {
  const mdx_model_ptr m = parts();
  for (const bool step : {false, true}) {
    export_options_t options;
    options.step = step;
    const exported_t e = export_glb({{{m.get(), "parts", nullptr, 0}}}, options);
    const json& animations = e.g.json["animations"];
    ASSERT_EQ(animations.size(), 3u);
    struct expected_t {
      const char* name;
      std::vector<int> frames;  // the frame each key shows
    };
    const expected_t expected[] = {{"stand", {0, 1, 0}}, {"run", {2, 3, 4, 2}}, {"pain1", {5, 6, 5}}};
    for (size_t a = 0; a < 3; ++a) {
      SCOPED_TRACE(expected[a].name);
      const json& anim = animations[a];
      EXPECT_EQ(anim["name"], expected[a].name);
      ASSERT_EQ(anim["channels"].size(), 1u);
      EXPECT_EQ(anim["channels"][0]["target"]["path"], "weights");
      const json& sampler = anim["samplers"][size_t(anim["channels"][0]["sampler"])];
      EXPECT_EQ(sampler["interpolation"], step ? "STEP" : "LINEAR");
      const std::vector<float> times = gltf_accessor(e.g, sampler["input"]);
      const std::vector<float> weights = gltf_accessor(e.g, sampler["output"]);
      const size_t keys = expected[a].frames.size(), targets = PARTS_FIXTURE_FRAMES - 1;
      ASSERT_EQ(times.size(), keys);
      ASSERT_EQ(weights.size(), keys * targets);
      for (size_t i = 0; i < keys; ++i) {
        EXPECT_FLOAT_EQ(times[i], float(i) / 10);
        for (size_t t = 0; t < targets; ++t)
          EXPECT_EQ(weights[i * targets + t], int(t) + 1 == expected[a].frames[i] ? 1.0f : 0.0f) << "key " << i;
      }
    }
  }
}

// Frames that move few corners keep only those (a sparse accessor); a frame
// that moves none holds next to nothing: its first offset, 0. One that moves
// few corners from the last frame written whole keeps only those, over that
// frame's bytes.
TEST(GltfExport, TargetsKeepOnlyTheCornersThatMove) {
  const mdx_model_ptr m = parts();
  const exported_t e = export_glb({{{m.get(), "parts", nullptr, 0}}});
  const json& cube = e.g.json["meshes"][0]["primitives"][0]["targets"];
  const json& accessors = e.g.json["accessors"];
  // stand02 and the run frames leave the cube as it is.
  for (int k : {1, 2, 3, 4}) {
    const json& a = accessors[size_t(cube[size_t(k - 1)]["POSITION"])];
    EXPECT_FALSE(a.contains("bufferView")) << k;
    EXPECT_EQ(a["sparse"]["count"], 1) << k;
  }
  // The pain frames move vertex 7, three corners of the cube's faces.
  for (int k : {5, 6}) {
    const json& a = accessors[size_t(cube[size_t(k - 1)]["POSITION"])];
    EXPECT_FALSE(a.contains("bufferView")) << k;
    ASSERT_TRUE(a.contains("sparse")) << k;
    EXPECT_EQ(a["sparse"]["count"], 3) << k;
  }
  // The square moves whole in run2: written whole. In run3 only its right
  // side moves on: two corners over run2's bytes.
  const json& square = e.g.json["meshes"][0]["primitives"][1]["targets"];
  const json& run2 = accessors[size_t(square[2]["POSITION"])];
  const json& run3 = accessors[size_t(square[3]["POSITION"])];
  EXPECT_TRUE(run2.contains("bufferView") && !run2.contains("sparse"));
  EXPECT_EQ(run3["bufferView"], run2["bufferView"]);
  EXPECT_EQ(run3["byteOffset"], run2["byteOffset"]);
  EXPECT_EQ(run3["sparse"]["count"], 2);
  EXPECT_EQ(e.g.json["buffers"].size(), 1u);
}

// Hit boxes, when asked for, are nodes under their model's: the unit box's
// edges moved onto the box (view axes) and following it through every
// animation; a hidden sub-object takes its box with it.
TEST(GltfExport, HitBoxesAreNodesThatFollowTheFrames) {
  const mdx_model_ptr m = parts();
  export_options_t options;
  options.hitBoxes = true;
  for (const unsigned hidden : {0u, 1u}) {
    SCOPED_TRACE(hidden);
    const exported_t e = export_glb({{{m.get(), "parts", nullptr, hidden}}}, options);
    const json& nodes = e.g.json["nodes"];
    const json& model = nodes[0];
    EXPECT_EQ(model["name"], "parts");
    ASSERT_EQ(model["children"].size(), hidden ? 1u : 2u);
    const json& prims = e.g.json["meshes"][0]["primitives"];
    ASSERT_EQ(prims.size(), hidden ? 1u : 2u);
    EXPECT_EQ(prims[0]["extras"]["name"], hidden ? "object 2" : "object 1");
    for (size_t i = 0; i < model["children"].size(); ++i) {
      const int object = hidden ? 1 : int(i);
      const int n = model["children"][i];
      const json& box = nodes[size_t(n)];
      EXPECT_EQ(box["name"], "parts hit box " + std::to_string(object + 1));
      const json& mesh = e.g.json["meshes"][size_t(box["mesh"])];
      EXPECT_EQ(mesh["primitives"][0]["mode"], 1) << "edges";
      const json& material = e.g.json["materials"][size_t(mesh["primitives"][0]["material"])];
      EXPECT_EQ(material["pbrMetallicRoughness"]["baseColorFactor"][3], 0.0) << "hidden in pictures";
      const mdx_box_t view = mdx_box_view(*mdx_hit_box(m.get(), object, 0));
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(float(box["translation"][size_t(a)]), view.min[a]);
        EXPECT_EQ(float(box["scale"][size_t(a)]), view.max[a] - view.min[a]);
      }
      // In "run", key 1 shows frame 3.
      const json& run = e.g.json["animations"][1];
      for (const json& ch : run["channels"]) {
        if (ch["target"]["node"] != n || ch["target"]["path"] != "translation") continue;
        const std::vector<float> t = gltf_accessor(e.g, run["samplers"][size_t(ch["sampler"])]["output"]);
        const mdx_box_t at3 = mdx_box_view(*mdx_hit_box(m.get(), object, 3));
        ASSERT_EQ(t.size(), 12u);
        for (int a = 0; a < 3; ++a) EXPECT_EQ(t[3 + size_t(a)], at3.min[a]);
      }
    }
  }
  // Not asked for: no boxes.
  EXPECT_FALSE(export_glb({{{m.get(), "parts", nullptr, 0}}}).g.json["nodes"][0].contains("children"));
}

// Every model plays the main model's frame numbers; one without the frame
// vanishes for it, as the view leaves it out.
TEST(GltfExport, MergedModelsFollowTheMainFrames) {
  const mdx_model_ptr main = parts();
  mdx_fixture_t short_fx = parts_fixture();
  short_fx.frames.resize(3);
  short_fx.boxes.clear();
  short_fx.num_sub_objects = 0;
  const std::vector<uint8_t> bytes = mdx_fixture_bytes(short_fx);
  const mdx_model_ptr merged = mdx_read_model_from_bytes(bytes.data(), bytes.size());
  ASSERT_TRUE(merged);
  const exported_t e = export_glb({{{main.get(), "body", nullptr, 0}, {merged.get(), "weapon", nullptr, 0}}});
  EXPECT_EQ(e.g.json["scenes"][0]["nodes"].size(), 2u);
  EXPECT_EQ(e.g.json["nodes"][1]["name"], "weapon");
  // "run" shows frames 2, 3, 4, 2: the weapon has frames 0..2, so it is
  // shown from key 0 only while its next key's frame exists too.
  const json& run = e.g.json["animations"][1];
  bool scaled = false;
  for (const json& ch : run["channels"]) {
    if (ch["target"]["node"] != 1) continue;
    const json& sampler = run["samplers"][size_t(ch["sampler"])];
    if (ch["target"]["path"] == "weights") {
      EXPECT_EQ(gltf_accessor(e.g, sampler["output"]).size(), 4u * 2u) << "the weapon's own two targets";
      continue;
    }
    ASSERT_EQ(ch["target"]["path"], "scale");
    EXPECT_EQ(sampler["interpolation"], "STEP");
    const std::vector<float> s = gltf_accessor(e.g, sampler["output"]);
    ASSERT_EQ(s.size(), 12u);
    EXPECT_EQ(s[0], 0.0f) << "frame 2 blends into frame 3, which the weapon lacks";
    EXPECT_EQ(s[3], 0.0f);
    EXPECT_EQ(s[9], 0.0f);
    scaled = true;
  }
  EXPECT_TRUE(scaled);
  // "stand" (frames 0, 1) shows it throughout: no scale channel.
  for (const json& ch : e.g.json["animations"][0]["channels"]) EXPECT_NE(ch["target"]["path"], "scale");
}

namespace {

// A 3 x 2 picture, red on blue with one green pixel, as a skin.
image_t small_skin() {
  image_t skin;
  skin.create(3, 2, 24);
  for (size_t i = 0; i < skin.pixels.size(); i += 3) skin.pixels[i] = 0, skin.pixels[i + 1] = 0, skin.pixels[i + 2] = 255;
  skin.pixels[0] = 255, skin.pixels[2] = 0;
  skin.pixels[3 * 4 + 1] = 255;
  return skin;
}

std::vector<uint8_t> decode_png(const uint8_t* data, size_t size, int* w, int* h) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> out;
  if (!png_image_begin_read_from_memory(&png, data, size)) return out;
  png.format = PNG_FORMAT_RGB;
  out.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.data(), 0, nullptr)) out.clear();
  *w = int(png.width), *h = int(png.height);
  return out;
}

}  // namespace

// The skin on show rides in the GLB as PNG, the base colour of a plain
// material; a model without one gets the same material untextured.
TEST(GltfExport, TheSkinIsThePlainMaterialsColour) {
  const mdx_model_ptr m = parts();
  const image_t skin = small_skin();
  const exported_t e = export_glb({{{m.get(), "body", &skin, 0}, {m.get(), "bare", nullptr, 0}}});
  const json& materials = e.g.json["materials"];
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[0]["pbrMetallicRoughness"]["metallicFactor"], 0.0);
  EXPECT_FALSE(materials[1]["pbrMetallicRoughness"].contains("baseColorTexture"));
  const int texture = materials[0]["pbrMetallicRoughness"]["baseColorTexture"]["index"];
  const json& image = e.g.json["images"][size_t(e.g.json["textures"][size_t(texture)]["source"])];
  EXPECT_EQ(image["mimeType"], "image/png");
  const json& view = e.g.json["bufferViews"][size_t(image["bufferView"])];
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels =
      decode_png(e.g.bin.data() + size_t(view["byteOffset"]), size_t(view["byteLength"]), &w, &h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(pixels, skin.pixels);
}

// As .gltf: the JSON names its buffer and its pictures, files beside it
// named after the output; the buffer holds exactly what the JSON says.
TEST(GltfExport, GltfTextNamesTheFilesBesideIt) {
  const mdx_model_ptr m = parts();
  const image_t skin = small_skin();
  const export_scene_t scene{{{m.get(), "body", &skin, 0}, {m.get(), "w pistol", &skin, 0}}};
  std::vector<export_file_t> files;
  export_notes_t notes;
  std::string error;
  ASSERT_TRUE(gltf_export(scene, {}, export_format_t::gltf, "my model", files, notes, nullptr, &error)) << error;
  ASSERT_EQ(files.size(), 3u) << "one picture for the skin both wear";
  EXPECT_EQ(files[0].name, "my model.gltf");
  EXPECT_EQ(files[1].name, "my_model.bin");
  EXPECT_EQ(files[2].name, "my_model_body.png");
  const std::vector<uint8_t> text = files[0].bytes();
  const json doc = json::parse(text.begin(), text.end());
  EXPECT_EQ(doc["buffers"][0]["uri"], "my_model.bin");
  EXPECT_EQ(doc["buffers"][0]["byteLength"], files[1].size());
  EXPECT_EQ(doc["images"].size(), 1u);
  EXPECT_EQ(doc["images"][0]["uri"], "my_model_body.png");
}

// Values that are no numbers go out as 0 with a word; a progress that asks
// to stop stops with nothing to say; frames past the limit are refused.
TEST(GltfExport, BadValuesCancelAndTheLimit) {
  mdx_model_ptr m = parts();
  m->frames[2].verts[3].pos[1] = NAN;
  m->frames[0].verts[9].normal[0] = INFINITY;
  exported_t e = export_glb({{{m.get(), "parts", nullptr, 0}}});
  ASSERT_FALSE(e.notes.empty());
  EXPECT_NE(e.notes.back().find("values that are not numbers were written as 0"), std::string::npos);
  EXPECT_EQ(e.g.json.dump().find("null"), std::string::npos) << "no NaN in the bounds";

  std::vector<export_file_t> files;
  export_notes_t notes;
  std::string error = "untouched";
  int calls = 0;
  const export_progress_t stop = [&](int done, int total) {
    EXPECT_EQ(total, PARTS_FIXTURE_FRAMES);
    EXPECT_EQ(done, ++calls);
    return done < 3;
  };
  EXPECT_FALSE(gltf_export({{{m.get(), "parts", nullptr, 0}}}, {}, export_format_t::glb, "p", files, notes, stop, &error));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(error, "");

  export_options_t small;
  small.maxBytes = 1024;
  EXPECT_FALSE(gltf_export({{{m.get(), "parts", nullptr, 0}}}, small, export_format_t::glb, "p", files, notes, nullptr,
                           &error));
  EXPECT_EQ(error, "its frames would take 4032 bytes, more than the 1024 an export may hold");
}
