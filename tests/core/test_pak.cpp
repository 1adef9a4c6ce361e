/*
 * Tests the pak reader on archives built by the pak fixture writer, or on raw bytes written
 * directly. It covers listing order and the comparison that defines it, empty and truncated
 * directories, and extraction by exact name. Each Archive gets its own temporary folder holding
 * a.pak, and every check reads from that file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "pak/pak.h"
#include "testing.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<std::string> names_of(const std::vector<pak_entry_t>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.emplace_back(e.name);
  return out;
}

// Copies the name into a zero-filled entry, cut to the size of the name field, so only the name
// matters to pak_compare_entries.
pak_entry_t entry(const std::string& name) {
  pak_entry_t e{};
  std::memcpy(e.name, name.data(), std::min(name.size(), sizeof e.name));
  return e;
}

struct Archive {
  std::string dir, path;
  explicit Archive(const std::string& test, const std::vector<pak_fixture_entry>& entries)
      : dir(test_temp_dir(test)), path(dir + "/a.pak") {
    EXPECT_TRUE(pak_fixture_write(path, entries));
  }
  // Writes the bytes unchanged, so a test can hand in an archive patched after the fixture writer
  // built it.
  explicit Archive(const std::string& test, const std::vector<uint8_t>& bytes)
      : dir(test_temp_dir(test)), path(dir + "/a.pak") {
    test_write_file(path, bytes);
  }
};

}  // namespace

TEST(PakDirectory, BrowserOrder) {
  Archive a("pak_order", {{"pics/x.pcx", bytes_of("x")},
                          {"a.txt", bytes_of("a")},
                          {"models/b/c.mdx", bytes_of("c")},
                          {"models/b.tga", bytes_of("b")}});
  std::vector<pak_entry_t> entries;
  std::string error;
  ASSERT_TRUE(pak_read_directory(a.path.c_str(), entries, &error)) << error;
  // Entries inside folders come before top-level ones. Within models/, the file b.tga comes before
  // the subfolder b/, so the listed order differs from the stored order.
  EXPECT_EQ(names_of(entries),
            (std::vector<std::string>{"models/b.tga", "models/b/c.mdx", "pics/x.pcx", "a.txt"}));
  EXPECT_EQ(entries[3].length, 1);
  EXPECT_EQ(entries[3].offset, 12 + 1);  // a.txt is stored second, after pics/x.pcx's one byte
}

TEST(PakDirectory, CompareEntries) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"models/a.mdx", "a.txt", -1},        // a folder entry before a top-level one
      {"z.txt", "a/z.txt", 1},
      {"models/a.mdx", "models/sub/b.mdx", -1},
      {"B.txt", "a.txt", -1},               // upper case before lower case
      {"m/a.b", "m/a/b", -1},               // a dot before a slash
      {"abc", "ab", 1},                     // a prefix first
      {"same", "same", 0},
      {"x/\xe9", "x/z", 1},                 // bytes compare unsigned
  };
  // Only the sign of the result counts; (r > 0) - (r < 0) maps it to -1, 0 or 1.
  for (const auto& c : cases) {
    const int r = pak_compare_entries(entry(c.a), entry(c.b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(PakDirectory, EmptyAndPartialRecords) {
  // dir_length 0: a valid, empty archive.
  Archive empty("pak_empty", std::vector<pak_fixture_entry>{});
  std::vector<pak_entry_t> entries;
  ASSERT_TRUE(pak_read_directory(empty.path.c_str(), entries));
  EXPECT_TRUE(entries.empty());

  // dir_length 100: one record; the 36 bytes after it are ignored.
  auto bytes = pak_fixture_bytes({{"one", bytes_of("1")}, {"two", bytes_of("2")}});
  // A directory length of 100 leaves room for one 64-byte record plus 36 bytes of the second. The
  // reader must drop the partial record rather than fail.
  mdx_fixture_patch_i32(bytes, PAK_FIXTURE_DIR_LENGTH, 100);
  Archive partial("pak_partial", bytes);
  ASSERT_TRUE(pak_read_directory(partial.path.c_str(), entries));
  EXPECT_EQ(names_of(entries), std::vector<std::string>{"one"});
}

TEST(PakExtract, FoundEntriesAndLookupRules) {
  // The same name is stored twice with different contents, with an empty entry between them. This
  // tests which duplicate is picked and that a zero-length entry still produces a file.
  Archive a("pak_extract", {{"models/a.mdx", bytes_of("first")},
                            {"empty.txt", {}},
                            {"models/a.mdx", bytes_of("second")}});
  std::string out = a.dir + "/out.bin";
  std::string error;
  ASSERT_TRUE(pak_extract_entry(a.path.c_str(), "models/a.mdx", out.c_str(), &error)) << error;
  EXPECT_EQ(test_read_file(out), bytes_of("first"));  // the record stored first wins

  ASSERT_TRUE(pak_extract_entry(a.path.c_str(), "empty.txt", out.c_str(), &error)) << error;
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(std::filesystem::file_size(out), 0u);

  // Names are exact byte strings: another case is another name, and a
  // failed lookup leaves an existing destination alone.
  test_write_file(out, bytes_of("keep"));
  EXPECT_FALSE(pak_extract_entry(a.path.c_str(), "Models/a.mdx", out.c_str(), &error));
  EXPECT_EQ(error, "no entry named \"Models/a.mdx\"");
  // "models/a" is only a prefix of a stored name, so it must not match.
  EXPECT_FALSE(pak_extract_entry(a.path.c_str(), "models/a", out.c_str()));
  EXPECT_EQ(test_read_file(out), bytes_of("keep"));

  std::vector<uint8_t> data;
  // Reading into memory picks the same first-stored duplicate as extraction does.
  ASSERT_TRUE(pak_read_entry(a.path.c_str(), "models/a.mdx", data));
  EXPECT_EQ(data, bytes_of("first"));

  // Both duplicates are listed.
  std::vector<pak_entry_t> entries;
  ASSERT_TRUE(pak_read_directory(a.path.c_str(), entries));
  // The listing keeps both duplicates, side by side in stored order, ahead of the top-level
  // empty.txt.
  EXPECT_EQ(names_of(entries), (std::vector<std::string>{"models/a.mdx", "models/a.mdx", "empty.txt"}));
}
