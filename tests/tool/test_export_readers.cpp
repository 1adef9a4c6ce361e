// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool export's files read by readers that are not ours: the Khronos
// glTF validator finds no fault, assimp counts what was written, Blender
// makes a shape key of every frame and an action of every animation with
// the base at frame 0, and assimp reads an OBJ back whole. The files: the
// demo model and character, an HD part, a part of two sub-objects with hit
// boxes, and a real MD2 that nobody here wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "fixtures/parts_fixture.h"
#include "gltf_test_reader.h"
#include "model/md2_read.h"
#include "testing.h"

using nlohmann::json;

namespace {

const std::string DEMO = ORVANE_DEMO_DIR;

struct exported_t {
  std::string name;
  std::string model;  // the main model, whose frames the file holds
  std::string file;   // the export
};

// Every export, made once for all the readers.
class ExportReaders : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = test_temp_dir("export-readers");
    const std::string hd = dir_ + "/hd.mdx", parts = dir_ + "/parts.mdx";
    ASSERT_TRUE(mdx_fixture_write(hd, parts_fixture(true)));
    ASSERT_TRUE(mdx_fixture_write(parts, parts_fixture()));
    struct {
      std::string name, model, args;
    } jobs[] = {
        {"demo model", DEMO + "/demo.mdx", DEMO + "/demo.mdx --skin " + DEMO + "/demo.tga"},
        {"demo character", DEMO + "/players/demo/body.mdx",
         "--character " + DEMO + "/players/demo/body.mdx --weapon pistol"},
        {"HD part", hd, hd + " --skin none"},
        {"part with hit boxes", parts, parts + " --skin none --hitboxes"},
    };
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& j : jobs) all.push_back({j.name, j.model + "\n" + j.args});
    const std::string irrlicht = test_data_dir("libirrlicht-doc");
    if (!irrlicht.empty()) {
      const std::string sydney = ORVANE_TESTDATA_DIR "/irrlicht/sydney.md2";
      all.push_back({"real MD2", sydney + "\n" + sydney});
    }
    for (const auto& [name, job] : all) {
      const std::string model = job.substr(0, job.find('\n')), args = job.substr(job.find('\n') + 1);
      // The character goes out as .gltf, so its files beside it are read too.
      const std::string out = dir_ + "/" + std::to_string(files_.size()) + (name == "demo character" ? ".gltf" : ".glb");
      const test_run_t r = test_run(dir_, std::string(ORVANE_TOOL) + " export " + args + " " + out);
      ASSERT_EQ(r.status, 0) << name << ": " << r.err;
      files_.push_back({name, model, out});
    }
  }

  static std::string dir_;
  static std::vector<exported_t> files_;
};
std::string ExportReaders::dir_;
std::vector<exported_t> ExportReaders::files_;

bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The figure after "Name:" in assimp's info.
long figure(const std::string& info, const std::string& name) {
  const size_t at = info.find("\n" + name + ":");
  return at == std::string::npos ? -1 : std::strtol(info.c_str() + at + name.size() + 2, nullptr, 10);
}

using position = std::array<float, 3>;

// Frame k of a model in the file's axes, where Blender puts them too.
std::set<position> file_positions(const mdx_model_t& m, size_t k) {
  std::set<position> out;
  for (const mdx_vertex_t& v : m.frames[k].verts) out.insert({v.pos[0], -v.pos[2], v.pos[1]});
  return out;
}

// Whether `p` is one of `in` within the precision of a float a reader may
// round differently (assimp's OBJ reader is one unit in the last place off
// at times).
bool among(const position& p, const std::set<position>& in) {
  for (const position& q : in) {
    bool near = true;
    for (int a = 0; a < 3; ++a) near = near && std::fabs(p[a] - q[a]) <= 1e-6f * std::max(1.0f, std::fabs(q[a]));
    if (near) return true;
  }
  return false;
}

