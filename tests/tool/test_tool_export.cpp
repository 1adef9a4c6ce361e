// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool export, run as a process: the models, skins and characters
// render takes, read without drawing, out as glTF or OBJ; its line, its
// warnings and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/character_fixture.h"
#include "fixtures/mdx_writer.h"
#include "fixtures/parts_fixture.h"
#include "gltf_test_reader.h"
#include "image/tga.h"
#include "testing.h"

using nlohmann::json;

namespace {

std::string tool() { return std::string(ORVANE_TOOL) + " export "; }

// A game folder: models/props/parts.mdx and the skin it names.
std::string game_folder(const std::string& name) {
  const std::string dir = test_temp_dir(name);
  std::filesystem::create_directories(dir + "/models/props");
  EXPECT_TRUE(mdx_fixture_write(dir + "/models/props/parts.mdx", parts_fixture()));
  image_t skin;
  skin.create(4, 2, 24);
  std::fill(skin.pixels.begin(), skin.pixels.end(), uint8_t(200));
  EXPECT_TRUE(tga_write_image((dir + "/models/props/parts.tga").c_str(), &skin));
  return dir;
}

}  // namespace

TEST(ToolExport, LineMistakes) {
  const std::string dir = game_folder("tool-export-line");
  const std::string model = dir + "/models/props/parts.mdx";
  struct {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {model + " out.fbx", 2, "OUT must end in .glb, .gltf or .obj, not 'out.fbx'"},
      {model + " out.glb --frame 3", 2, "--frame goes with an OBJ output: glTF holds every frame"},
      {model + " out.obj --step", 2, "--step and --hitboxes go with a glTF output (.glb or .gltf)"},
      {model + " out.obj --hitboxes", 2, "--step and --hitboxes go with a glTF output (.glb or .gltf)"},
      {model + " out.glb --mode flat", 2, "unknown option '--mode'"},
      {model + " out.glb --skins '001 001 001'", 2, "--skins and --weapon go with --character"},
      {model + " " + dir + "/out.glb --hide-object 3", 1, "parts.mdx' has 2 sub-objects"},
      {dir + "/missing.mdx " + dir + "/out.glb", 1, "cannot read model '" + dir + "/missing.mdx'"},
      {model + " " + dir + "/out.obj --frame 7", 1, "frame 7 is out of range: parts has 7 frames"},
  };
  for (const auto& c : cases) {
    const test_run_t r = test_run(dir, tool() + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.glb"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.obj"));
}

// As render shows it: the skin the model names, found around it, unless
// --skin says otherwise; merged models beside it, hidden sub-objects out.
TEST(ToolExport, TheModelsAndSkinsRenderWouldShow) {
  const std::string dir = game_folder("tool-export-models");
  const std::string model = dir + "/models/props/parts.mdx", out = dir + "/out.glb";
  test_run_t r = test_run(dir, tool() + model + " " + out);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("skin: " + dir + "/models/props/parts.tga"), std::string::npos) << r.err;
  json doc = gltf_read_json_file(out);
  EXPECT_EQ(gltf_scene_node_names(doc), std::vector<std::string>{"parts"});
  EXPECT_EQ(doc["images"].size(), 1u);
  EXPECT_EQ(doc["meshes"][0]["primitives"].size(), 2u);
  EXPECT_EQ(doc["animations"].size(), 3u);

  r = test_run(dir, tool() + model + " " + out + " --skin none --merge " + model + " --hide-object 1 --hitboxes --step");
  ASSERT_EQ(r.status, 0) << r.err;
  doc = gltf_read_json_file(out);
  EXPECT_EQ(gltf_scene_node_names(doc), (std::vector<std::string>{"parts", "parts"}));
  EXPECT_FALSE(doc.contains("images"));
  const json& scene = doc["scenes"][0]["nodes"];
  EXPECT_EQ(doc["meshes"][size_t(doc["nodes"][size_t(scene[0])]["mesh"])]["primitives"].size(), 1u)
      << "object 1 hidden";
  EXPECT_EQ(doc["meshes"][size_t(doc["nodes"][size_t(scene[1])]["mesh"])]["primitives"].size(), 2u)
      << "the merged model shows all of its own";
  EXPECT_EQ(doc["nodes"][0]["children"].size(), 1u) << "the hidden object's box goes with it";
  EXPECT_EQ(doc["animations"][0]["samplers"][0]["interpolation"], "STEP");
}

