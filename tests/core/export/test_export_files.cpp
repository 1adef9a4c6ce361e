// SPDX-License-Identifier: GPL-3.0-or-later
// The exports' files on disk: named beside the output, written all or
// nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "export/export_files.h"
#include "testing.h"

namespace {

export_file_t file(const std::string& name, const std::string& text) {
  export_file_t f{name, {}};
  // Splits the text at its middle, so the writer must join pieces in order: "{json}" becomes "{js"
  // and "on}".
  f.pieces.emplace_back(text.begin(), text.begin() + std::ptrdiff_t(text.size() / 2));
  f.pieces.emplace_back(text.begin() + std::ptrdiff_t(text.size() / 2), text.end());
  return f;
}

// Counts a folder's entries, so that a leftover scratch file would show.
size_t entries(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(ExportFiles, NamesBesideTheOutput) {
  EXPECT_EQ(export_stem("out/run.glb"), "run");
  // Only the last extension is dropped, and a dot in the folder name is ignored; a name that only
  // starts with a dot stays whole.
  EXPECT_EQ(export_stem("a.b/model.final.gltf"), "model.final");
  EXPECT_EQ(export_stem(".hidden"), ".hidden");
  const std::vector<export_file_t> taken = {{"run_body.png", {}}};
  EXPECT_EQ(export_companion_name("run", "", ".bin", {}), "run.bin");
  // An underscore joins stem and suffix, and a space becomes an underscore.
  EXPECT_EQ(export_companion_name("my run", "w_pistol", ".png", {}), "my_run_w_pistol.png");
  // A name already taken gets -2 before its extension.
  EXPECT_EQ(export_companion_name("run", "body", ".png", taken), "run_body-2.png");
  // The two non-ASCII bytes and the slash each become an underscore.
  EXPECT_EQ(export_companion_name("r\xC3\xA9", "a/b", ".png", {}), "r___a_b.png");
  export_format_t format;
  // The extension test ignores letter case; an unknown extension gives false.
  EXPECT_TRUE(export_format_of("A.GLB", &format) && format == export_format_t::glb);
  EXPECT_TRUE(export_format_of("a.gltf", &format) && format == export_format_t::gltf);
  EXPECT_TRUE(export_format_of("a.Obj", &format) && format == export_format_t::obj);
  EXPECT_FALSE(export_format_of("a.fbx", &format));
}

// Every file is whole, pieces joined; one that cannot be written leaves the
// output absent and no scratch file behind.
TEST(ExportFiles, WrittenAllOrNothing) {
  const std::string dir = test_temp_dir("export_files");
  std::string error;
  ASSERT_TRUE(export_write_files(dir + "/m.gltf", {file("m.gltf", "{json}"), file("m.bin", "binary")}, &error))
      << error;
  EXPECT_EQ(test_read_file(dir + "/m.gltf"), (std::vector<uint8_t>{'{', 'j', 's', 'o', 'n', '}'}));
  EXPECT_EQ(test_file_size(dir + "/m.bin"), 6u);

  // A folder in the way of a picture: the output is not written.
  std::filesystem::create_directory(dir + "/n_skin.png");
  EXPECT_FALSE(export_write_files(dir + "/n.gltf", {file("n.gltf", "{}"), file("n_skin.png", "png")}, &error));
  EXPECT_NE(error.find("n_skin.png"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir + "/n.gltf"));
  EXPECT_EQ(entries(dir), 3u) << "m.gltf, m.bin and the folder, nothing else";

  // A missing folder fails the write, and the error starts with the output path and a colon.
  EXPECT_FALSE(export_write_files(dir + "/missing/o.glb", {file("o.glb", "glb")}, &error));
  EXPECT_NE(error.find(dir + "/missing/o.glb: "), std::string::npos) << error;
}
