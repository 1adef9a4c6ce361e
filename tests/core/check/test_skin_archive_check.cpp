// SPDX-License-Identifier: GPL-3.0-or-later
// The skins a model names, looked up on disk and in its archive, and an
// archive's directory: each fault found under its code, through the same
// Checker the tool runs over paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/check_inputs.h"
#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/tga_fixture.h"
#include "testing.h"

namespace {

std::vector<uint8_t> tga(int w, int h) { return tga_fixture_file(2, w, h, 24, tga_fixture_picture(w, h)); }

// A square model whose skins are the names given, its header saying 64x32.
std::vector<uint8_t> model_naming(const std::vector<std::string>& skins) {
  mdx_fixture_t m = mdx_fixture_square_model(
      {mdx_fixture_square_frame("idle1", 0, 0, 0, 4), mdx_fixture_square_frame("idle2", 0, 0, 0, 4)});
  m.skins = skins;
  m.skin_width = 64, m.skin_height = 32;
  return mdx_fixture_bytes(m);
}

// "code@place" for every problem of the file, one a line.
std::string findings(const std::vector<check_file_t>& files, const std::string& path) {
  std::string all;
  for (const check_file_t& f : files)
    if (f.path == path)
      for (const check_problem_t& p : f.problems) all += p.code + "@" + p.place + "\n";
  return all;
}

}  // namespace

TEST(SkinCheck, SkinsOnDiskAsTheLookupFindsThem) {
  const std::string dir = test_temp_dir("check_skins_disk");
  namespace fs = std::filesystem;
  fs::create_directories(dir + "/models/box");
  test_write_file(dir + "/models/box/good.tga", tga(64, 32));
  test_write_file(dir + "/models/box/Wide.TGA", tga(100, 32));
  test_write_file(dir + "/models/box/broken.tga", {1, 2, 3});
  const std::string model = dir + "/models/box/box.mdx";
  test_write_file(model, model_naming({"models/box/good.tga", "models/box/wide.tga", "models/box/broken.tga",
                                       "models/box/gone.tga", ""}));
  Checker checker;
  std::vector<check_file_t> files;
  checker.checkPath(model, files);
  const std::string got = findings(files, model);
  for (const char* expected :
       {"SKIN_RESOLVED_AS@skin 1 (models/box/wide.tga)", "SKIN_SIZE_MISMATCH@skin 1 (models/box/wide.tga)",
        "SKIN_SCALED@skin 1 (models/box/wide.tga)", "SKIN_UNREADABLE@skin 2 (models/box/broken.tga)",
        "SKIN_NOT_FOUND@skin 3 (models/box/gone.tga)", "SKIN_NAME_EMPTY@skin 4 ()"})
    EXPECT_NE(got.find(expected), std::string::npos) << expected << " in\n" << got;
  EXPECT_EQ(got.find("@skin 0"), std::string::npos) << got;

  // A picture named on its own is checked as the view will take it.
  files.clear();
  checker.checkPath(dir + "/models/box/Wide.TGA", files);
  EXPECT_EQ(findings(files, dir + "/models/box/Wide.TGA"), "SKIN_SCALED@\n");
}

TEST(ArchiveCheck, DirectoryFaultsAndSkinsMissingFromTheArchive) {
  const std::string dir = test_temp_dir("check_archive");
  const std::string name56(56, 'n');
  std::vector<uint8_t> pak = pak_fixture_bytes({
      {"models/a/a.mdx", model_naming({"models/a/Skin.tga"})},
      {"models/a/skin.tga", tga(64, 32)},
      {"models/b/b.mdx", model_naming({"models/b/b.tga"})},
      {"models/b/b.tga", tga(64, 32)},
      {"models/b/B.tga", tga(64, 32)},
      {"models/b/b.tga", tga(64, 32)},
      {name56, {1, 2, 3}},
      {"far.tga", tga(4, 4)},
  });
  // The last entry's data runs past the end of the file.
  mdx_fixture_patch_i32(pak, pak_fixture_record_offset(pak, 7) + 4, 1 << 20);
  const std::string archive = dir + "/mod.pak";
  test_write_file(archive, pak);
  Checker checker;
  std::vector<check_file_t> files;
  checker.checkPath(archive, files);

  const std::string own = findings(files, archive);
  for (const char* expected : {"DUPLICATE_ENTRY@entry \"models/b/b.tga\"", "NAMES_DIFFER_IN_CASE@entry \"models/b/b",
                               "NAME_FILLS_56_BYTES@entry \"nnnn", "ENTRY_OUTSIDE_FILE@entry \"far.tga\""})
    EXPECT_NE(own.find(expected), std::string::npos) << expected << " in\n" << own;
  EXPECT_EQ(findings(files, archive + "/models/a/a.mdx"), "SKIN_MISSING_FROM_ARCHIVE@skin 0 (models/a/Skin.tga)\n");
  EXPECT_EQ(findings(files, archive + "/models/b/b.mdx"), "");
  EXPECT_NE(findings(files, archive + "/far.tga").find("SKIN_UNREADABLE@"), std::string::npos);

  // One entry, named through the archive.
  files.clear();
  checker.checkPath(archive + "/models/a/a.mdx", files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(findings(files, archive + "/models/a/a.mdx"), "SKIN_MISSING_FROM_ARCHIVE@skin 0 (models/a/Skin.tga)\n");
}
