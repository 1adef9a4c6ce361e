// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool render's camera presets (--view) and framing over the frames
// drawn (--fit), on real pixels.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/facing_figure.h"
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

// Where a part of the facing figure lies in a picture against its body.
enum class place { hidden, centre, left, right, below };

const char* place_name(place p) {
  const char* names[] = {"hidden", "in the middle", "to the left", "to the right", "below"};
  return names[static_cast<int>(p)];
}

// The parts' colours as drawn unlit: red nose, green arm, blue body.
struct part_spots {
  int count[3] = {};
  double x[3] = {}, y[3] = {};
};
part_spots find_parts(const image_t& img) {
  part_spots s;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
      for (int c = 0; c < 3; ++c)
        if (p[c] > 160 && p[(c + 1) % 3] < 60 && p[(c + 2) % 3] < 60) ++s.count[c], s.x[c] += x, s.y[c] += y;
    }
  for (int c = 0; c < 3; ++c)
    if (s.count[c]) s.x[c] /= s.count[c], s.y[c] /= s.count[c];
  return s;
}

// Part 0 (nose) or 1 (arm) against the body's middle, in shares of the
// picture: a tenth of it either way is still the middle.
place place_of(const part_spots& s, int part, const image_t& img) {
  if (s.count[part] < 4) return place::hidden;
  const double dx = (s.x[part] - s.x[2]) / img.width, dy = (s.y[part] - s.y[2]) / img.height;
  if (dx < -0.1) return place::left;
  if (dx > 0.1) return place::right;
  return dy > 0.1 ? place::below : place::centre;
}

// How much of a thumbnail (RGBA PNG) the model fills: the share of the
// picture's side that the box of its seen pixels spans, the larger of the
// two; 0 when it cannot be read, nothing is seen, or the model touches the
// edge.
double thumbnail_fill(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return 0;
  const int w = int(image.width), h = int(image.height);
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!rgba[(size_t(y) * w + x) * 4 + 3]) continue;
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return 0;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  return x1 < 0 ? 0 : std::max(double(x1 - x0 + 1) / w, double(y1 - y0 + 1) / h);
}

}  // namespace

// The thumbnailer's command and batches frame every model to fit, so a
// weapon, which lies far from its origin (where the hand holding it is), is
// whole in its picture and fills most of it, like a body.
TEST(ToolViews, ThumbnailsAndBatchesFrameEveryDemoModel) {
  namespace fs = std::filesystem;
  const std::string dir = test_temp_dir("tool-views-thumbnails");
  const std::string demo = ORVANE_DEMO_DIR;
  std::vector<std::string> models = {demo + "/demo.mdx", demo + "/weapon.mdx"};
  for (const auto& e : fs::directory_iterator(demo + "/players/demo"))
    if (e.path().extension() == ".mdx") models.push_back(e.path().string());
  ASSERT_GE(models.size(), 7u);
  for (const std::string& model : models) {
    SCOPED_TRACE(model);
    const std::string out = dir + "/" + fs::path(model).stem().string() + ".png";
    const run_result r = run_tool(dir, model + " " + out + " --size 128 --thumbnail");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(thumbnail_fill(out), 0.5);
  }
  // Every model of the archive, in one run.
  const run_result r = run_tool(dir, "--out-dir " + dir + "/batch --size 64 --thumbnail --quiet " + demo + "/demo.pak");
  ASSERT_EQ(r.status, 0) << r.err;
  size_t pictures = 0;
  for (const auto& e : fs::directory_iterator(dir + "/batch")) {
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_GT(thumbnail_fill(e.path().string()), 0.5);
    ++pictures;
  }
  EXPECT_EQ(pictures, models.size());
}

// The models face +x: from the front the nose points at the camera and the
// figure's left arm is on the picture's right, and so on round it.
TEST(ToolViews, PresetsShowTheSideTheyAreNamedFor) {
  const std::string dir = test_temp_dir("tool-views-sides");
  const facing_figure_t figure = facing_figure();
  ASSERT_TRUE(mdx_fixture_write(dir + "/facing.mdx", figure.model));
  test_write_file(dir + "/facing.tga", figure.skin_tga);
  const struct {
    const char* view;
    place nose, arm;
  } cases[] = {
      {"front", place::centre, place::right}, {"back", place::hidden, place::left},
      {"left", place::left, place::centre},   {"right", place::right, place::hidden},
      {"top", place::below, place::right},    {"three-quarter", place::right, place::right},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    const std::string out = dir + "/" + c.view + ".tga";
    const run_result r = run_tool(dir, dir + "/facing.mdx " + out + " --skin " + dir +
                                           "/facing.tga --no-light --size 120x120 --view " + c.view);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto img = read_tga(out);
    ASSERT_TRUE(img);
    const part_spots s = find_parts(*img);
    ASSERT_GT(s.count[2], 200) << "the body is in the picture";
    EXPECT_STREQ(place_name(place_of(s, 0, *img)), place_name(c.nose)) << "the nose";
    EXPECT_STREQ(place_name(place_of(s, 1, *img)), place_name(c.arm)) << "the arm";
  }
}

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
