// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a model's stored skin name on disk: in any letter case, with
// Windows separators, any picture kind, and never outside the folders
// above the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "model/skin_lookup.h"
#include "testing.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  test_write_file(path.string(), {1});
}

// The lookup hands back the spelling on disk, so compare by name.
std::string relative_to(const std::string& found, const fs::path& root) {
  return found.empty() ? "" : fs::path(found).lexically_relative(root).generic_string();
}

}  // namespace

// A game folder as an unpacked archive leaves it, with the model four folders
// below it, and a file outside it that only a climbing name could reach.
TEST(SkinLookup, FindsTheNamedSkinInTheFoldersAboveTheModel) {
  const fs::path dir = test_temp_dir("skin-lookup");
  const fs::path game = dir / "game";
  const fs::path model = game / "main/models/actors/Thug/body.mdx";
  touch(model);
  touch(game / "main/models/actors/Thug/Thug_001.TGA");
  touch(game / "main/players/Male/grunt.tga");
  touch(game / "main/models/actors/Thug/both.tga");
  touch(game / "main/models/actors/Thug/both.pcx");
  touch(game / "main/pics/plain.pcx");
  touch(game / "main/models/ufo/soldier.PNG");  // shipped as PNG where the model says PCX
  touch(game / "main/models/ufo/alien.jpg");
  touch(game / "main/models/actors/thugs/Thug_001.tga");  // a folder whose name starts alike
  touch(dir / "outside/secret.tga");

  struct {
    std::string stored, found;  // found: relative to `game`, "" for none
  } cases[] = {
      {"models/actors/thug/thug_001.tga", "main/models/actors/Thug/Thug_001.TGA"},
      {"MODELS\\Actors\\THUG\\Thug_001.tga", "main/models/actors/Thug/Thug_001.TGA"},
      {"models//actors/./thug/thug_001.tga", "main/models/actors/Thug/Thug_001.TGA"},
      {"thug_001.tga", "main/models/actors/Thug/Thug_001.TGA"},  // beside the model
      // The stored kind first, then the other.
      {"players\\male\\grunt.pcx", "main/players/Male/grunt.tga"},
      {"models/actors/thug/both.pcx", "main/models/actors/Thug/both.pcx"},
      {"models/actors/thug/both.tga", "main/models/actors/Thug/both.tga"},
      {"pics/plain", "main/pics/plain.pcx"},
      {"pics/plain.bmp", "main/pics/plain.pcx"},
      {"main/pics/PLAIN.pcx", "main/pics/plain.pcx"},  // from the folder above main
      {"models/ufo/soldier.pcx", "main/models/ufo/soldier.PNG"},
      {"models/ufo/alien.tga", "main/models/ufo/alien.jpg"},
      {"models/ufo/alien", "main/models/ufo/alien.jpg"},
      {"models/actors/thug/thug_002.tga", ""},
      {"models/actors/thug", ""},  // a folder is no skin
      {"", ""},
      {"\\\\", ""},
      // Names that would climb out of the folders searched find nothing,
      // though the file they aim at is there.
      {"../outside/secret.tga", ""},
      {"models/../../outside/secret.tga", ""},
      {"..\\..\\..\\..\\..\\outside\\secret.tga", ""},
      {(dir / "outside/secret.tga").string(), ""},
      {"/outside/secret.tga", ""},
      {"\\outside\\secret.tga", ""},
      {"C:\\outside\\secret.tga", ""},
      {"C:outside\\secret.tga", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(relative_to(skin_lookup(model.string(), c.stored), game), c.found);
  }
}

// Mods unpacked onto a case-sensitive disk leave folders spelled alike side
// by side: each is searched, the exact spelling first.
TEST(SkinLookup, TriesEveryFolderSpelledAlike) {
  const fs::path game = fs::path(test_temp_dir("skin-lookup-alike")) / "main";
  const fs::path model = game / "models/weapons/g_pistol/tris.mdx";
  touch(model);
  touch(game / "Models/Weapons/g_pistol/skin.tga");
  touch(game / "MODELS/weapons/G_PISTOL/other.pcx");
  touch(game / "models/weapons/both.tga");
  touch(game / "Models/weapons/both.tga");
  touch(game / "MODELS/weapons/both.tga");
  struct {
    std::string stored, found;  // found: relative to `game`
  } cases[] = {
      {"models/weapons/g_pistol/skin.tga", "Models/Weapons/g_pistol/skin.tga"},
      {"models/weapons/g_pistol/other.tga", "MODELS/weapons/G_PISTOL/other.pcx"},
      {"models/weapons/both.tga", "models/weapons/both.tga"},
      {"Models/weapons/both.tga", "Models/weapons/both.tga"},
      {"mODELS/weapons/both.tga", "MODELS/weapons/both.tga"},  // none exact: name order
      {"models/weapons/g_pistol/none.tga", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(relative_to(skin_lookup(model.string(), c.stored), game), c.found);
  }
}

// The search climbs a fixed number of folders at most, and stops at the root.
TEST(SkinLookup, ClimbsABoundedNumberOfFolders) {
  const fs::path dir = test_temp_dir("skin-lookup-deep");
  for (int depth : {SKIN_LOOKUP_MAX_LEVELS, SKIN_LOOKUP_MAX_LEVELS + 1}) {
    SCOPED_TRACE(depth);
    const fs::path top = dir / std::to_string(depth);
    fs::path folder = top;
    for (int i = 0; i < depth; ++i) folder /= "d";
    touch(folder / "m.mdx");
    touch(top / "skin.tga");
    const std::string found = skin_lookup((folder / "m.mdx").string(), "skin.tga");
    EXPECT_EQ(found.empty(), depth > SKIN_LOOKUP_MAX_LEVELS) << found;
  }
  EXPECT_EQ(skin_lookup("/m.mdx", "no-such-skin-anywhere.tga"), "");
  EXPECT_EQ(skin_lookup("", "skin.tga"), "");
}

// Inside an archive the skin is the entry named as the first skin is stored:
// letter case and separators as they are, nothing after the terminator.
TEST(SkinLookup, ArchiveSkinIsTheFirstStoredNameExactly) {
  mdx_model_t model{};
  EXPECT_EQ(archive_skin_entry(model), "");
  model.header.num_skins = 2;
  model.skins.resize(2);
  const char first[] = "models\\Actors/Thug_001.TGA\0junk";
  std::copy(std::begin(first), std::end(first), model.skins[0].begin());
  EXPECT_EQ(archive_skin_entry(model), "models\\Actors/Thug_001.TGA");
  model.header.num_skins = 0;
  EXPECT_EQ(archive_skin_entry(model), "");
}

// A skin name with a folder is taken from the archive's root as stored; a
// bare file name is looked for beside the model first, then up the folders
// to the root, as on disk.
TEST(SkinLookup, ArchiveSkinOfABareNameIsLookedForBesideTheModelFirst) {
  using names = std::vector<std::string>;
  const struct {
    const char* model;
    const char* stored;
    names want;
  } cases[] = {
      {"models/a/tris.mdx", "models/a/skin.tga", {"models/a/skin.tga"}},
      {"models/a/tris.mdx", "models\\a\\skin.tga", {"models\\a\\skin.tga"}},
      {"models/actors/thug/tris.mdx", "thug_001.tga",
       {"models/actors/thug/thug_001.tga", "models/actors/thug_001.tga", "models/thug_001.tga", "thug_001.tga"}},
      {"tris.mdx", "skin.tga", {"skin.tga"}},
      {"/lead/tris.mdx", "skin.tga", {"/lead/skin.tga", "skin.tga"}},
      {"models/a/tris.mdx", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(archive_skin_candidates(c.model, c.stored), c.want) << c.model << " " << c.stored;

  mdx_model_t model{};
  model.header.num_skins = 1;
  model.skins.resize(1);
  const char bare[] = "skin.tga";
  std::copy(std::begin(bare), std::end(bare), model.skins[0].begin());
  const names archive = {"models/skin.tga", "skin.tga"};
  const auto has = [&](const std::string& n) { return std::find(archive.begin(), archive.end(), n) != archive.end(); };
  EXPECT_EQ(archive_skin_find(model, "models/a/tris.mdx", has), "models/skin.tga");
  EXPECT_EQ(archive_skin_find(model, "other/tris.mdx", has), "skin.tga");
  EXPECT_EQ(archive_skin_find(model, "other/tris.mdx", [](const std::string&) { return false; }), "");
}
