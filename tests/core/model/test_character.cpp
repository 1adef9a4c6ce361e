// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a character's parts, skins, weapons and extras among a folder's
// files or an archive's entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/character.h"
#include "testing.h"

namespace {

// A player folder as a modder's archive holds it: mixed letter case, sparse
// skin numbers, a weapon name with a space, and unrelated entries around it.
const std::vector<std::string> ARCHIVE = {
    "players/thug/HEAD.mdx",
    "players/thug/body.mdx",
    "players/thug/legs.MDX",
    "players/thug/head_001.tga",
    "players/thug/head_018.tga",
    "players/thug/Body_016.TGA",
    "players/thug/body_001.pcx",
    "players/thug/body_001.tga",
    "players/thug/legs_010.pcx",
    "players/thug/legs_001.tga",
    "players/thug/legs_01.tga",      // two digits: not a skin number
    "players/thug/legs_0100.tga",    // four digits: neither
    "players/thug/w_shotgun.mdx",
    "players/thug/w_heavy machinegun.mdx",
    "players/thug/w_heavy machinegun.tga",
    "players/thug/fedora.mdx",
    "players/thug/sub/w_hidden.mdx",  // a deeper folder is another folder
    "players/thugs/body.mdx",         // a folder whose name starts alike
    "models/actors/punk/body.mdx",
    "pics/w_pistol.tga",
};

TEST(Character, FindsPartsSkinsWeaponsAndExtrasInAnArchive) {
  character_t c;
  ASSERT_TRUE(character_find("players/thug/body.mdx", ARCHIVE, &c));
  EXPECT_EQ(c.folder, "players/thug/");
  EXPECT_EQ(c.parts[CHARACTER_HEAD], "players/thug/HEAD.mdx");
  EXPECT_EQ(c.parts[CHARACTER_BODY], "players/thug/body.mdx");
  EXPECT_EQ(c.parts[CHARACTER_LEGS], "players/thug/legs.MDX");
  EXPECT_EQ(c.skins[CHARACTER_HEAD], (std::vector<int>{1, 18}));
  EXPECT_EQ(c.skins[CHARACTER_BODY], (std::vector<int>{1, 16}));
  EXPECT_EQ(c.skins[CHARACTER_LEGS], (std::vector<int>{1, 10}));
  EXPECT_EQ(c.weapons, (std::vector<std::string>{"players/thug/w_heavy machinegun.mdx", "players/thug/w_shotgun.mdx"}));
  EXPECT_EQ(c.extras, (std::vector<std::string>{"players/thug/fedora.mdx"}));
  EXPECT_EQ(c.files.size(), 16u);  // not sub/, not thugs/

  // TGA before PCX; a part's number found in any letter case.
  EXPECT_EQ(character_skin_name(c, CHARACTER_BODY, 1), "players/thug/body_001.tga");
  EXPECT_EQ(character_skin_name(c, CHARACTER_BODY, 16), "players/thug/Body_016.TGA");
  EXPECT_EQ(character_skin_name(c, CHARACTER_LEGS, 10), "players/thug/legs_010.pcx");
  EXPECT_EQ(character_skin_name(c, CHARACTER_HEAD, 16), "");
  EXPECT_EQ(character_skin_name(c, CHARACTER_HEAD, -1), "");

  EXPECT_EQ(character_item_skin_name(c, c.weapons[0], {}), "players/thug/w_heavy machinegun.tga");
  // A stored skin name is looked up by its file name in the folder only.
  EXPECT_EQ(character_item_skin_name(c, c.weapons[1], {"models/weapons/shotgun/legs_001.tga"}),
            "players/thug/legs_001.tga");
  EXPECT_EQ(character_item_skin_name(c, c.weapons[1], {"pics/w_pistol.tga", ""}), "");
}

TEST(Character, AnyModelOfTheFolderFindsTheCharacter) {
  for (const char* chosen : {"players/thug/w_shotgun.mdx", "PLAYERS/THUG/FEDORA.MDX", "players/thug/legs.MDX"}) {
    character_t c;
    EXPECT_TRUE(character_find(chosen, ARCHIVE, &c)) << chosen;
    EXPECT_EQ(c.parts[CHARACTER_BODY], "players/thug/body.mdx") << chosen;
  }
}

TEST(Character, FoldersThatAreNoCharacter) {
  const struct {
    const char* chosen;
    std::vector<std::string> names;
  } cases[] = {
      {"players/thugs/body.mdx", ARCHIVE},                    // a body alone
      {"models/actors/punk/body.mdx", ARCHIVE},               // likewise
      {"players/thug/head_001.tga", ARCHIVE},                 // not a model
      {"players/thug/missing.mdx", ARCHIVE},                  // not in the folder
      {"players/thug/sub/w_hidden.mdx", ARCHIVE},             // a folder without parts
      {"head.mdx", {"head.mdx", "legs.mdx"}},                 // no body
      {"demo.mdx", {"demo.mdx", "weapon.mdx", "demo.tga"}},  // an ordinary model folder
      {"", ARCHIVE},
  };
  for (const auto& k : cases) {
    character_t c;
    c.folder = "untouched";
    EXPECT_FALSE(character_find(k.chosen, k.names, &c)) << k.chosen;
    EXPECT_EQ(c.folder, "untouched");
  }
}

TEST(Character, ActorWithUpperAndLowerBody) {
  const std::vector<std::string> names = {
      "models/actors/bitch/upper_body.mdx", "models/actors/bitch/lower_body.mdx", "models/actors/bitch/head.mdx",
      "models/actors/bitch/upper_body_003.tga", "models/actors/bitch/lower_body_003.tga",
      "models/actors/bitch/pipe.mdx", "models/actors/bitch/blonde_head.mdx", "models/actors/bitch/cigar.mdx"};
  character_t c;
  ASSERT_TRUE(character_find(names[0], names, &c));
  EXPECT_EQ(c.parts[CHARACTER_BODY], names[0]);
  EXPECT_EQ(c.parts[CHARACTER_LEGS], names[1]);
  EXPECT_EQ(c.skins[CHARACTER_BODY], (std::vector<int>{3}));
  EXPECT_TRUE(c.skins[CHARACTER_HEAD].empty());
  EXPECT_EQ(character_skin_name(c, CHARACTER_LEGS, 3), names[4]);
  EXPECT_EQ(c.weapons, (std::vector<std::string>{"models/actors/bitch/pipe.mdx"}));
  EXPECT_EQ(c.extras, (std::vector<std::string>{"models/actors/bitch/blonde_head.mdx", "models/actors/bitch/cigar.mdx"}));
}

TEST(Character, DefaultSkinSet) {
  const struct {
    std::vector<int> head, body, legs;
    int want[3];
  } cases[] = {
      {{1, 18}, {1, 16}, {1, 10}, {1, 1, 1}},      // 001 everywhere
      {{5, 18}, {16, 18}, {10, 18}, {18, 18, 18}},  // the lowest common one
      {{5}, {16}, {10}, {5, 16, 10}},               // nothing in common: each part's lowest
      {{}, {16, 20}, {20}, {-1, 20, 20}},           // a part without skins stays out of it
      {{}, {}, {}, {-1, -1, -1}},
  };
  for (const auto& k : cases) {
    character_t c;
    c.skins[CHARACTER_HEAD] = k.head;
    c.skins[CHARACTER_BODY] = k.body;
    c.skins[CHARACTER_LEGS] = k.legs;
    int got[3];
    character_default_skins(c, got);
    EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(k.want, k.want + 3));
  }
}

