// SPDX-License-Identifier: GPL-3.0-or-later
// Quake II models open wherever Kingpin's do: real MD2 files made by others,
// and our own MD2 exports, which must draw the picture of their source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "image/tga.h"
#include "testing.h"

TEST(ToolMd2Models, RealModelsOpenWithTheirOwnFigures) {
  const std::string dir = test_data_dir("irrlicht");
  if (dir.empty()) GTEST_SKIP() << "test data missing: run tools/fetch-test-data.sh build/testdata";
  const bool assimp = test_have_program("assimp");
  for (const char* name : {"faerie", "sydney", "gun"}) {
    const std::string path = dir + "/" + name + ".md2";
    const std::vector<uint8_t> bytes = test_read_file(path);
    ASSERT_GE(bytes.size(), 68u) << name;
    int32_t header[17];
    std::memcpy(header, bytes.data(), sizeof header);

    const test_run_t run = test_run({{ORVANE_TOOL, "info", "--json", path}});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json info = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(info.is_discarded()) << run.out;
    EXPECT_EQ(info.at("vertices"), header[6]) << name;
    EXPECT_EQ(info.at("triangles"), header[8]) << name;
    EXPECT_EQ(info.at("frames"), header[10]) << name;
    EXPECT_EQ(info.at("glcommands"), header[9]) << name << ": the file's own count";
    EXPECT_FALSE(info.at("animations").empty()) << name << ": no animations";

    if (assimp) {  // an independent reader of the same file agrees on the faces
      const test_run_t a = test_run({{"assimp", "info", path, "--raw"}});
      int faces = -1;
      const size_t at = a.out.find("Faces:");
      if (at != std::string::npos) faces = std::atoi(a.out.c_str() + at + 6);
      EXPECT_EQ(faces, header[8]) << name;
    }
  }
}

// The export regroups the same triangles into other strips and fans, so the
// picture is the same but for rounding of interpolated shades where a
// triangle's corners come in another order: at most 2 levels, and on at most
// 1 % of the pixels.
TEST(ToolMd2Models, ExportDrawsThePictureOfItsSource) {
  const std::string dir = test_temp_dir("tool-md2-picture");
  const std::string mdx = std::string(ORVANE_DEMO_DIR) + "/demo.mdx";
  const std::string md2 = dir + "/demo.md2";
  const test_run_t r = test_run({{ORVANE_TOOL, "md2", mdx, md2}});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* mode : {"smooth", "wireframe"}) {
    const std::string a = dir + "/a-" + mode + ".tga", b = dir + "/b-" + mode + ".tga";
    ASSERT_EQ(test_run({{ORVANE_TOOL, "render", mdx, a, "--size", "160x120", "--frame", "5", "--mode", mode}}).status, 0);
    ASSERT_EQ(test_run({{ORVANE_TOOL, "render", md2, b, "--size", "160x120", "--frame", "5", "--mode", mode}}).status, 0);
    std::unique_ptr<image_t> pa(tga_read_image(a.c_str())), pb(tga_read_image(b.c_str()));
    ASSERT_TRUE(pa && pb);
    ASSERT_EQ(pa->pixels.size(), pb->pixels.size());
    size_t differ = 0, lit = 0;
    for (size_t i = 0; i < pa->pixels.size(); i += 3) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pa->pixels[i + c]) - int(pb->pixels[i + c])));
      if (worst > 0) ++differ;
      if (pa->pixels[i] | pa->pixels[i + 1] | pa->pixels[i + 2]) ++lit;
      ASSERT_LE(worst, std::string(mode) == "smooth" ? 2 : 255) << mode << " pixel " << i / 3;
    }
    EXPECT_GT(lit, 500u) << mode << ": the figure must be in the picture";
    EXPECT_LE(differ, pa->pixels.size() / 3 / 100) << mode;
  }
}

