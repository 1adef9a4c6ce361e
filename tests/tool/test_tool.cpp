// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool run as a process: its output, its messages and its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/tga_fixture.h"
#include "image/tga.h"
#include "io/byte_reader.h"
#include "model/mdx.h"
#include "testing.h"

namespace {

using json = nlohmann::json;

using run_result = test_run_t;

// Runs the tool (standard output into stdout_path instead, when given).
run_result run_tool(const std::vector<std::string>& args, const std::string& stdout_path = "") {
  test_command_t command{{ORVANE_TOOL}};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.stdout_path = stdout_path;
  return test_run(command);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string demo_dir = ORVANE_DEMO_DIR;

bool parse_json(const std::string& text, json& out) {
  out = json::parse(text, nullptr, false);
  return !out.is_discarded();
}

// The JSON output gives each byte of a raw name as the code point of the
// same number, which the parser hands back in UTF-8.
std::string utf8_of_bytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A small model whose frames give the animations listed by name.
std::vector<uint8_t> model_with_frames(const std::vector<std::string>& names) {
  mdx_fixture_t m;
  m.skins = {"models/x/skin.tga"};
  m.num_verts = 3;
  mdx_fixture_cmd fan;
  fan.fan = true;
  fan.corners = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}};
  m.cmds = {fan};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  for (const auto& n : names) m.frames.push_back(mdx_fixture_frame_from_points(n, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  return mdx_fixture_bytes(m);
}

}  // namespace

// ------------------------------------------------------------------ info
TEST(ToolInfo, DemoModelShowsTheModelInfoFiguresAndItsAnimations) {
  const mdx_model_ptr model = mdx_read_model((demo_dir + "/demo.mdx").c_str());
  ASSERT_NE(model, nullptr);
  const mdx_header_t h = model->header;

  run_result r = run_tool({"info", demo_dir + "/demo.mdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::ostringstream want;
  // The demo's skin lies in its archive, not in the folders around the model.
  want << "Skins: " << h.num_skins << "\n  models/demo/orvane.tga: not found\nVertices: " << h.num_verts << "\nTriangles: " << h.num_tris
       << "\nGlCommands: " << h.num_glcmds << "\nFrames: " << h.num_frames << "\n"
       << "Animations: 4\n  stand 0 9\n  run 10 15\n  pain1 16 19\n  jump 20 23\n"
       // One object drawing every triangle, none of Kingpin's own sections.
       << "HD: no\nSub-objects: 1\n  1: " << h.num_tris << " triangles\nHit boxes: none\n"
       << "SFX defines: 0 (0 bytes)\nSFX entries: 0 (0 bytes)\nVertex info: none\nWarnings: 0\n";
  EXPECT_EQ(r.out, want.str());
}

TEST(ToolInfo, JsonCarriesTheSameFigures) {
  const mdx_model_ptr model = mdx_read_model((demo_dir + "/demo.mdx").c_str());
  ASSERT_NE(model, nullptr);
  const mdx_header_t h = model->header;

  run_result r = run_tool({"info", "--json", demo_dir + "/demo.mdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  json o;
  ASSERT_TRUE(parse_json(r.out, o)) << r.out;
  // The five figures, the skins' files and the animations, where the GL
  // commands come from, then the Kingpin sections (hd, sub_objects,
  // other_object_triangles, hit_boxes, sfx_defines, sfx_entries,
  // vertex_info) and the warnings.
  EXPECT_EQ(o.size(), 7u + 1u + 8u);
  EXPECT_EQ(o.at("glcommands_from").get<std::string>(), "file");
  EXPECT_EQ(o.at("skins").get<long>(), h.num_skins);
  EXPECT_EQ(o.at("vertices").get<long>(), h.num_verts);
  EXPECT_EQ(o.at("triangles").get<long>(), h.num_tris);
  EXPECT_EQ(o.at("glcommands").get<long>(), h.num_glcmds);
  EXPECT_EQ(o.at("frames").get<long>(), h.num_frames);
  const json& anims = o.at("animations");
  const struct {
    const char* name;
    long first, last;
  } want[] = {{"stand", 0, 9}, {"run", 10, 15}, {"pain1", 16, 19}, {"jump", 20, 23}};
  ASSERT_EQ(anims.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(anims[i].at("name").get<std::string>(), want[i].name);
    EXPECT_EQ(anims[i].at("first").get<long>(), want[i].first);
    EXPECT_EQ(anims[i].at("last").get<long>(), want[i].last);
  }
}

// Frame names are raw bytes from the file: quotes, backslashes, control
// characters and bytes above 0x7F must neither break the JSON nor split a
// line of the text output, and the JSON must give every byte back.
TEST(ToolInfo, RawByteNamesAreEscaped) {
  const std::vector<std::string> bases = {"a\"b", "c\\d", "e\nf", "\x01x", "caf\xE9", "\x7F"};
  std::vector<std::string> frames;
  for (const auto& b : bases) frames.push_back(b + "1");
  const std::string dir = test_temp_dir("tool-names");
  test_write_file(dir + "/names.mdx", model_with_frames(frames));

  run_result r = run_tool({"info", "--json", dir + "/names.mdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  json j;
  ASSERT_TRUE(parse_json(r.out, j)) << r.out;
  const json& anims = j.at("animations");
  ASSERT_EQ(anims.size(), bases.size());
  for (size_t i = 0; i < bases.size(); ++i)
    EXPECT_EQ(anims[i].at("name").get<std::string>(), utf8_of_bytes(bases[i])) << i;
  EXPECT_EQ(std::count_if(r.out.begin(), r.out.end(), [](char c) { return uint8_t(c) >= 0x80; }), 0);

  r = run_tool({"info", dir + "/names.mdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  // Then the skin's line and the 8 lines of the Kingpin sections.
  ASSERT_EQ(lines.size(), 7u + bases.size() + 8u);
  EXPECT_EQ(lines[1], "  models/x/skin.tga: not found");
  EXPECT_EQ(lines[7], "  a\"b 0 0");
  EXPECT_EQ(lines[8], "  c\\x5Cd 1 1");
  EXPECT_EQ(lines[9], "  e\\x0Af 2 2");
  EXPECT_EQ(lines[10], "  \\x01x 3 3");
  EXPECT_EQ(lines[11], "  caf\\xE9 4 4");
  EXPECT_EQ(lines[12], "  \\x7F 5 5");
}

TEST(ToolInfo, ModelWithoutFramesListsNoAnimations) {
  const std::string dir = test_temp_dir("tool-noframes");
  test_write_file(dir + "/empty.mdx", model_with_frames({}));
  run_result r = run_tool({"info", "--json", dir + "/empty.mdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  json j;
  ASSERT_TRUE(parse_json(r.out, j)) << r.out;
  EXPECT_EQ(j.at("frames").get<long>(), 0);
  EXPECT_TRUE(j.at("animations").empty());
}

// Everything Kingpin stores beyond MD2: two sub-objects, their hit boxes,
// SFX tables, vertex info as bit masks, HD frames, and a triangle naming a
// missing vertex.
namespace {
std::vector<uint8_t> kingpin_model() {
  mdx_fixture_t m;
  const std::vector<std::array<float, 3>> points = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0},
                                                    {0, 0, 8}, {8, 0, 8}, {8, 8, 8}, {0, 8, 8}};
  m.hd = true;
  for (const char* name : {"a01", "a02"}) m.frames.push_back(mdx_fixture_hd_frame_from_points(name, points));
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 3}, {1, 1, 2}}, 0},
            {true, {{0, 0, 4}, {1, 0, 5}, {1, 1, 6}, {0, 1, 7}}, 1},
            {false, {{0, 0, 4}, {1, 0, 5}, {1, 1, 6}}, 1}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  m.tris.push_back({0, 1, 9});
  m.num_sub_objects = 2;
  m.boxes = {{0, 0, 0, 8, 8, 4}, {0, 0, 1, 8, 8, 5}, {0, 0, 4, 8, 8, 8.5f}, {0, 0, 5, 8, 8, 9}};
  m.vertex_info = {1, 1, 1, 1, 2, 2, 2, 2};
  m.num_sfx_defines = 2;
  m.sfx_defines = std::vector<uint8_t>(40, 1);
  m.num_sfx_entries = 1;
  m.sfx_entries = std::vector<uint8_t>(12, 2);
  return mdx_fixture_bytes(m);
}
}  // namespace

TEST(ToolInfo, KingpinSectionsInText) {
  const std::string dir = test_temp_dir("tool-kingpin");
  test_write_file(dir + "/lamp.mdx", kingpin_model());
  run_result r = run_tool({"info", dir + "/lamp.mdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Skins: 0\nVertices: 8\nTriangles: 6\nGlCommands: 40\nFrames: 2\nAnimations: 1\n  a 0 1\n"
            "HD: yes\n"
            "Sub-objects: 2\n  1: 2 triangles\n  2: 3 triangles\n"
            "Hit boxes: 2 sub-objects x 2 frames; frame 0:\n  1: min 0 0 0 max 8 8 4\n  2: min 0 0 4 max 8 8 8.5\n"
            "SFX defines: 2 (40 bytes)\nSFX entries: 1 (12 bytes)\n"
            "Vertex info: bit masks, 2 distinct: 1 (4 vertices), 2 (4 vertices)\n"
            "Warnings: 1\n  1 triangle names a missing vertex and was left out\n");
}

TEST(ToolInfo, KingpinSectionsInJsonWithEveryFramesBoxes) {
  const std::string dir = test_temp_dir("tool-kingpin-json");
  test_write_file(dir + "/lamp.mdx", kingpin_model());
  run_result r = run_tool({"info", "--json", dir + "/lamp.mdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  json o;
  ASSERT_TRUE(parse_json(r.out, o)) << r.out;
  EXPECT_TRUE(o.at("hd").get<bool>());
  const json& objects = o.at("sub_objects");
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1].at("triangles").get<long>(), 3);
  EXPECT_EQ(o.at("other_object_triangles").get<long>(), 0);
  const json& frames = o.at("hit_boxes");
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_EQ(frames[1].size(), 2u);
  const json& box = frames[1][1];  // object 1, frame 1
  EXPECT_EQ(box.at("min")[2].get<double>(), 5.0);
  EXPECT_EQ(box.at("max")[2].get<double>(), 9.0);
  EXPECT_EQ(frames[0][1].at("max")[2].get<double>(), 8.5);
  EXPECT_EQ(o.at("sfx_defines").at("count").get<long>(), 2);
  EXPECT_EQ(o.at("sfx_defines").at("bytes").get<long>(), 40);
  EXPECT_EQ(o.at("sfx_entries").at("bytes").get<long>(), 12);
  const json& info = o.at("vertex_info");
  EXPECT_EQ(info.at("kind").get<std::string>(), "bit masks");
  EXPECT_EQ(info.at("distinct").get<long>(), 2);
  EXPECT_EQ(info.at("values")[1].at("value").get<long>(), 2);
  EXPECT_EQ(info.at("values")[1].at("vertices").get<long>(), 4);
  ASSERT_EQ(o.at("warnings").size(), 1u);
  EXPECT_EQ(o.at("warnings")[0].get<std::string>(), "1 triangle names a missing vertex and was left out");

  // A box corner that is no number gives JSON's null, not a broken document.
  std::vector<uint8_t> bytes = kingpin_model();
  const int32_t at = int32_t(bytes[80] | bytes[81] << 8 | bytes[82] << 16 | bytes[83] << 24);  // hit boxes
  const uint32_t nan = 0x7fc00000;
  std::memcpy(bytes.data() + at, &nan, 4);
  test_write_file(dir + "/nan.mdx", bytes);
  r = run_tool({"info", "--json", dir + "/nan.mdx"});
  ASSERT_TRUE(parse_json(r.out, o)) << r.out;
  EXPECT_TRUE(o.at("hit_boxes")[0][0].at("min")[0].is_null());
}

// A model in a game folder names two skins as Kingpin's tools wrote them:
// one is there in other letter cases, one is missing.
namespace {
std::vector<uint8_t> model_with_skins(const std::vector<std::string>& skins) {
  mdx_fixture_t m = mdx_fixture_t{};
  m.skins = skins;
  m.num_verts = 3;
  m.cmds = {{true, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}}}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  m.frames.push_back(mdx_fixture_frame_from_points("stand1", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  return mdx_fixture_bytes(m);
}
}  // namespace

TEST(ToolInfo, EachSkinIsNamedWithWhereTheLookupFindsIt) {
  const std::string dir = test_temp_dir("tool-info-skins");
  const std::string folder = dir + "/main/models/actors/thug";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(dir + "/main/Models/Actors/Thug");
  const std::string found = dir + "/main/Models/Actors/Thug/thug_001.TGA";
  test_write_file(found, {1});
  test_write_file(folder + "/body.mdx",
                  model_with_skins({"models\\actors\\thug\\Thug_001.tga", "models/actors/thug/gone.tga"}));

  run_result r = run_tool({"info", folder + "/body.mdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("Vertices:")),
            "Skins: 2\n  models\\actors\\thug\\Thug_001.tga: " + found +
                "\n  models/actors/thug/gone.tga: not found\n");

  r = run_tool({"info", "--json", folder + "/body.mdx"});
  json j;
  ASSERT_TRUE(parse_json(r.out, j)) << r.out;
  const json& skins = j.at("skin_files");
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].at("name").get<std::string>(), "models\\actors\\thug\\Thug_001.tga");
  EXPECT_EQ(skins[0].at("file").get<std::string>(), found);
  EXPECT_EQ(skins[1].at("name").get<std::string>(), "models/actors/thug/gone.tga");
  EXPECT_TRUE(skins[1].at("file").is_null());
}

// Several models: each under its name, one out of an archive with its skin
// looked up there as the PAK panel does (the exact name only); one that
// cannot be read is told and the rest still reported.
TEST(ToolInfo, SeveralModelsEachUnderItsNameAndArchiveEntries) {
  const std::string dir = test_temp_dir("tool-info-several");
  const std::string lone = dir + "/lone.mdx", pak = dir + "/game.pak", missing = dir + "/missing.mdx";
  test_write_file(lone, model_with_skins({}));
  ASSERT_TRUE(pak_fixture_write(pak, {{"models/a/tris.mdx", model_with_skins({"models/a/Skin.tga", "models/a/b.tga"})},
                                      {"models/a/Skin.tga", {1}},
                                      {"models/a/B.tga", {1}}}));

  run_result r = run_tool({"info", lone, pak, "models/a/tris.mdx", missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "orvane-tool info: Error reading model: " + missing + ": No such file or directory\n");
  const std::vector<std::string> lines = lines_of(r.out);
  std::vector<std::string> heads;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty() && lines[i].back() == ':') heads.push_back(lines[i]);
  EXPECT_EQ(heads, (std::vector<std::string>{lone + ":", pak + " (models/a/tris.mdx):"}));
  // A blank line between the reports.
  const size_t second = r.out.find("Warnings: 0\n\n" + pak + " (models/a/tris.mdx):\n");
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Skins: 2\n  models/a/Skin.tga: in " + pak + "\n  models/a/b.tga: not found\n", second),
            std::string::npos)
      << r.out;
  // One model alone keeps its report without a name.
  EXPECT_EQ(run_tool({"info", pak, "models/a/tris.mdx"}).out.rfind("Skins: 2\n", 0), 0u);

  r = run_tool({"info", "--json", lone, pak, "models/a/tris.mdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  json j;
  ASSERT_TRUE(parse_json(r.out, j)) << r.out;
  const json& all = j;
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].at("file").get<std::string>(), lone);
  EXPECT_EQ(all[0].count("entry"), 0u);
  EXPECT_EQ(all[0].at("skins").get<long>(), 0);
  EXPECT_EQ(all[1].at("file").get<std::string>(), pak);
  EXPECT_EQ(all[1].at("entry").get<std::string>(), "models/a/tris.mdx");
  const json& skins = all[1].at("skin_files");
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].at("entry").get<std::string>(), "models/a/Skin.tga");
  EXPECT_TRUE(skins[1].at("entry").is_null());

  // An entry the archive lacks is a model that cannot be read.
  r = run_tool({"info", pak, "models/a/none.mdx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error reading model: " + pak + " (models/a/none.mdx): "), std::string::npos) << r.err;
}

// An archive without an entry is no model: the line is wrong, and says
// where its listing is.
TEST(ToolInfo, AnArchiveAloneIsToldToBeListed) {
  run_result r = run_tool({"info", demo_dir + "/demo.pak"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("orvane-tool info: " + demo_dir +
                            "/demo.pak: this is a PAK archive: try 'orvane-tool pak list'\nusage: orvane-tool info ",
                        0),
            0u)
      << r.err;
}

// An MD2 file is read through the MDX layout, which has a word more per strip
// or fan; info gives the file's own count.
TEST(ToolInfo, Md2FileShowsItsOwnGlCommandCount) {
  const std::string dir = test_temp_dir("tool-md2-count");
  test_write_file(dir + "/lamp.mdx", kingpin_model());
  run_result r = run_tool({"md2", dir + "/lamp.mdx", dir + "/lamp.md2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> md2 = test_read_file(dir + "/lamp.md2");
  ASSERT_GE(md2.size(), 68u);
  int32_t stored;
  std::memcpy(&stored, md2.data() + 36, 4);
  const mdx_model_ptr read = mdx_read_model((dir + "/lamp.mdx").c_str());
  ASSERT_TRUE(read);

  r = run_tool({"info", "--json", dir + "/lamp.md2"});
  json j;
  ASSERT_TRUE(parse_json(r.out, j)) << r.out;
  EXPECT_EQ(j.at("glcommands").get<long>(), stored);
  EXPECT_FALSE(j.at("hd").get<bool>()) << "the MD2 holds the 8-bit coordinates";
  r = run_tool({"info", dir + "/lamp.md2"});
  EXPECT_NE(r.out.find("\nGlCommands: " + std::to_string(stored) + "\n"), std::string::npos) << r.out;
}

TEST(ToolMd2, StatsSayAnHdModelsRefinementWasDropped) {
  const std::string dir = test_temp_dir("tool-md2-hd");
  test_write_file(dir + "/lamp.mdx", kingpin_model());
  run_result r = run_tool({"md2", dir + "/lamp.mdx", "--stats", dir + "/lamp.md2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("HD refinement: dropped (MD2 holds the 8-bit coordinates)\n"), std::string::npos) << r.out;
  const std::vector<uint8_t> md2 = test_read_file(dir + "/lamp.md2");
  int32_t frame_size;
  std::memcpy(&frame_size, md2.data() + 16, 4);
  EXPECT_EQ(frame_size, 40 + 4 * 8);

  test_write_file(dir + "/plain.mdx", model_with_frames({"a1"}));
  r = run_tool({"md2", dir + "/plain.mdx", "--stats", dir + "/plain.md2"});
  EXPECT_EQ(r.out.find("HD"), std::string::npos) << r.out;
}

// ------------------------------------------------------------------ pak
TEST(ToolPak, DemoArchiveListsInTheBrowsersOrderAndExtractsTheLooseCopies) {
  run_result r = run_tool({"pak", "list", demo_dir + "/demo.pak"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<uint8_t> archive = test_read_file(demo_dir + "/demo.pak");
  std::vector<std::string> names;
  for (const std::string& line : lines_of(r.out)) {
    long offset = -1, length = -1;
    char name[64] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld\t%ld\t%63s", &offset, &length, name), 3) << line;
    ASSERT_GE(offset, 12);
    ASSERT_LE(size_t(offset + length), archive.size()) << line;
    names.push_back(name);
  }
  const std::vector<std::string> want = {
      "models/demo/orvane.mdx", "models/demo/orvane.tga",  "models/weapons/pistol/pistol.mdx",
      "models/weapons/pistol/pistol.tga", "pics/background.tga", "pics/water.tga",
      "players/demo/body.mdx", "players/demo/body_001.tga", "players/demo/body_010.tga",
      "players/demo/head.mdx", "players/demo/head_001.tga", "players/demo/head_010.tga",
      "players/demo/legs.mdx", "players/demo/legs_001.tga", "players/demo/legs_010.tga",
      "players/demo/w_pistol.mdx", "players/demo/w_pistol.tga", "players/demo/w_shotgun.mdx",
      "players/demo/w_shotgun.tga", "sound/demo/hello.wav", "readme.txt"};
  EXPECT_EQ(names, want);

  const std::string dir = test_temp_dir("tool-extract");
  const std::pair<const char*, const char*> copies[] = {
      {"models/demo/orvane.mdx", "demo.mdx"},   {"models/demo/orvane.tga", "demo.tga"},
      {"models/weapons/pistol/pistol.mdx", "weapon.mdx"}, {"models/weapons/pistol/pistol.tga", "weapon.tga"},
      {"pics/background.tga", "background.tga"}, {"pics/water.tga", "water.tga"},
      {"sound/demo/hello.wav", "demo.wav"}, {"players/demo/head.mdx", "players/demo/head.mdx"},
      {"players/demo/body_010.tga", "players/demo/body_010.tga"},
      {"players/demo/w_shotgun.mdx", "players/demo/w_shotgun.mdx"}};
  for (const auto& [entry, loose] : copies) {
    const std::string name = loose;
    const std::string dest = dir + "/" + name.substr(name.rfind('/') + 1);
    run_result x = run_tool({"pak", "extract", demo_dir + "/demo.pak", entry, dest});
    ASSERT_EQ(x.status, 0) << entry << ": " << x.err;
    EXPECT_EQ(x.out, "");
    EXPECT_EQ(test_read_file(dest), test_read_file(demo_dir + "/" + loose)) << entry;
  }
}

// Into an existing folder the entry keeps its own name, as cp does.
TEST(ToolPak, ExtractIntoAFolderWritesTheEntrysName) {
  const std::string dir = test_temp_dir("tool-extract-folder");
  run_result r = run_tool({"pak", "extract", demo_dir + "/demo.pak", "models/weapons/pistol/pistol.mdx", dir});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test_read_file(dir + "/pistol.mdx"), test_read_file(demo_dir + "/weapon.mdx"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// Names typed on the line match in any letter case when no entry is spelled
// exactly so; the exact one wins, and among others the first listed. A name
// that matches nothing fails and leaves the destination.
TEST(ToolPak, NamesMatchInAnyLetterCaseWhenTheExactOneIsAbsent) {
  const std::string dir = test_temp_dir("tool-extract-case");
  const std::string pak = dir + "/case.pak";
  ASSERT_TRUE(pak_fixture_write(pak, {{"models/thug.tga", {'l'}},
                                      {"models/Thug.tga", {'U'}},
                                      {"pics/Back.TGA", {'b'}},
                                      {"Sound/Step.wav", {'s'}}}));
  const struct {
    const char* given;
    std::vector<uint8_t> got;  // empty: no such entry
  } cases[] = {
      {"models/thug.tga", {'l'}},  {"models/Thug.tga", {'U'}}, {"MODELS/THUG.TGA", {'U'}},
      {"pics/back.tga", {'b'}},    {"sound/step.WAV", {'s'}},  {"pics/nothing.tga", {}},
      {"pics/back.tg", {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string dest = dir + "/out" + std::to_string(n++);
    test_write_file(dest, {1, 2, 3});
    run_result r = run_tool({"pak", "extract", pak, c.given, dest});
    if (c.got.empty()) {
      EXPECT_EQ(r.status, 1) << c.given;
      EXPECT_EQ(r.err, "orvane-tool pak extract: Error extracting " + std::string(c.given) + " from PAK file " + pak +
                           ": no entry named \"" + c.given + "\"\n");
      EXPECT_EQ(test_read_file(dest), (std::vector<uint8_t>{1, 2, 3})) << c.given;
    } else {
      EXPECT_EQ(r.status, 0) << c.given << ": " << r.err;
      EXPECT_EQ(test_read_file(dest), c.got) << c.given;
    }
  }
  // info takes its entry the same way.
  run_result r = run_tool({"info", "--json", demo_dir + "/demo.pak", "MODELS/Demo/Orvane.MDX"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json info = nlohmann::json::parse(r.out);
  EXPECT_EQ(info["frames"], nlohmann::json::parse(run_tool({"info", "--json", demo_dir + "/demo.mdx"}).out)["frames"]);
  EXPECT_EQ(run_tool({"info", demo_dir + "/demo.pak", "models/demo/nothing.mdx"}).status, 1);
}

// The files under a folder, by their path below it, and their bytes.
std::map<std::string, std::vector<uint8_t>> files_below(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& f : std::filesystem::recursive_directory_iterator(folder))
    if (f.is_regular_file()) out[f.path().lexically_relative(folder).generic_string()] = test_read_file(f.path());
  return out;
}

// A folder (named with or without its "/", in any letter case) comes out
// whole, byte for byte, as cp -r copies one: into DEST when it is new, into
// a folder of its own name inside an existing DEST. The root fills DEST.
TEST(ToolPak, AFolderComesOutWholeAsCpCopiesOne) {
  const std::string dir = test_temp_dir("tool-extract-tree");
  const std::string demo = demo_dir + "/demo.pak";
  std::map<std::string, std::vector<uint8_t>> players;
  for (const auto& f : std::filesystem::directory_iterator(demo_dir + "/players/demo"))
    players[f.path().filename().string()] = test_read_file(f.path());
  ASSERT_EQ(players.size(), 13u);

  ASSERT_EQ(run_tool({"pak", "extract", demo, "players/demo/", dir + "/new"}).status, 0);
  EXPECT_EQ(files_below(dir + "/new"), players);
  std::filesystem::create_directories(dir + "/there");
  run_result r = run_tool({"pak", "extract", demo, "Players/DEMO", dir + "/there"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(files_below(dir + "/there/DEMO"), players);
  EXPECT_EQ(files_below(dir + "/there").size(), players.size());

  // The root: every entry under its own path.
  std::filesystem::create_directories(dir + "/root");
  ASSERT_EQ(run_tool({"pak", "extract", demo, "/", dir + "/root"}).status, 0);
  const std::map<std::string, std::vector<uint8_t>> all = files_below(dir + "/root");
  EXPECT_EQ(all.size(), 21u);
  EXPECT_EQ(all.at("models/weapons/pistol/pistol.mdx"), test_read_file(demo_dir + "/weapon.mdx"));
  for (const auto& [name, bytes] : players) EXPECT_EQ(all.at("players/demo/" + name), bytes) << name;

  // No such folder: nothing made.
  r = run_tool({"pak", "extract", demo, "players/nobody/", dir + "/none"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "orvane-tool pak extract: Error extracting players/nobody/ from PAK file " + demo +
                       ": no folder named \"players/nobody\"\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/none"));
}

// An entry whose data lies past the end, or whose name fills all 56 bytes
// with no terminator, is listed still, with a warning line of its own; the
// directory was read, so the status stays 0. The long name comes out by its
// 56 bytes.
TEST(ToolPak, ListWarnsOfEntriesPastTheEndAndOfNamesWithoutTheirEnd) {
  const std::string dir = test_temp_dir("tool-pak-past-end");
  const std::string full = "models/" + std::string(42, 'n') + "_cut.md";
  ASSERT_EQ(full.size(), 56u);
  std::vector<uint8_t> bytes =
      pak_fixture_bytes({{"a.txt", {'a'}}, {"b.txt", {'b', 'b'}}, {"c.txt", {'c'}}, {full, {'m'}}});
  mdx_fixture_patch_i32(bytes, pak_fixture_record_offset(bytes, 1), 90000);
  mdx_fixture_patch_i32(bytes, pak_fixture_record_offset(bytes, 1) + 4, 4096);
  mdx_fixture_patch_i32(bytes, pak_fixture_record_offset(bytes, 2) + 4, -1);
  test_write_file(dir + "/past.pak", bytes);
  run_result r = run_tool({"pak", "list", dir + "/past.pak"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(r.out).size(), 4u) << r.out;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "16\t1\t" + full + "\n");
  EXPECT_NE(r.out.find("90000\t4096\tb.txt\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "orvane-tool pak list: warning: entry \"" + full + "\": its name fills all 56 bytes with no "
                   "terminating zero, so it may be cut short\n"
                   "orvane-tool pak list: warning: entry \"b.txt\": 4096 bytes at offset 90000 run past the end of "
                   "the archive (" + std::to_string(bytes.size()) + " bytes)\n"
                   "orvane-tool pak list: warning: entry \"c.txt\": negative offset " +
                       std::to_string(12 + 1 + 2) + " or length -1\n");
  r = run_tool({"pak", "extract", dir + "/past.pak", full, dir + "/cut.md"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test_read_file(dir + "/cut.md"), std::vector<uint8_t>{'m'});
}

// A listing longer than one output block: every line whole and in order
// across the block boundaries, an escaped name among them, and a warning
// that comes after the lines before it.
TEST(ToolPak, LongListingStaysWholeAcrossBlocks) {
  const std::string dir = test_temp_dir("tool-pak-long");
  const int count = 3000, odd = 1500, past = 2999;
  std::vector<pak_fixture_entry> entries;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "models/m%04d%s.mdx", i, i == odd ? "\x01" : "");
    entries.push_back({name, {uint8_t(i)}});
  }
  std::vector<uint8_t> bytes = pak_fixture_bytes(entries);
  mdx_fixture_patch_i32(bytes, pak_fixture_record_offset(bytes, past) + 4, 1 << 20);
  test_write_file(dir + "/long.pak", bytes);

  run_result r = run_tool({"pak", "list", dir + "/long.pak"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_GT(r.out.size(), size_t(64 * 1024));
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), size_t(count));
  for (int i = 0; i < count; ++i) {
    char want[64];
    std::snprintf(want, sizeof want, "%d\t%d\tmodels/m%04d%s.mdx", 12 + i, i == past ? 1 << 20 : 1, i,
                  i == odd ? "\\x01" : "");
    EXPECT_EQ(lines[size_t(i)], want);
  }
  EXPECT_EQ(r.err, "orvane-tool pak list: warning: entry \"models/m2999.mdx\": 1048576 bytes at offset 3011 run "
                   "past the end of the archive (" + std::to_string(bytes.size()) + " bytes)\n");
}

// A real archive: every record listed once, in the browser's order (entries
// in folders first, then byte order), each inside the file.
TEST(ToolPak, QuakespasmArchiveLists) {
  const std::string data = test_data_dir("");
  const std::string pak = data + "/quakespasm.pak";
  if (data.empty() || !std::filesystem::exists(pak)) GTEST_SKIP() << "run tools/fetch-test-data.sh build/testdata";
  const std::vector<uint8_t> bytes = test_read_file(pak);
  ByteReader hr(bytes.data(), bytes.size());
  int32_t dir_offset = 0, dir_length = 0;
  ASSERT_TRUE(hr.skip(4) && hr.i32(dir_offset) && hr.i32(dir_length));

  run_result r = run_tool({"pak", "list", pak});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), size_t(dir_length / 64));
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    ASSERT_NE(t2, std::string::npos) << line;
    const long offset = std::stol(line.substr(0, t1)), length = std::stol(line.substr(t1 + 1, t2 - t1 - 1));
    EXPECT_LE(size_t(offset) + size_t(length), bytes.size()) << line;
    names.push_back(line.substr(t2 + 1));
  }
  auto in_folder = [](const std::string& n) { return n.find('/') != std::string::npos; };
  for (size_t i = 1; i < names.size(); ++i) {
    const bool a = in_folder(names[i - 1]), b = in_folder(names[i]);
    EXPECT_TRUE(a > b || (a == b && names[i - 1] <= names[i])) << names[i - 1] << " before " << names[i];
  }
  // Directory records as stored, independently of the tool.
  std::vector<std::string> stored;
  for (int32_t k = 0; k < dir_length / 64; ++k) {
    const char* rec = reinterpret_cast<const char*>(bytes.data()) + dir_offset + 64 * k;
    stored.emplace_back(rec, strnlen(rec, 56));
  }
  std::sort(stored.begin(), stored.end());
  std::vector<std::string> listed = names;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, stored);

  // One entry out and compared with its bytes in the archive.
  const std::string dir = test_temp_dir("tool-quakespasm");
  const std::string first = names.front();
  ASSERT_EQ(run_tool({"pak", "extract", pak, first, dir + "/out"}).status, 0);
  const long offset = std::stol(lines.front().substr(0, lines.front().find('\t')));
  const std::vector<uint8_t> got = test_read_file(dir + "/out");
  ASSERT_LE(size_t(offset) + got.size(), bytes.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + offset));

  // The whole archive out: each file the bytes its first record names.
  ASSERT_EQ(run_tool({"pak", "extract", pak, "/", dir + "/all"}).status, 0);
  std::map<std::string, std::vector<uint8_t>> want;
  for (int32_t k = 0; k < dir_length / 64; ++k) {
    const uint8_t* rec = bytes.data() + dir_offset + 64 * k;
    std::string name(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), 56));
    int32_t at = 0, length = 0;
    std::memcpy(&at, rec + 56, 4);
    std::memcpy(&length, rec + 60, 4);
    want.emplace(name, std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + length));
  }
  EXPECT_EQ(files_below(dir + "/all"), want);
}

// ------------------------------------------------------------------ tga
TEST(ToolTga, ConvertWritesUncompressed24BitWithThePicturesPixels) {
  const std::string dir = test_temp_dir("tool-tga");
  // An odd-sized 32-bit run-length picture: the output drops alpha only.
  const int w = 7, h = 5;
  const std::vector<tga_rgba> picture = tga_fixture_picture(w, h);
  test_write_file(dir + "/in.tga", tga_fixture_file(10, w, h, 32, picture));
  run_result r = run_tool({"tga", "convert", dir + "/in.tga", dir + "/out.tga"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> out = test_read_file(dir + "/out.tga");
  ASSERT_EQ(out.size(), 18u + size_t(w * h * 3));
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(out[16], 24);
  std::unique_ptr<image_t> img(tga_decode_image(out.data(), out.size()));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, w);
  ASSERT_EQ(img->height, h);
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(img->pixels[size_t(i) * 3 + size_t(c)], picture[size_t(i)][size_t(c)]) << i;

  // A .png name writes PNG with the picture's alpha, which ImageMagick reads
  // back with the pixels.
  r = run_tool({"tga", "convert", dir + "/in.tga", dir + "/out.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(test_run({{"convert", dir + "/out.png", "-depth", "8", "rgba:" + dir + "/out.rgba"}}).status, 0);
  const std::vector<uint8_t> rgba = test_read_file(dir + "/out.rgba");
  ASSERT_EQ(rgba.size(), size_t(w * h * 4));
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 4; ++c) ASSERT_EQ(rgba[size_t(i) * 4 + size_t(c)], picture[size_t(i)][size_t(c)]) << i;

  // An uncompressed 24-bit file comes back byte for byte.
  r = run_tool({"tga", "convert", demo_dir + "/background.tga", dir + "/bg.tga"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test_read_file(dir + "/bg.tga"), test_read_file(demo_dir + "/background.tga"));
}

// Quake II skins convert too; a .pcx name that is no PCX file fails with the reader's words.
TEST(ToolTga, ConvertReadsPcxPictures) {
  const std::string dir = test_temp_dir("tool-pcx");
  pcx_fixture_t p;
  p.width = 3, p.height = 2;
  p.indices = {1, 2, 1, 2, 2, 2};
  p.palette[3] = 250, p.palette[4] = 10, p.palette[5] = 20;
  p.palette[6] = 5, p.palette[7] = 6, p.palette[8] = 7;
  test_write_file(dir + "/skin.PCX", pcx_fixture_bytes(p));
  run_result r = run_tool({"tga", "convert", dir + "/skin.PCX", dir + "/skin.tga"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> out = test_read_file(dir + "/skin.tga");
  std::unique_ptr<image_t> img(tga_decode_image(out.data(), out.size()));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels, (std::vector<uint8_t>{250, 10, 20, 5, 6, 7, 250, 10, 20, 5, 6, 7, 5, 6, 7, 5, 6, 7}));

  test_write_file(dir + "/fake.pcx", std::vector<uint8_t>(200, 1));
  r = run_tool({"tga", "convert", dir + "/fake.pcx", dir + "/fake.tga"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "orvane-tool tga convert: " + dir + "/fake.pcx: Not a PCX file\n");
}

// ------------------------------------------------------------------ failures
// Bad files end with status 1 and the reader's own words on standard error.
TEST(ToolFailures, BadFilesFailWithTheReadersMessage) {
  const std::string dir = test_temp_dir("tool-bad");
  std::vector<uint8_t> type5 = tga_fixture_file(2, 2, 2, 24, tga_fixture_picture(2, 2));
  type5[2] = 5;
  std::vector<uint8_t> cut = tga_fixture_file(2, 4, 4, 24, tga_fixture_picture(4, 4));
  cut.resize(cut.size() - 5);
  std::vector<uint8_t> huge = model_with_frames({"run1"});
  mdx_fixture_patch_i32(huge, 24, 0x7fffffff);  // num_verts
  std::vector<uint8_t> idp2 = model_with_frames({"run1"});
  std::memcpy(idp2.data(), "IDP2", 4);
  std::vector<uint8_t> negative_dir = pak_fixture_bytes({{"a.txt", {1}}});
  mdx_fixture_patch_i32(negative_dir, PAK_FIXTURE_DIR_LENGTH, -64);
  // The first 100 bytes of a real archive: its directory is not there.
  std::vector<uint8_t> head = test_read_file(demo_dir + "/demo.pak");
  head.resize(100);

  const struct {
    const char* file;
    std::vector<uint8_t> bytes;
    std::vector<std::string> args;  // the file's path is appended
    std::string message;
  } cases[] = {
      {"type5.tga", type5, {"tga", "convert"}, "/type5.tga: TGA type 5 is not a picture type\n"},
      {"cut.tga", cut, {"tga", "convert"}, "/cut.tga: Could not read image data\n"},
      {"huge.mdx", huge, {"info"}, "orvane-tool info: Error reading model: "},
      {"idp2.mdx", idp2, {"info", "--json"}, "orvane-tool info: Error reading model: "},
      {"neg.pak", negative_dir, {"pak", "list"}, "negative PAK directory length -64"},
      {"head.pak", head, {"pak", "list"}, ") lies outside the file of 100 bytes"},
      {"idp2.mdx", idp2, {"pak", "list"}, "not a PAK archive"},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.file;
    test_write_file(path, c.bytes);
    std::vector<std::string> args = c.args;
    args.push_back(path);
    if (args[0] == "tga") args.push_back(dir + "/never.tga");
    run_result r = run_tool(args);
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.file << ": " << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.tga"));

  run_result r = run_tool({"tga", "convert", dir + "/missing.tga", dir + "/never.tga"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "orvane-tool tga convert: " + dir + "/missing.tga: Could not open texture file (No such file or directory)\n");
  r = run_tool({"info", dir + "/missing.mdx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error reading model: " + dir + "/missing.mdx"), std::string::npos) << r.err;
  r = run_tool({"tga", "convert", demo_dir + "/water.tga", dir + "/no/such/folder/out.tga"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error writing"), std::string::npos) << r.err;
}

// Output that cannot be written is a failure, not a listing reported as done.
TEST(ToolFailures, UnwritableOutputFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pak", "list", demo_dir + "/demo.pak"}, {"info", "--json", demo_dir + "/demo.mdx"}}) {
    run_result r = run_tool(args, "/dev/full");
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
  }
}

TEST(ToolFailures, WrongUsageExitsWithTwoAndTheUsage) {
  const std::string mdx = demo_dir + "/demo.mdx";
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"nope"},
      {"pak"},
      {"pak", "bogus", "x.pak"},
      {"info"},
      {"info", demo_dir + "/demo.pak"},
      {"info", mdx, demo_dir + "/demo.pak"},
      {"info", demo_dir + "/demo.pak", demo_dir + "/demo.pak", "models/demo.mdx"},
      {"info", "--bogus", mdx},
      {"pak", "list"},
      {"pak", "extract", "a.pak", "entry"},
      {"tga", "convert", "in.tga"},
      {"tga", "convert", "in.tga", "out.bmp"},
      {"help", "nope"},
      {"tga"},
  };
  for (const auto& args : cases) {
    run_result r = run_tool(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find("usage: orvane-tool"), std::string::npos) << shown << ": " << r.err;
  }
}

TEST(ToolFailures, HelpAndVersionSucceed) {
  run_result r = run_tool({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* c : {"info", "pak list", "pak extract", "tga convert"})
    EXPECT_NE(r.out.find(std::string("orvane-tool ") + c + " "), std::string::npos) << c;
  r = run_tool({"info", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "usage: orvane-tool info MODEL.mdx|ARCHIVE.pak ENTRY... [--json]\n");
  r = run_tool({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("orvane-tool ", 0), 0u);
  EXPECT_NE(r.out.find("\nLicense GPL-3.0-or-later: GNU GPL version 3 or later"), std::string::npos) << r.out;

  // A group's help is the usage of each of its commands, however asked.
  const struct {
    const char* group;
    std::string usage;
  } groups[] = {
      {"pak", "usage: orvane-tool pak list ARCHIVE.pak\n       orvane-tool pak extract ARCHIVE.pak ENTRY|FOLDER/ DEST\n"},
      {"tga", "usage: orvane-tool tga convert IN.tga|IN.pcx OUT.tga|OUT.png\n"},
  };
  for (const auto& g : groups)
    for (const std::vector<std::string>& asked : std::vector<std::vector<std::string>>{
             {"help", g.group}, {g.group, "--help"}, {g.group, "-h"}}) {
      r = run_tool(asked);
      EXPECT_EQ(r.status, 0) << asked[0] << " " << asked[1] << ": " << r.err;
      EXPECT_EQ(r.out, g.usage) << asked[0] << " " << asked[1];
    }

  // "help" is --help, "help COMMAND" is "COMMAND --help"; render and record
  // add their scene options; every line fits 80 columns.
  const run_result all = run_tool({"help"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out, run_tool({"--help"}).out);
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"pak", "extract"}, {"render"}, {"record"}}) {
    std::vector<std::string> asked = {"help"}, flag = words;
    asked.insert(asked.end(), words.begin(), words.end());
    flag.push_back("--help");
    const run_result one = run_tool(asked);
    EXPECT_EQ(one.status, 0) << words[0];
    EXPECT_EQ(one.out, run_tool(flag).out) << words[0];
    EXPECT_EQ(one.out.rfind("usage: orvane-tool " + words[0], 0), 0u) << one.out;
    EXPECT_EQ(one.out.find("scene options") != std::string::npos, words[0] != "pak") << one.out;
  }
  for (const run_result& shown : {all, run_tool({"help", "render"})}) {
    size_t start = 0;
    while (start < shown.out.size()) {
      const size_t end = shown.out.find('\n', start);
      EXPECT_LE(end - start, 80u) << shown.out.substr(start, end - start);
      start = end + 1;
    }
  }
}

// Options are read and checked left to right, so the first mistake on the
// line is the one told, whichever kind it is; "-x" is an option of the
// plain commands and an argument of render and record.
TEST(ToolFailures, TheFirstMistakeOnTheLineIsTold) {
  const std::string mdx = demo_dir + "/demo.mdx";
  const std::string out = test_temp_dir("tool-first-mistake") + "/never.tga";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"md2", mdx, "a", "b", "--bogus"}, "orvane-tool md2: too many arguments\n"},
      {{"md2", "--bogus", mdx, "a", "b"}, "orvane-tool md2: unknown option '--bogus'\n"},
      {{"info", "-x", mdx}, "orvane-tool info: unknown option '-x'\n"},
      // A bad value is told with the values the option takes.
      {{"render", mdx, out, "--size", "0", "--bogus"},
       "orvane-tool render: bad value for '--size': WxH or N, each 1 to 8192\n"},
      {{"render", mdx, out, "--mode", "shiny"},
       "orvane-tool render: bad value for '--mode': wireframe, flat, smooth or textured\n"},
      {{"record", mdx, out, "--codec", "divx"},
       "orvane-tool record: bad value for '--codec': uncompressed, mjpeg, ffv1, mpeg4 or h264\n"},
      {{"render", mdx, out, "--bogus", "--size", "0"}, "orvane-tool render: unknown option '--bogus'\n"},
      {{"render", mdx, out, "--", "--size", "0"}, "orvane-tool render: unknown option '--'\n"},
      {{"render", mdx, "-x", out}, "orvane-tool render: expected MODEL.mdx and OUT.tga\n"},
      {{"record", mdx, out, "--quality", "5", "--frame", "1"}, "orvane-tool record: unknown option '--frame'\n"},
  };
  for (const auto& c : cases) {
    run_result r = run_tool(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << shown;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A name starting with "-" reaches the command after "--".
TEST(ToolFailures, DoubleDashEndsTheOptions) {
  const std::string dir = test_temp_dir("tool-dash");
  test_write_file(dir + "/-odd.mdx", test_read_file(demo_dir + "/weapon.mdx"));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  run_result r = run_tool({"info", "--json", "--", "-odd.mdx"});
  std::filesystem::current_path(before);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"skins\": 1,", 0), 0u) << r.out;
}

// The hidden --dump-options, from which the manual pages and the completion
// are made: each command's section names exactly what its parser takes,
// and every option its help shows.
TEST(ToolDumpOptions, EachCommandListsTheOptionsItsParserTakes) {
  const run_result dump = run_tool({"--dump-options"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  std::map<std::string, std::vector<std::pair<std::string, bool>>> options;  // name, takes a value
  std::string command;
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    ASSERT_GE(f.size(), 2u) << line;
    if (f[0] == "command") command = f[1], options[command];
    if (f[0] == "option") options[command].emplace_back(f[1], f.at(2) == "value");
  }
  for (const char* c : {"info", "pak list", "pak extract", "tga convert", "md2", "render", "record"})
    EXPECT_EQ(options.count(c), 1u) << c << "\n" << dump.out;
  for (const auto& [name, table] : options) {
    std::vector<std::string> words;
    std::istringstream split(name);
    for (std::string w; split >> w;) words.push_back(w);
    // Each option is known to the parser: a flag or a value is never an
    // "unknown option", and a value option without its value is missing one.
    for (const auto& [option, takes_value] : table) {
      std::vector<std::string> args = words;
      args.push_back(option);
      const run_result r = run_tool(args);
      EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << name << " " << option << ": " << r.err;
      if (takes_value) {
        EXPECT_NE(r.err.find("value"), std::string::npos) << name << " " << option << ": " << r.err;
      }
    }
    // Every option the help shows is in the table.
    std::vector<std::string> help = {"help"};
    help.insert(help.end(), words.begin(), words.end());
    const std::string shown = run_tool(help).out;
    for (size_t at = shown.find("--"); at != std::string::npos; at = shown.find("--", at + 2)) {
      size_t end = at + 2;
      while (end < shown.size() && (std::isalnum(static_cast<unsigned char>(shown[end])) || shown[end] == '-')) ++end;
      const std::string option = shown.substr(at, end - at);
      if (option == "--") continue;
      const bool listed = std::any_of(table.begin(), table.end(), [&](const auto& o) { return o.first == option; });
      EXPECT_TRUE(listed) << name << ": " << option;
      at = end - 2;
    }
  }
  const auto& info = options["info"];
  EXPECT_NE(std::find(info.begin(), info.end(), std::make_pair(std::string("--json"), false)), info.end());
}