// A skin that cannot be read leaves its model untextured after a warning;
// the reader's warnings about a model read tolerantly are printed, and what
// was drawn is exported.
TEST(ToolExport, ProblemsItWorksRound) {
  const std::string dir = game_folder("tool-export-problems");
  const std::string model = dir + "/models/props/parts.mdx";
  test_write_file(dir + "/broken.tga", {1, 2, 3});
  test_run_t r = test_run(dir, tool() + model + " " + dir + "/a.glb --skin " + dir + "/broken.tga");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: cannot read skin: " + dir + "/broken.tga: "), std::string::npos) << r.err;
  EXPECT_FALSE(gltf_read_json_file(dir + "/a.glb").contains("images"));

  // Hit boxes said to lie past the file's end are left out with a word.
  mdx_fixture_t fx = parts_fixture();
  std::vector<uint8_t> bytes = mdx_fixture_bytes(fx);
  bytes.resize(bytes.size() - 24);
  test_write_file(dir + "/short.mdx", bytes);
  r = test_run(dir, tool() + dir + "/short.mdx " + dir + "/b.glb --skin none --hitboxes");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + dir + "/short.mdx: hit boxes"), std::string::npos) << r.err;
  EXPECT_EQ(gltf_read_json_file(dir + "/b.glb")["meshes"][0]["primitives"].size(), 2u);
}

// An output that cannot be written leaves no file, not even part of a set.
TEST(ToolExport, NothingIsLeftOfAFailedWrite) {
  const std::string dir = game_folder("tool-export-write");
  const std::string model = dir + "/models/props/parts.mdx";
  test_run_t r = test_run(dir, tool() + model + " " + dir + "/missing/out.glb");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write " + dir + "/missing/out.glb: No such file or directory"), std::string::npos)
      << r.err;
  std::filesystem::create_directory(dir + "/out.bin");
  r = test_run(dir, tool() + model + " " + dir + "/out.gltf");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(dir + "/out.bin: not a regular file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.gltf"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/out_parts.png"));
}

// A character is one scene of its parts, each with the skin of the set.
TEST(ToolExport, ACharacterIsOneSceneOfItsParts) {
  const std::string dir = test_temp_dir("tool-export-character");
  character_fixture_t c;
  c.head_skins = c.body_skins = c.legs_skins = {1, 10};
  c.weapons = {{"w_pistol", 4}};
  ASSERT_TRUE(character_fixture_write_folder(dir, c));
  const std::string body = dir + "/players/thug/body.mdx";
  test_run_t r = test_run(dir, tool() + "--character " + body + " --weapon pistol --skins '010 001 010' " + dir +
                                   "/thug.gltf");
  ASSERT_EQ(r.status, 0) << r.err;
  const json doc = gltf_read_json_file(dir + "/thug.gltf");
  EXPECT_EQ(gltf_scene_node_names(doc), (std::vector<std::string>{"body", "head", "legs", "w_pistol"}));
  EXPECT_EQ(doc["images"].size(), 4u);
  EXPECT_EQ(doc["animations"].size(), 1u) << "amb_stand_01..04";
  for (const char* f : {"thug.bin", "thug_body.png", "thug_head.png", "thug_legs.png", "thug_w_pistol.png"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + f)) << f;

  r = test_run(dir, tool() + "--character " + body + " --weapon rifle " + dir + "/x.glb");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no weapon 'rifle'"), std::string::npos) << r.err;
}