// An MD2 file whose mesh is only in its triangles (no GL commands, or only
// the final 0): info says so, render draws it, md2 exports every triangle.
TEST(ToolMd2Models, ModelsWithoutGlCommandsAreBuiltFromTriangles) {
  const std::string dir = test_temp_dir("tool-md2-no-glcmds");
  const std::string source = dir + "/demo.md2";
  ASSERT_EQ(test_run({{ORVANE_TOOL, "md2", std::string(ORVANE_DEMO_DIR) + "/demo.mdx", source}}).status, 0);
  std::vector<uint8_t> bytes = test_read_file(source);
  int32_t header[17];
  std::memcpy(header, bytes.data(), sizeof header);
  const int32_t num_tris = header[8], ofs_glcmds = header[15];
  const int32_t none = 0, one = 1;
  std::vector<uint8_t> only_zero = bytes;
  std::memcpy(&bytes[36], &none, 4);  // num_glcmds
  std::memcpy(&only_zero[36], &one, 4);
  std::memcpy(&only_zero[size_t(ofs_glcmds)], &none, 4);
  for (const auto& [name, file] : {std::pair{"none", bytes}, std::pair{"zero", only_zero}}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name + ".md2";
    test_write_file(path, file);
    const test_run_t info = test_run({{ORVANE_TOOL, "info", path}});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\nGL commands: built from triangles\n"), std::string::npos) << info.out;
    const test_run_t json_run = test_run({{ORVANE_TOOL, "info", "--json", path}});
    const nlohmann::json json = nlohmann::json::parse(json_run.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << json_run.out;
    EXPECT_EQ(json.at("glcommands_from"), "triangles");
    EXPECT_EQ(json.at("triangles"), num_tris);

    const test_run_t md2 = test_run({{ORVANE_TOOL, "md2", "--stats", path, dir + "/out.md2"}});
    ASSERT_EQ(md2.status, 0) << md2.err;
    EXPECT_NE(md2.out.find("triangles: " + std::to_string(num_tris) + "\n"), std::string::npos) << md2.out;

    const std::string a = dir + "/a.tga", b = dir + "/b.tga";
    ASSERT_EQ(test_run({{ORVANE_TOOL, "render", source, a, "--size", "96x72", "--mode", "smooth"}}).status, 0);
    ASSERT_EQ(test_run({{ORVANE_TOOL, "render", path, b, "--size", "96x72", "--mode", "smooth"}}).status, 0);
    std::unique_ptr<image_t> pa(tga_read_image(a.c_str())), pb(tga_read_image(b.c_str()));
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->pixels, pb->pixels) << "the same strips and fans as the export built";
  }

  // A file with neither commands nor triangles to build them from.
  std::memcpy(&bytes[32], &none, 4);  // num_tris
  test_write_file(dir + "/empty.md2", bytes);
  const test_run_t empty = test_run({{ORVANE_TOOL, "info", dir + "/empty.md2"}});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("MD2 model has no GL commands, and no triangles with texture coordinates to build them from"),
            std::string::npos)
      << empty.err;
}

// UFO: Alien Invasion's models, most of which store no GL commands: every
// one reads, draws and exports, the export keeping each of its triangles.
TEST(ToolMd2Models, UfoAiModelsReadDrawAndExport) {
  const std::string models = test_data_dir("ufoai-models");
  if (models.empty()) GTEST_SKIP() << "test data missing: run tools/fetch-test-data.sh build/testdata";
  const std::string dir = test_temp_dir("tool-ufoai");
  std::vector<std::string> paths;
  for (const auto& e : std::filesystem::recursive_directory_iterator(models))
    if (e.path().extension() == ".md2") paths.push_back(e.path().string());
  std::sort(paths.begin(), paths.end());
  ASSERT_GT(paths.size(), 800u);
  int built = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = test_read_file(path);
    ASSERT_GE(bytes.size(), 68u);
    int32_t header[17];
    std::memcpy(header, bytes.data(), sizeof header);
    const test_run_t info = test_run({{ORVANE_TOOL, "info", "--json", path}});
    ASSERT_EQ(info.status, 0) << info.err;
    const bool from_triangles = info.out.find("\"glcommands_from\": \"triangles\"") != std::string::npos;
    built += from_triangles;
    const test_run_t md2 = test_run({{ORVANE_TOOL, "md2", "--stats", path, dir + "/out.md2"}});
    ASSERT_EQ(md2.status, 0) << md2.err;
    if (from_triangles)
      EXPECT_NE(md2.out.find("\ntriangles: " + std::to_string(header[8]) + "\n"), std::string::npos) << md2.out;
  }
  EXPECT_GT(built, 700);
  // Drawn in one run: status 0 only when every model was drawn.
  const test_run_t render =
      test_run({{ORVANE_TOOL, "render", "--quiet", "--out-dir", dir + "/thumbs", "--size", "48", models}, {}, {}, 600});
  EXPECT_EQ(render.status, 0) << render.err;
  size_t pictures = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir + "/thumbs")) pictures += e.is_regular_file();
  EXPECT_EQ(pictures, paths.size());
}
