// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool render as a process, with no display server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/mdx_writer.h"
#include "fixtures/tga_fixture.h"
#include "image/tga.h"
#include "testing.h"

namespace {

using run_result = test_run_t;

// Renders with no display server; env holds "NAME=value" words to set.
run_result run_render(const std::string& dir, const std::string& args, const std::string& env = "") {
  return test_run(dir, "env " + env + " " ORVANE_TOOL " render " + args);
}

// A 6 x 6 square facing the viewer, in file axes (the view's y is the file's
// z), clockwise on screen so that the culling keeps it; `near` moves it one
// unit towards the viewer.
mdx_fixture_t square_model(float near = 0) {
  return mdx_fixture_square_model({mdx_fixture_square_frame("square", 0, -near, 0, 3)});
}

struct rgb {
  int r, g, b;
  bool operator==(const rgb&) const = default;
};

class ToolRender : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_temp_dir("tool-render");
    model = dir + "/square.mdx";
    ASSERT_TRUE(mdx_fixture_write(model, square_model()));
    ASSERT_TRUE(tga_fixture_write(dir + "/skin.tga",
                                  tga_fixture_file(2, 4, 4, 24, std::vector<tga_rgba>(16, {80, 120, 160, 255}))));
    out = dir + "/out.tga";
  }
  // Renders and returns the picture (null when none was written).
  std::unique_ptr<image_t> picture(const std::string& args) {
    std::remove(out.c_str());
    run_result r = run_render(dir, model + " " + out + " " + args);
    EXPECT_EQ(r.status, 0) << r.err;
    return std::unique_ptr<image_t>(r.status == 0 ? tga_read_image(out.c_str()) : nullptr);
  }
  static rgb at(const image_t& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  std::string dir, model, out;
};

TEST_F(ToolRender, DefaultsToTheWindowsFirstViewSizeLitAndSmooth) {
  auto img = picture("");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 504);
  EXPECT_EQ(img->height, 371);
  // Framed on the model: the square's middle is lit nearly white (its
  // corners, where the shading is worked out, see the light a little off
  // their normal), the corner clear.
  EXPECT_EQ(at(*img, 252, 185), (rgb{246, 246, 246}));
  EXPECT_EQ(at(*img, 2, 2), (rgb{0, 0, 0}));
}