TEST(Character, SkinSetText) {
  const struct {
    const char* text;
    bool ok;
    int want[3];
  } cases[] = {
      {"018 016 010", true, {18, 16, 10}},
      {"  18\t16 10  ", true, {18, 16, 10}},
      {"0 999 7", true, {0, 999, 7}},
      {"018 016", false, {}},
      {"018 016 010 001", false, {}},
      {"018016010", false, {}},
      {"1000 1 1", false, {}},
      {"-1 1 1", false, {}},
      {"a b c", false, {}},
      {"", false, {}},
  };
  for (const auto& k : cases) {
    int got[3] = {7, 7, 7};
    EXPECT_EQ(character_parse_skin_set(k.text, got), k.ok) << k.text;
    static const int untouched[3] = {7, 7, 7};
    const int* want = k.ok ? k.want : untouched;
    EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(want, want + 3)) << k.text;
  }
  const int set[3] = {18, 0, CHARACTER_NO_SKIN};
  EXPECT_EQ(character_skin_set_text(set), "018 000 ---");
}

TEST(Character, FolderOnDiskAndArchivePaths) {
  namespace fs = std::filesystem;
  const std::string dir = test_temp_dir("character_disk");
  fs::create_directories(dir + "/players/demo");
  for (const char* name : {"head.mdx", "body.mdx", "legs.mdx", "body_001.tga", "w_pistol.mdx"})
    test_write_file(dir + "/players/demo/" + name, {1});
  fs::create_directories(dir + "/players/demo/sub.mdx");
  const std::string body = dir + "/players/demo/body.mdx";

  character_t c;
  ASSERT_TRUE(character_find(body, character_list_folder(body), &c));
  EXPECT_EQ(c.parts[CHARACTER_HEAD], dir + "/players/demo/head.mdx");
  EXPECT_EQ(c.weapons, (std::vector<std::string>{dir + "/players/demo/w_pistol.mdx"}));
  EXPECT_EQ(character_skin_name(c, CHARACTER_BODY, 1), dir + "/players/demo/body_001.tga");
  EXPECT_TRUE(character_list_folder(dir + "/nowhere/body.mdx").empty());

  // An archive's path with an entry appended splits at the archive.
  test_write_file(dir + "/pak0.pak", {1});
  std::string archive, entry;
  EXPECT_TRUE(character_split_archive_path(dir + "/pak0.pak/players/thug/body.mdx", &archive, &entry));
  EXPECT_EQ(archive, dir + "/pak0.pak");
  EXPECT_EQ(entry, "players/thug/body.mdx");
  EXPECT_FALSE(character_split_archive_path(body, &archive, &entry));                   // a file itself
  EXPECT_FALSE(character_split_archive_path(dir + "/nothing/body.mdx", &archive, &entry));  // no file on the way
  EXPECT_FALSE(character_split_archive_path(dir + "/pak0.pak/", &archive, &entry));        // no entry
}

}  // namespace