std::vector<std::string> lines_of_text(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> lines_of(const std::string& path) {
  const std::vector<uint8_t> bytes = test_read_file(path);
  return lines_of_text(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

TEST_F(ExportReaders, TheKhronosValidatorFindsNoFault) {
  const std::string modules = ORVANE_TESTDATA_DIR "/gltf-validator/node_modules";
  if (!have("node") || !std::filesystem::exists(modules + "/gltf-validator"))
    GTEST_SKIP() << "the glTF validator is not installed: tools/fetch-test-data.sh installs it with npm";
  std::string command = "NODE_PATH='" + modules + "' node '" ORVANE_SOURCE_DIR "/tests/tool/gltf-validator/validate.js'";
  for (const exported_t& e : files_) command += " '" + e.file + "'";
  const test_run_t r = test_run(dir_, command);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> reports = lines_of_text(r.out);
  ASSERT_EQ(reports.size(), files_.size()) << r.out;
  for (size_t i = 0; i < files_.size(); ++i) {
    const json report = json::parse(reports[i]);
    EXPECT_EQ(report["errors"], 0) << files_[i].name << ": " << report["faults"].dump(1);
    EXPECT_EQ(report["warnings"], 0) << files_[i].name << ": " << report["faults"].dump(1);
  }
}

// assimp makes a mesh of each primitive (unless told to join them): the
// counts it reports are the file's own.
TEST_F(ExportReaders, AssimpCountsMeshesVerticesAndAnimations) {
  if (!have("assimp")) GTEST_SKIP() << "assimp is not installed (tools/setup.sh installs assimp-utils)";
  for (const exported_t& e : files_) {
    const json doc = gltf_read_json_file(e.file);
    long meshes = 0, vertices = 0, faces = 0;
    for (const json& mesh : doc["meshes"])
      for (const json& p : mesh["primitives"]) {
        ++meshes;
        vertices += long(doc["accessors"][size_t(p["attributes"]["POSITION"])]["count"]);
        faces += long(doc["accessors"][size_t(p["indices"])]["count"]) / (p["mode"] == 1 ? 2 : 3);
      }
    // --raw: no joining of meshes, no other processing.
    const test_run_t r = test_run(dir_, "assimp info '" + e.file + "' --raw");
    ASSERT_EQ(r.status, 0) << e.name << ": " << r.err;
    EXPECT_EQ(figure(r.out, "Meshes"), meshes) << e.name;
    EXPECT_EQ(figure(r.out, "Vertices"), vertices) << e.name;
    EXPECT_EQ(figure(r.out, "Faces"), faces) << e.name;
    EXPECT_EQ(figure(r.out, "Animations"), long(doc.value("animations", json::array()).size())) << e.name;
  }
}

// Blender: the main model a mesh with a shape key for each of its frames
// (the base "Basis" and one a target, named after the frames), an action
// for each animation, and the base and the last key at frames 0 and N - 1.
TEST_F(ExportReaders, BlenderMakesAShapeKeyOfEveryFrame) {
  if (!have("blender")) GTEST_SKIP() << "Blender is not installed (tools/setup.sh installs it)";
  std::string command = "blender -b --factory-startup --python '" ORVANE_SOURCE_DIR "/tests/tool/blender_check.py' --";
  for (const exported_t& e : files_) command += " '" + e.file + "'";
  const test_run_t r = test_run(dir_, command);
  ASSERT_EQ(r.status, 0) << r.err;
  size_t checked = 0;
  for (const std::string& line : lines_of_text(r.out)) {
    if (line.rfind("BLENDER-CHECK ", 0) != 0) continue;
    const exported_t& e = files_.at(checked++);
    SCOPED_TRACE(e.name);
    const json report = json::parse(line.substr(14));
    std::string error;
    const mdx_model_ptr m = model_read_file(e.model.c_str(), &error);
    ASSERT_TRUE(m) << error;
    const std::string name = std::filesystem::path(e.model).stem().string();
    const json* object = nullptr;
    // at() rather than [] throughout: a key missing from Blender's report
    // fails the test instead of reading past the document.
    for (const json& o : report.at("objects"))
      if (o.at("name") == name) object = &o;
    ASSERT_TRUE(object) << report.dump().substr(0, 400);
    const json& keys = object->at("shape_keys");
    ASSERT_EQ(keys.size(), m->frames.size());
    if (keys.size() > 1) EXPECT_EQ(keys.at(1), m->frames[1].name);
    const json& action_names = report.at("actions");
    std::set<std::string> actions(action_names.begin(), action_names.end());
    for (const json& a : gltf_read_json_file(e.file).value("animations", json::array()))
      EXPECT_TRUE(actions.count(std::string(a.at("name")) + "_" + name)) << a.at("name");
    for (const auto& [key, frame] : {std::pair<const char*, size_t>{"base", 0}, {"last", m->frames.size() - 1}}) {
      // Corners that share a vertex give Blender several of one position.
      const std::set<position> frame_positions = file_positions(*m, frame);
      const json& positions = object->at(key);
      ASSERT_FALSE(positions.empty());
      for (const json& p : positions)
        EXPECT_TRUE(among(position{p.at(0), p.at(1), p.at(2)}, frame_positions)) << key << " " << p.dump();
    }
  }
  EXPECT_EQ(checked, files_.size()) << r.err;
}

// OBJ for tools that take one frame: assimp reads back as many triangles
// and the frame's positions.
TEST_F(ExportReaders, AssimpReadsAnObjFrameBack) {
  if (!have("assimp")) GTEST_SKIP() << "assimp is not installed (tools/setup.sh installs assimp-utils)";
  for (const exported_t& e : files_) {
    if (e.name == "demo character") continue;
    SCOPED_TRACE(e.name);
    std::string error;
    const mdx_model_ptr m = model_read_file(e.model.c_str(), &error);
    ASSERT_TRUE(m) << error;
    const size_t frame = m->frames.size() - 1;
    const std::string obj = dir_ + "/frame.obj", back = dir_ + "/back.obj";
    test_run_t r = test_run(dir_, std::string(ORVANE_TOOL) + " export '" + e.model + "' " + obj + " --skin none --frame " +
                                      std::to_string(frame));
    ASSERT_EQ(r.status, 0) << r.err;
    // The triangles and positions written.
    size_t triangles = 0;
    std::set<position> written;
    for (const std::string& line : lines_of(obj)) {
      position p;
      triangles += line.rfind("f ", 0) == 0;
      if (std::sscanf(line.c_str(), "v %f %f %f", &p[0], &p[1], &p[2]) == 3) written.insert(p);
    }
    std::set<position> drawn;
    for (const mdx_vertex_t& v : m->frames[frame].verts) drawn.insert({v.pos[0], v.pos[1], v.pos[2]});
    EXPECT_TRUE(std::includes(drawn.begin(), drawn.end(), written.begin(), written.end()));

    r = test_run(dir_, "assimp info " + obj);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(figure(r.out, "Faces"), long(triangles));
    r = test_run(dir_, "assimp export " + obj + " " + back);
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<position> read;
    for (const std::string& line : lines_of(back)) {
      position p;
      if (std::sscanf(line.c_str(), "v %f %f %f", &p[0], &p[1], &p[2]) == 3) read.insert(p);
    }
    EXPECT_EQ(read.size(), written.size());
    for (const position& p : read) EXPECT_TRUE(among(p, written)) << p[0] << ", " << p[1] << ", " << p[2];
  }
}