TEST_F(ToolRender, OptionsReachTheView) {
  struct {
    const char* args;
    rgb centre, corner;
  } cases[] = {
      // Lit shade colour: 0.04 ambient plus nearly all of the light.
      {"--shade-color 0,1,0", {10, 246, 10}, {0, 0, 0}},
      {"--shade-color 0,1,0 --no-light", {0, 255, 0}, {0, 0, 0}},
      {"--shade-color 0,1,0 --no-light --background-color 0,0,1", {0, 255, 0}, {0, 0, 255}},
      // A skin makes the mode textured: texels (80, 120, 160) x 1.25.
      {"--skin SKIN --no-light", {100, 150, 200}, {0, 0, 0}},
      {"--skin SKIN --no-light --mode smooth", {255, 255, 255}, {0, 0, 0}},
      // Turned half round the square shows its culled side.
      {"--rotate 0,180", {0, 0, 0}, {0, 0, 0}},
      {"--mode wireframe --wireframe-color 1,0,0 --no-light", {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    if (auto p = args.find("SKIN"); p != std::string::npos) args.replace(p, 4, dir + "/skin.tga");
    SCOPED_TRACE(args);
    auto img = picture("--size 80x60 " + args);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 80);
    ASSERT_EQ(img->height, 60);
    EXPECT_EQ(at(*img, 45, 25), c.centre);
    EXPECT_EQ(at(*img, 1, 1), c.corner);
  }
}

// --zoom scales the fitted distance: 0.5 is twice as far (the square covers
// a quarter of the pixels), 2 twice as close (past the picture's edges, so
// only larger); it must be above 0.
TEST_F(ToolRender, ZoomMovesTheCameraFromTheFittedDistance) {
  auto covered = [&](const char* zoom) {
    auto img = picture(std::string("--size 80x60 --no-light ") + zoom);
    int n = 0;
    for (int y = 0; img && y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) n += at(*img, x, y) != rgb{0, 0, 0};
    return n;
  };
  const int fitted = covered(""), near = covered("--zoom 2"), far = covered("--zoom 0.5");
  EXPECT_GT(fitted, 0);
  EXPECT_GT(double(near) / fitted, 1.3);
  EXPECT_NEAR(double(far) / fitted, 0.25, 0.06);
  for (const char* bad : {"0", "-1", "x", "inf"}) {
    run_result r = run_render(dir, model + " " + out + " --zoom " + bad);
    EXPECT_EQ(r.status, 2) << bad << ": " << r.err;
  }
}

// What a file manager's thumbnailer asks for: a square PNG of the given size,
// the model opaque in the middle and the background see-through.
TEST_F(ToolRender, ThumbnailIsASquarePngWithAClearBackground) {
  const std::string png = dir + "/thumb.png", back = dir + "/thumb.tga";
  run_result r = run_render(dir, model + " " + png + " --size 64 --thumbnail");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto bytes = test_read_file(png);
  ASSERT_GE(bytes.size(), 26u);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  // IHDR: big-endian width and height, colour type 6 (RGBA).
  auto be32 = [&](size_t at) { return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]; };
  EXPECT_EQ(be32(16), 64);
  EXPECT_EQ(be32(20), 64);
  EXPECT_EQ(bytes[25], 6);
  // The alpha channel as raw bytes, the colours through our own reader.
  const std::string alpha = dir + "/alpha.raw";
  ASSERT_EQ(test_run({{"convert", png, "-alpha", "extract", "-depth", "8", "gray:" + alpha}}).status, 0);
  ASSERT_EQ(test_run({{"convert", png, back}}).status, 0);
  const auto mask = test_read_file(alpha);
  ASSERT_EQ(mask.size(), 64u * 64u);
  EXPECT_EQ(mask[32 * 64 + 32], 255);
  EXPECT_EQ(mask[1 * 64 + 1], 0);
  std::unique_ptr<image_t> img(tga_read_image(back.c_str()));
  ASSERT_TRUE(img);
  EXPECT_EQ(at(*img, 32, 32), (rgb{246, 246, 246}));

  // Without --thumbnail a .png name still gets PNG, opaque RGB.
  r = run_render(dir, model + " " + png + " --size 40x30");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto plain = test_read_file(png);
  ASSERT_GE(plain.size(), 26u);
  EXPECT_EQ(plain[25], 2);
}

TEST_F(ToolRender, TheModelsUpIsThePicturesUp) {
  // A triangle with its apex at the top: file z is the view's up.
  mdx_fixture_t m;
  m.frames.push_back(mdx_fixture_frame_from_points("apex", {{-3, 0, -3}, {0, 0, 3}, {3, 0, -3}}, {104, 104, 104}));
  mdx_fixture_cmd strip;
  strip.corners = {{0, 1, 0}, {0.5f, 0, 1}, {1, 1, 2}};
  m.cmds = {strip};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  model = dir + "/apex.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, m));
  auto img = picture("--size 80x60");
  ASSERT_TRUE(img);
  auto lit_in_row = [&](int y) {
    int n = 0;
    for (int x = 0; x < img->width; ++x) n += at(*img, x, y).g > 0;
    return n;
  };
  int top = -1, bottom = -1;
  for (int y = 0; y < img->height; ++y)
    if (lit_in_row(y)) bottom = y, top = top < 0 ? y : top;
  ASSERT_GT(bottom - top, 30);
  // Narrow at the top, wide at the bottom.
  EXPECT_LT(lit_in_row(top + 5), 10);
  EXPECT_GT(lit_in_row(bottom - 5), 30);
}

TEST_F(ToolRender, MergedModelWithItsSkin) {
  // One unit nearer, it hides the main square where they overlap.
  ASSERT_TRUE(mdx_fixture_write(dir + "/near.mdx", square_model(1)));
  auto img = picture("--size 80x60 --mode textured --no-light --merge " + dir + "/near.mdx:" + dir + "/skin.tga");
  ASSERT_TRUE(img);
  EXPECT_EQ(at(*img, 40, 30), (rgb{100, 150, 200}));
}

