// SPDX-License-Identifier: GPL-3.0-or-later
// One character assembly for the window and the tool: which slot gets what,
// in which order, and when a problem ends it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "draw_support.h"
#include "view/character_assembly.h"

namespace {

// Files by name, models made in memory (`frames` of each model name), and
// every request written down.
class FakeFiles : public CharacterFiles {
public:
  // The value of stop is what stopAtFirstProblem returns, deciding whether a problem ends the
  // assembly.
  FakeFiles(ModelView& view, bool stop) : view_(view), stop_(stop) {}
  // A name in missing makes file() return an empty string, and a path in broken makes readModel or
  // readSkin fail. frames gives each model path its frame count, and log records every call in
  // order.
  std::set<std::string> missing, broken;
  std::map<std::string, int> frames;
  std::vector<std::string> log;

  std::string file(const std::string& name, int slot, bool skin) override {
    log.push_back((skin ? "file skin " : "file model ") + name + " @" + std::to_string(slot));
    // The path handed back is the name itself, so the log shows the same string for the name and
    // for the path read.
    return missing.count(name) ? std::string() : name;
  }
  bool readModel(int slot, const std::string& path) override {
    log.push_back("model " + path + " @" + std::to_string(slot));
    if (broken.count(path)) {
      // A broken model also empties its slot, as a failed read would.
      view_.setModel(slot, static_cast<const char*>(nullptr));
      return false;
    }
    // Names not listed get one frame, and each frame is the same square at the origin.
    const int n = frames.count(path) ? frames[path] : 1;
    view_.setModel(slot, make_test_model(std::vector<std::vector<test_vertex>>(size_t(n), square_frame(0, 0)), square_cmds()));
    return true;
  }
  bool readSkin(int slot, const std::string& path) override {
    log.push_back("skin " + path + " @" + std::to_string(slot));
    // A skin read never touches the view; only its result counts.
    return !broken.count(path);
  }
  bool stopAtFirstProblem() const override { return stop_; }

private:
  ModelView& view_;
  bool stop_;
};

character_t thug() {
  // Only the legs lack a skin 001; theirs is 002. The pistol's model and skin make up the weapon.
  const std::vector<std::string> names = {"thug/body.mdx",     "thug/head.mdx",     "thug/legs.mdx",
                                          "thug/body_001.tga", "thug/head_001.tga", "thug/legs_002.tga",
                                          "thug/w_pistol.mdx", "thug/w_pistol.tga"};
  character_t c;
  EXPECT_TRUE(character_find("thug/head.mdx", names, &c));
  return c;
}

character_choice_t armed_with_set_001() {
  character_choice_t choice;
  // Skin set 1 is chosen for each part, and the weapon is number 0, the pistol.
  choice.skins[CHARACTER_HEAD] = choice.skins[CHARACTER_BODY] = choice.skins[CHARACTER_LEGS] = 1;
  choice.weapon = 0;
  return choice;
}

TEST(CharacterAssembly, BodyFirstThenPartsThenWeaponEachWithItsSkin) {
  auto view = make_test_view();
  FakeFiles files(*view, false);
  ASSERT_TRUE(character_assemble(*view, thug(), armed_with_set_001(), files));
  // The order checked is: body in slot 0, then head, legs and weapon in slots 1 to 3. Each slot
  // asks for its model file, reads it, then asks for and reads its skin.
  const std::vector<std::string> expected = {
      "file model thug/body.mdx @0", "model thug/body.mdx @0", "file skin thug/body_001.tga @0",
      "skin thug/body_001.tga @0",   "file model thug/head.mdx @1", "model thug/head.mdx @1",
      "file skin thug/head_001.tga @1", "skin thug/head_001.tga @1", "file model thug/legs.mdx @2",
      "model thug/legs.mdx @2",
      // The legs have no skin 001: untextured, without a request.
      "file model thug/w_pistol.mdx @3", "model thug/w_pistol.mdx @3", "file skin thug/w_pistol.tga @3",
      "skin thug/w_pistol.tga @3"};
  EXPECT_EQ(files.log, expected);
  for (int slot = 0; slot < 4; ++slot) EXPECT_NE(view->model(slot), nullptr) << slot;
  // Slots past the weapon's must stay empty.
  for (int slot = 4; slot < MODEL_SLOTS; ++slot) EXPECT_EQ(view->model(slot), nullptr) << slot;
}

TEST(CharacterAssembly, WhatAProblemEnds) {
  struct Case {
    const char* what;
    bool stop;
    std::set<std::string> broken, missing;
    bool assembled;
    std::vector<int> filled;  // slots holding a model afterwards
  };
  // A body that cannot be read, or cannot be had, always ends the assembly. A broken head is
  // skipped, leaving its slot empty, unless stopping is asked for. A weapon skin that cannot be
  // had is not a problem even when stopping.
  const Case cases[] = {
      {"unreadable body", false, {"thug/body.mdx"}, {}, false, {}},
      {"unreadable body, stopping", true, {"thug/body.mdx"}, {}, false, {}},
      {"body not to be had", false, {}, {"thug/body.mdx"}, false, {}},
      {"unreadable head goes on", false, {"thug/head.mdx"}, {}, true, {0, 2, 3}},
      {"unreadable head stops", true, {"thug/head.mdx"}, {}, false, {0}},
      {"unreadable skin goes on", false, {"thug/body_001.tga"}, {}, true, {0, 1, 2, 3}},
      {"unreadable skin stops", true, {"thug/body_001.tga"}, {}, false, {0}},
      {"weapon skin not to be had", true, {}, {"thug/w_pistol.tga"}, true, {0, 1, 2, 3}},
      {"unreadable weapon stops last", true, {"thug/w_pistol.mdx"}, {}, false, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    // Each case gets a new view, so no slot carries over from an earlier case.
    auto view = make_test_view();
    FakeFiles files(*view, c.stop);
    files.broken = c.broken;
    files.missing = c.missing;
    EXPECT_EQ(character_assemble(*view, thug(), armed_with_set_001(), files), c.assembled) << c.what;
    std::vector<int> filled;
    for (int slot = 0; slot < MODEL_SLOTS; ++slot)
      if (view->model(slot)) filled.push_back(slot);
    EXPECT_EQ(filled, c.filled) << c.what;
  }
}

TEST(CharacterAssembly, FrameCountsOtherThanTheBodysInSlotOrder) {
  auto view = make_test_view();
  FakeFiles files(*view, true);
  // The body has 3 frames. The head matches it and is not listed; the legs (2 frames) and the
  // weapon (1 frame) differ and come back in slot order.
  files.frames = {{"thug/body.mdx", 3}, {"thug/head.mdx", 3}, {"thug/legs.mdx", 2}, {"thug/w_pistol.mdx", 1}};
  ASSERT_TRUE(character_assemble(*view, thug(), armed_with_set_001(), files));
  const auto odd = character_frame_mismatches(*view, thug(), armed_with_set_001());
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].slot, CHARACTER_LEGS_SLOT);
  EXPECT_EQ(odd[0].name, "thug/legs.mdx");
  EXPECT_EQ(odd[0].frames, 2);
  EXPECT_EQ(odd[1].slot, CHARACTER_WEAPON_SLOT);
  EXPECT_EQ(odd[1].name, "thug/w_pistol.mdx");
  EXPECT_EQ(odd[1].frames, 1);

  // Without a body there is nothing to differ from.
  view->setModel(CHARACTER_BODY_SLOT, static_cast<const char*>(nullptr));
  // With the body's slot emptied, nothing is reported even though the other counts still differ.
  EXPECT_TRUE(character_frame_mismatches(*view, thug(), armed_with_set_001()).empty());
}

}  // namespace
