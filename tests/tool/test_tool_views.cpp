// orvane-tool render's camera presets (--view) and framing over the frames
// drawn (--fit), on real pixels.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "image/tga.h"
#include "testing.h"

namespace {

using run_result = test_run_t;

run_result run_tool(const std::string& dir, const std::string& args) {
  return test_run(dir, ORVANE_TOOL " render " + args);
}

std::unique_ptr<image_t> read_tga(const std::string& path) { return std::unique_ptr<image_t>(tga_read_image(path.c_str())); }

bool lit(const image_t& img, int x, int y) {
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
  return p[0] + p[1] + p[2] > 0;
}

// Model pixels on the picture's edge rows and columns, and in all.
struct coverage {
  int border = 0, total = 0;
};
coverage cover(const image_t& img) {
  coverage c;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (!lit(img, x, y)) continue;
      ++c.total;
      if (x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1) ++c.border;
    }
  return c;
}

// A 20 x 20 square facing the viewer that jumps between far corners from frame
// to frame (file axes: x across, z up).
mdx_fixture_t wandering_square() {
  const float places[4][2] = {{0, 0}, {-60, 40}, {70, -30}, {10, 90}};
  std::vector<mdx_fixture_frame> frames;
  for (const auto& p : places) frames.push_back(mdx_fixture_square_frame("walk", p[0], 0, p[1], 10));
  return mdx_fixture_square_model(frames);
}

}  // namespace

TEST(ToolViews, EachPresetShowsTheDemoDifferently) {
  const std::string dir = test_temp_dir("tool-views");
  const std::string demo = std::string(ORVANE_DEMO_DIR) + "/demo.mdx";
  const char* names[] = {"front", "back", "left", "right", "top", "three-quarter"};
  std::vector<std::unique_ptr<image_t>> pictures;
  for (const char* name : names) {
    const std::string out = dir + "/" + name + ".tga";
    const run_result r = run_tool(dir, demo + " " + out + " --size 96x96 --view " + name);
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    pictures.push_back(read_tga(out));
    ASSERT_TRUE(pictures.back()) << name;
    const coverage c = cover(*pictures.back());
    EXPECT_GT(c.total, 200) << name << ": the model is in the picture";
    EXPECT_EQ(c.border, 0) << name << ": and inside it";
  }
  // Mirror images (left and right of a near-symmetric figure) still differ in
  // many pixels; a preset that repeated another would differ in none.
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b) {
      int differing = 0;
      for (size_t i = 0; i < pictures[a]->pixels.size(); i += 3)
        differing += pictures[a]->pixels[i] != pictures[b]->pixels[i] ||
                     pictures[a]->pixels[i + 1] != pictures[b]->pixels[i + 1] ||
                     pictures[a]->pixels[i + 2] != pictures[b]->pixels[i + 2];
      EXPECT_GT(differing, 100) << names[a] << " against " << names[b];
    }
}

// Without --fit the first frame is centred and the square wanders out of the
// picture; with it every frame of the range is whole inside, from any view.
TEST(ToolViews, FitKeepsEveryFrameInsideThePicture) {
  const std::string dir = test_temp_dir("tool-views-fit");
  const std::string model = dir + "/walk.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, wandering_square()));
  struct {
    const char* options;
    bool inside;
  } cases[] = {
      {"", false},
      {"--fit", true},
      {"--fit --rotate 0,30", true},
      {"--fit --size 200x60", true},
      {"--view three-quarter", true},
  };
  for (const auto& c : cases) {
    const run_result r = run_tool(dir, model + " " + dir + "/f%d.tga --first 0 --last 3 --size 100x100 " + c.options);
    ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
    bool all_inside = true;
    for (int n = 0; n < 4; ++n) {
      auto img = read_tga(dir + "/f" + std::to_string(n) + ".tga");
      ASSERT_TRUE(img);
      const coverage k = cover(*img);
      all_inside = all_inside && k.border == 0 && k.total > 20;
      if (c.inside) {
        EXPECT_EQ(k.border, 0) << c.options << ", frame " << n;
        EXPECT_GT(k.total, 20) << c.options << ", frame " << n << ": the square is drawn";
      }
    }
    if (!c.inside) {
      EXPECT_FALSE(all_inside) << "the fixture must leave the picture without --fit";
    }
  }
}

TEST(ToolViews, BadViewLinesAreRefusedWithTheChoices) {
  const std::string dir = test_temp_dir("tool-views-bad");
  const std::string model = dir + "/walk.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, wandering_square()));
  struct {
    const char* options;
    const char* said;
  } cases[] = {
      {"--view side", "front, back, left, right, top or three-quarter"},
      {"--view Front", "three-quarter"},
      {"--view top --rotate 10,10", "--view cannot go with --rotate"},
  };
  for (const auto& c : cases) {
    const run_result r = run_tool(dir, model + " " + dir + "/out.tga " + c.options);
    EXPECT_EQ(r.status, 2) << c.options;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.options << ": " << r.err;
  }
}