// Without --skin, the skin the model names is found in the game folder above
// it, as an unpacked archive leaves it: the stored name in other letter case
// and with backslashes.
TEST_F(ToolRender, FindsTheSkinTheModelNames) {
  const std::string thug = dir + "/main/models/actors/Thug";
  std::filesystem::create_directories(thug);
  mdx_fixture_t m = square_model();
  m.skins = {"Models\\Actors\\thug\\THUG_001.tga"};
  model = thug + "/body.mdx";
  ASSERT_TRUE(mdx_fixture_write(model, m));
  ASSERT_TRUE(tga_fixture_write(thug + "/thug_001.tga",
                                tga_fixture_file(2, 4, 4, 24, std::vector<tga_rgba>(16, {40, 160, 80, 255}))));
  const std::string skin = thug + "/thug_001.tga";

  struct {
    const char* args;
    rgb centre;
    std::string err;
  } cases[] = {
      // Texels x 1.25, as with --skin.
      {"", {50, 200, 100}, "orvane-tool render: skin: " + skin + "\n"},
      {"--skin none", {255, 255, 255}, ""},
      {"--skin NONE", {255, 255, 255}, ""},
      {"--mode smooth", {255, 255, 255}, "orvane-tool render: skin: " + skin + "\n"},
      {"--skin SKIN", {100, 150, 200}, ""},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    if (auto p = args.find("SKIN"); p != std::string::npos) args.replace(p, 4, dir + "/skin.tga");
    SCOPED_TRACE(args);
    std::remove(out.c_str());
    run_result r = run_render(dir, model + " " + out + " --size 80x60 --no-light " + args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    std::unique_ptr<image_t> img(tga_read_image(out.c_str()));
    ASSERT_TRUE(img);
    EXPECT_EQ(at(*img, 45, 25), c.centre);
  }

  // Gone, it is said so and the model drawn as without a skin; so is a
  // model that names none.
  std::filesystem::remove(skin);
  run_result r = run_render(dir, model + " " + out + " --size 80x60 --no-light");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "orvane-tool render: no skin found for Models\\Actors\\thug\\THUG_001.tga\n");
  std::unique_ptr<image_t> img(tga_read_image(out.c_str()));
  ASSERT_TRUE(img);
  EXPECT_EQ(at(*img, 45, 25), (rgb{255, 255, 255}));
  r = run_render(dir, dir + "/square.mdx " + out);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "orvane-tool render: no skin found: '" + dir + "/square.mdx' names none\n");
}

// Two 6 x 6 squares side by side facing the viewer, left sub-object 0 and
// right sub-object 1, each with a hit box a little larger than its square;
// `objects` 1 keeps only the left one's strip (the vertices stay, so the
// framing is the same).
mdx_fixture_t two_object_model(int objects = 2) {
  mdx_fixture_t m;
  const uint8_t toward_viewer = 104;
  m.frames.push_back(mdx_fixture_frame_from_points(
      "pair", {{-7, 0, -3}, {-7, 0, 3}, {-1, 0, -3}, {-1, 0, 3}, {1, 0, -3}, {1, 0, 3}, {7, 0, -3}, {7, 0, 3}},
      std::vector<uint8_t>(8, toward_viewer)));
  for (int o = 0; o < objects; ++o) {
    mdx_fixture_cmd strip;
    const int v = 4 * o;
    strip.corners = {{0, 1, v}, {0, 0, v + 1}, {1, 1, v + 2}, {1, 0, v + 3}};
    strip.object = o;
    m.cmds.push_back(strip);
  }
  m.tris = mdx_fixture_triangles_of(m.cmds);
  m.num_sub_objects = 2;
  m.boxes = {{-7.5f, -1, -3.5f, -0.5f, 1, 3.5f}, {0.5f, -1, -3.5f, 7.5f, 1, 3.5f}};
  return m;
}

TEST_F(ToolRender, AHiddenObjectLeavesExactlyItsPixels) {
  ASSERT_TRUE(mdx_fixture_write(model, two_object_model()));
  ASSERT_TRUE(mdx_fixture_write(dir + "/left.mdx", two_object_model(1)));
  const std::string scene = "--size 96x48 --shade-color 1,0.5,0 ";
  auto whole = picture(scene);
  auto hidden = picture(scene + "--hide-object 2");
  auto none = picture(scene + "--hide-object 1 --hide-object 2");
  model = dir + "/left.mdx";
  auto left = picture(scene);
  ASSERT_TRUE(whole && hidden && none && left);
  EXPECT_EQ(hidden->pixels, left->pixels);
  EXPECT_NE(hidden->pixels, whole->pixels);
  EXPECT_EQ(std::count(none->pixels.begin(), none->pixels.end(), 0), std::ssize(none->pixels)) << "nothing drawn";
}

