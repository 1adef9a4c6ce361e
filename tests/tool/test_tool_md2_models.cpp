// Quake II models open wherever Kingpin's do: real MD2 files made by others,
// and our own MD2 exports, which must draw the picture of their source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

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
