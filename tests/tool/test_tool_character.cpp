// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool render and record with --character: the parts of a character
// folder drawn together, checked on the pixels of the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/character_fixture.h"
#include "image/tga.h"
#include "testing.h"

namespace {

// Seen a little from below at this size every part shows: the head at the
// top, the body, the legs at the bottom and the weapon to the right.
const char* const VIEW = "--size 200x150 --rotate -25,0 --no-light";
struct point {
  int x, y;
};
// The framing fits all parts: unarmed, the figure stands in the middle;
// armed, the box of them all does, so the figure stands left of it.
constexpr point HEAD{100, 44}, BODY{100, 65}, LEGS{100, 105}, WEAPON{125, 66};
constexpr point ARMED_HEAD{90, 44}, ARMED_BODY{90, 66}, ARMED_LEGS{88, 105}, ARMED_WEAPON{115, 66};

struct rgb {
  int r, g, b;
  bool operator==(const rgb&) const = default;
};
constexpr rgb BLACK{0, 0, 0}, UNTEXTURED{255, 255, 255};

std::string show(const rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Unlit, a textured face shows its texel a quarter brighter (clamped).
rgb skin_colour(const std::string& stem, int number) {
  const auto c = character_fixture_skin_color(stem, number);
  auto up = [](int v) { return std::min(255, (v * 5 + 2) / 4); };
  return {up(c[0]), up(c[1]), up(c[2])};
}

rgb at(const image_t& img, point p) {
  const uint8_t* q = &img.pixels[(static_cast<size_t>(p.y) * img.width + p.x) * 3];
  return {q[0], q[1], q[2]};
}

// Within 2 of each channel: the quarter's rounding is the driver's.
::testing::AssertionResult shows(const image_t& img, point p, rgb want) {
  const rgb got = at(img, p);
  if (std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << p.x << "," << p.y << " is " << show(got) << ", expected "
                                       << show(want);
}

std::string q(const std::string& s) { return "'" + s + "'"; }

class ToolCharacter : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_temp_dir("tool-character");
    character_fixture_t c;
    // The lowest number all three parts have is 10, no part's lowest.
    c.head_skins = {10, 18};
    c.body_skins = {1, 10, 16};
    c.legs_skins = {1, 10};
    c.weapons = {{"w_shotgun", 4}, {"w_heavy machinegun", 4}, {"w_knife", 2}};
    ASSERT_TRUE(character_fixture_write_folder(dir, c));
    folder = dir + "/players/thug/";
    out = dir + "/out.tga";
  }
  test_run_t tool(const std::string& args) { return test_run(dir, ORVANE_TOOL " " + args); }
  // Renders into `out` and reads the picture back (null when none came).
  std::unique_ptr<image_t> render(const std::string& args, std::string* err = nullptr) {
    std::remove(out.c_str());
    const test_run_t r = tool("render " + args + " " + q(out) + " " + VIEW);
    EXPECT_EQ(r.status, 0) << r.err;
    if (err) *err = r.err;
    else EXPECT_EQ(r.err, "");
    return std::unique_ptr<image_t>(tga_read_image(out.c_str()));
  }
  std::string part(const char* file) { return q(folder + file); }
  std::string dir, folder, out;
};

TEST_F(ToolCharacter, AssembledLikeThePartsMergedByHand) {
  // Named by its legs, the character still hangs on its body.
  auto assembled = render("--character " + part("legs.mdx") + " --weapon shotgun");
  auto by_hand = render(part("body.mdx") + " --skin " + part("body_010.tga") + " --merge " +
                        q(folder + "head.mdx:" + folder + "head_010.tga") + " --merge " +
                        q(folder + "legs.mdx:" + folder + "legs_010.tga") + " --merge " +
                        q(folder + "w_shotgun.mdx:" + folder + "w_shotgun.tga") + " --mode textured");
  auto body_alone = render(part("body.mdx") + " --skin " + part("body_010.tga"));
  ASSERT_TRUE(assembled && by_hand && body_alone);

  EXPECT_TRUE(shows(*assembled, ARMED_HEAD, skin_colour("head", 10)));
  EXPECT_TRUE(shows(*assembled, ARMED_BODY, skin_colour("body", 10)));
  EXPECT_TRUE(shows(*assembled, ARMED_LEGS, skin_colour("legs", 10)));
  EXPECT_TRUE(shows(*assembled, ARMED_WEAPON, skin_colour("w_shotgun", -1)));
  EXPECT_TRUE(assembled->pixels == by_hand->pixels);
  // The body alone is framed on its own: in the middle, with no head.
  EXPECT_TRUE(shows(*body_alone, {100, 75}, skin_colour("body", 10)));
  int head_pixels = 0;
  for (int y = 0; y < body_alone->height; ++y)
    for (int x = 0; x < body_alone->width; ++x) head_pixels += shows(*body_alone, {x, y}, skin_colour("head", 10));
  EXPECT_EQ(head_pixels, 0);
}

TEST_F(ToolCharacter, SkinSetDressesEachPart) {
  const int none = -1;
  struct {
    const char* skins;
    int head, body, legs;
  } cases[] = {
      {nullptr, 10, 10, 10},
      {"018 016 001", 18, 16, 1},
      {"10 1 10", 10, 1, 10},
      // Numbers a part has no skin for leave it untextured, without a word.
      {"001 099 010", none, none, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skins ? c.skins : "default");
    auto img = render("--character " + part("body.mdx") + (c.skins ? std::string(" --skins ") + q(c.skins) : ""));
    ASSERT_TRUE(img);
    EXPECT_TRUE(shows(*img, HEAD, c.head == none ? UNTEXTURED : skin_colour("head", c.head)));
    EXPECT_TRUE(shows(*img, BODY, c.body == none ? UNTEXTURED : skin_colour("body", c.body)));
    EXPECT_TRUE(shows(*img, LEGS, c.legs == none ? UNTEXTURED : skin_colour("legs", c.legs)));
    EXPECT_TRUE(shows(*img, WEAPON, BLACK));
  }
}

TEST_F(ToolCharacter, WeaponByAnySpellingOfItsName) {
  struct {
    const char* name;
    const char* stem;  // null: no weapon drawn
  } cases[] = {
      {"shotgun", "w_shotgun"},
      {"w_shotgun", "w_shotgun"},
      {"W_ShotGun.MDX", "w_shotgun"},
      {"heavy machinegun", "w_heavy machinegun"},
      {"w_heavy machinegun.mdx", "w_heavy machinegun"},
      {"none", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto img = render("--character " + part("head.mdx") + " --weapon " + q(c.name));
    ASSERT_TRUE(img);
    EXPECT_TRUE(c.stem ? shows(*img, ARMED_WEAPON, skin_colour(c.stem, -1)) : shows(*img, WEAPON, BLACK));
  }
}

TEST_F(ToolCharacter, PartWithOtherFramesIsNamedOnceAndStillDrawn) {
  std::string err;
  auto img = render("--character " + part("body.mdx") + " --weapon knife", &err);
  ASSERT_TRUE(img);
  EXPECT_EQ(err, "orvane-tool render: warning: frame counts differ from body.mdx's 4: w_knife.mdx has 2\n");
  EXPECT_TRUE(shows(*img, ARMED_WEAPON, skin_colour("w_knife", -1)));
}

TEST_F(ToolCharacter, PcxSkins) {
  character_fixture_t c;
  c.folder = "players/pcx";
  c.head_skins = c.body_skins = c.legs_skins = {3};
  c.pcx_skins = true;
  ASSERT_TRUE(character_fixture_write_folder(dir, c));
  auto img = render("--character " + q(dir + "/players/pcx/body.mdx"));
  ASSERT_TRUE(img);
  EXPECT_TRUE(shows(*img, HEAD, skin_colour("head", 3)));
  EXPECT_TRUE(shows(*img, BODY, skin_colour("body", 3)));
  EXPECT_TRUE(shows(*img, LEGS, skin_colour("legs", 3)));
}

// A folder without a character gives the named model alone, exactly as if
// it had been given as MODEL.
TEST_F(ToolCharacter, LoneModelIsTheMainModel) {
  character_fixture_t lone;
  lone.folder = "props";
  lone.parts = {"body"};
  ASSERT_TRUE(character_fixture_write_folder(dir, lone));
  // Smooth, as a model without a skin is drawn, not textured.
  const std::string model = q(dir + "/props/body.mdx"), green = " --shade-color 0,0.5,0";
  // Its skin is looked for, as for any model given alone, and is not there.
  std::string said_as_character, said_as_model;
  auto as_character = render("--character " + model + green, &said_as_character);
  auto as_model = render(model + green, &said_as_model);
  ASSERT_TRUE(as_character && as_model);
  EXPECT_EQ(said_as_character, "orvane-tool render: no skin found for props/body.tga\n");
  EXPECT_EQ(said_as_model, said_as_character);
  EXPECT_TRUE(as_character->pixels == as_model->pixels);
  EXPECT_TRUE(shows(*as_character, BODY, rgb{0, 128, 0}));
}

TEST_F(ToolCharacter, FailuresAndWrongUsage) {
  character_fixture_t lone;
  lone.folder = "props";
  lone.parts = {"body"};
  ASSERT_TRUE(character_fixture_write_folder(dir, lone));
  const std::string body = part("body.mdx"), o = q(out);
  struct {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"render --skins '1 1 1' " + body + " " + o, 2, "--skins and --weapon go with --character"},
      {"record --weapon shotgun " + body + " " + q(dir + "/out.avi"), 2, "--skins and --weapon go with --character"},
      {"render --character " + body + " " + body + " " + o, 2, "--character takes the place of MODEL.mdx"},
      {"record --character " + body, 2, "expected OUT.avi"},
      {"render --character " + body + " " + o + " --skins '1 2'", 2, "bad value for '--skins'"},
      {"render --character " + body + " " + o + " --skins '1000 1 1'", 2, "bad value for '--skins'"},
      {"render --character " + body + " " + o + " --weapon ''", 2, "bad value for '--weapon'"},
      {"render --character " + body + " " + o + " --merge " + part("head.mdx"), 2,
       "--merge cannot go with --character"},
      {"render --character " + body + " " + o + " --weapon rifle", 1,
       "no weapon 'rifle' beside '" + folder + "body.mdx' (it has: w_heavy machinegun, w_knife, w_shotgun)\n"},
      // The body's frames bound the shared frame number, whichever part was named.
      {"render --character " + part("head.mdx") + " " + o + " --frame 4", 1,
       "frame 4 is out of range: '" + folder + "body.mdx' has 4 frames"},
      {"render --character " + q(dir + "/props/body.mdx") + " " + o + " --weapon shotgun", 1,
       "is not in a character folder"},
      {"render --character " + q(dir + "/none.mdx") + " " + o, 1, "cannot read model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const test_run_t r = tool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(ToolCharacter, RecordsTheCharacter) {
  const std::string avi = dir + "/thug.avi";
  test_run_t r = tool("record --character " + part("body.mdx") +
                      " --skins '018 016 001' --weapon shotgun --size 64x48 --first 1 --last 3 " + q(avi));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(test_video_frames(avi), 3);
}

TEST(ToolDemoCharacter, SkinSetsAndWeaponsOfTheDemo) {
  const std::string folder = std::string(ORVANE_DEMO_DIR) + "/players/demo/";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no demo character in " << folder;
  const std::string dir = test_temp_dir("tool-demo-character"), out = dir + "/demo.tga";
  struct shown {
    std::vector<uint8_t> pixels;
    size_t drawn = 0;  // pixels off the black background
  };
  auto render = [&](const std::string& args) {
    shown s;
    const test_run_t r = test_run(dir, ORVANE_TOOL " render " + args + " " + q(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // the parts share their frames: no warning
    std::unique_ptr<image_t> img(tga_read_image(out.c_str()));
    if (!img) return s;
    s.pixels = img->pixels;
    for (size_t i = 0; i + 2 < s.pixels.size(); i += 3) s.drawn += s.pixels[i] || s.pixels[i + 1] || s.pixels[i + 2];
    return s;
  };
  const shown body = render(q(folder + "body.mdx") + " --skin " + q(folder + "body_001.tga"));
  const shown first = render("--character " + q(folder + "head.mdx") + " --weapon pistol");
  const shown second = render("--character " + q(folder + "head.mdx") + " --skins '010 010 010' --weapon w_shotgun");
  const shown bare = render("--character " + q(folder + "head.mdx") + " --weapon none");
  // Each is framed whole: the parts and the weapon each change the picture.
  EXPECT_GT(body.drawn, 0u);
  EXPECT_NE(bare.pixels, body.pixels);
  EXPECT_NE(first.pixels, bare.pixels);
  EXPECT_NE(first.pixels, second.pixels);
}

}  // namespace