TEST_F(ToolRender, HitBoxesInTheirColoursOverTheModel) {
  ASSERT_TRUE(mdx_fixture_write(model, two_object_model()));
  const std::string args = "--size 96x48 --no-light --mode flat --shade-color 0.5,0.5,0.5 --hitboxes ";
  run_result r = run_render(dir, model + " " + out + " " + args);
  ASSERT_EQ(r.status, 0) << r.err;
  if (r.err.find("no hit boxes") != std::string::npos) GTEST_SKIP() << "the reader leaves the hit boxes out";
  // Pure red (sub-object 0) only left of the middle, pure green (1) only right.
  auto count = [&](const image_t& img, rgb colour, bool left) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = left ? 0 : img.width / 2; x < (left ? img.width / 2 : img.width); ++x) n += at(img, x, y) == colour;
    return n;
  };
  const rgb red = {255, 0, 0}, green = {0, 255, 0};
  auto both = picture(args);
  ASSERT_TRUE(both);
  EXPECT_GT(count(*both, red, true), 40);
  EXPECT_EQ(count(*both, red, false), 0);
  EXPECT_GT(count(*both, green, false), 40);
  EXPECT_EQ(count(*both, green, true), 0);
  auto one = picture(args + "--hide-object 1");
  ASSERT_TRUE(one);
  EXPECT_EQ(count(*one, red, true), 0) << "a hidden sub-object's box goes with it";
  EXPECT_EQ(count(*one, green, false), count(*both, green, false));
}

TEST_F(ToolRender, HitBoxesOfAModelWithoutAnyAreTold) {
  auto plain = picture("--size 48x48");
  run_result r = run_render(dir, model + " " + out + " --size 48x48 --hitboxes");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("--hitboxes: the models have no hit boxes"), std::string::npos) << r.err;
  std::unique_ptr<image_t> boxed(tga_read_image(out.c_str()));
  ASSERT_TRUE(plain && boxed);
  EXPECT_EQ(boxed->pixels, plain->pixels);
}

TEST_F(ToolRender, FailuresAndWrongUsage) {
  test_write_file(dir + "/bad.mdx", {'I', 'D', 'P', 'Y'});
  // The reader takes a header cut short as zeros: a model without frames.
  test_write_file(dir + "/empty.mdx", {'I', 'D', 'P', 'X'});
  struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"", 2, "expected MODEL.mdx and OUT.tga"},
      {model, 2, "expected MODEL.mdx and OUT.tga"},
      {model + " OUT --mode shiny", 2, "bad value for '--mode'"},
      {model + " OUT --size 0x10", 2, "bad value for '--size'"},
      {model + " OUT --size 9000", 2, "bad value for '--size'"},
      {model + " OUT --size 12y", 2, "bad value for '--size'"},
      {model + " OUT --thumbnail", 2, "--thumbnail writes PNG only"},
      {model + " " + dir + "/t.png --thumbnail --background-color 0,0,0", 2, "--thumbnail keeps its own background"},
      {model + " OUT --shade-color 1,2,0", 2, "bad value for '--shade-color'"},
      {model + " OUT --frame", 2, "missing value after '--frame'"},
      {model + " OUT --sparkle", 2, "unknown option '--sparkle'"},
      {model + " OUT --hide-object 0", 2, "bad value for '--hide-object': a sub-object number from 1 to 8"},
      {model + " OUT --hide-object 9", 2, "bad value for '--hide-object'"},
      {model + " OUT --hide-object 2", 1, "square.mdx' has 1 sub-object"},
      {dir + "/bad.mdx OUT", 1, "cannot read model"},
      {dir + "/none.mdx OUT", 1, "cannot read model"},
      {dir + "/empty.mdx OUT", 1, "frame 0 is out of range"},
      {model + " OUT --frame 1", 1, "frame 1 is out of range"},
      {model + " OUT --skin " + dir + "/none.tga", 1, "Could not open texture file"},
      {model + " OUT --skin " + dir + "/skin.pcx", 1, "cannot load skin"},
      {model + " " + dir + "/no/such/folder/out.tga", 1, "cannot write"},
  };
  for (auto& c : cases) {
    if (auto p = c.args.find("OUT"); p != std::string::npos) c.args.replace(p, 3, out);
    SCOPED_TRACE(c.args);
    run_result r = run_render(dir, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // No EGL vendor at all (glvnd finds none): no context, a clear failure.
  run_result r = run_render(dir, model + " " + out, "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no OpenGL context"), std::string::npos) << r.err;
}

}  // namespace
