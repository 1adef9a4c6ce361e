// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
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
      {"b.txt", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1},  // a name of all 56 bytes
  };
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
  mdx_fixture_patch_i32(bytes, PAK_FIXTURE_DIR_LENGTH, 100);
  Archive partial("pak_partial", bytes);
  ASSERT_TRUE(pak_read_directory(partial.path.c_str(), entries));
  EXPECT_EQ(names_of(entries), std::vector<std::string>{"one"});
}

TEST(PakExtract, FoundEntriesAndLookupRules) {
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
  EXPECT_FALSE(pak_extract_entry(a.path.c_str(), "models/a", out.c_str()));
  EXPECT_EQ(test_read_file(out), bytes_of("keep"));

  std::vector<uint8_t> data;
  ASSERT_TRUE(pak_read_entry(a.path.c_str(), "models/a.mdx", data));
  EXPECT_EQ(data, bytes_of("first"));

  // Both duplicates are listed.
  std::vector<pak_entry_t> entries;
  ASSERT_TRUE(pak_read_directory(a.path.c_str(), entries));
  EXPECT_EQ(names_of(entries), (std::vector<std::string>{"models/a.mdx", "models/a.mdx", "empty.txt"}));
  EXPECT_EQ(entries[0].offset, 12);  // in file order: the one an extraction delivers comes first
}

// The files under a folder by their path below it, and their bytes.
std::map<std::string, std::vector<uint8_t>> files_below(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& f : std::filesystem::recursive_directory_iterator(folder))
    if (f.is_regular_file()) out[f.path().lexically_relative(folder).generic_string()] = test_read_file(f.path());
  return out;
}

// A folder comes out whole under its paths; the first stored of equal names
// wins; empty components are skipped; names that would climb out, or whose
// data is not there, stay in and are counted and told, the rest comes out.
TEST(PakExtract, FolderComesOutWholeAndOnlyInside) {
  std::vector<uint8_t> bytes = pak_fixture_bytes({{"m/a.tga", bytes_of("first")},
                                                  {"m/sub/b.txt", bytes_of("b")},
                                                  {"m//c.txt", bytes_of("c")},
                                                  {"m/a.tga", bytes_of("second")},
                                                  {"m/../up.txt", bytes_of("up")},
                                                  {"m/cut.bin", bytes_of("x")},
                                                  {"M/other.txt", bytes_of("o")},
                                                  {"mm/not.txt", bytes_of("n")},
                                                  {"top.txt", bytes_of("t")}});
  mdx_fixture_patch_i32(bytes, pak_fixture_record_offset(bytes, 5) + 4, 5000);
  Archive a("pak_extract_folder", bytes);
  const std::string dest = a.dir + "/out";
  pak_folder_result_t result;
  std::string error;
  EXPECT_FALSE(pak_extract_folder(a.path.c_str(), "m/", dest.c_str(), pak_name_match::any_case, &result, &error));
  EXPECT_EQ(error, "2 of 5 entries did not come out; entry \"m/../up.txt\": its path would leave the destination "
                   "folder");
  EXPECT_EQ(result.written, 3u);
  EXPECT_EQ(result.failed, 2u);
  using files = std::map<std::string, std::vector<uint8_t>>;
  EXPECT_EQ(files_below(dest), (files{{"a.tga", bytes_of("first")}, {"sub/b.txt", bytes_of("b")},
                                      {"c.txt", bytes_of("c")}}));
  EXPECT_FALSE(std::filesystem::exists(a.dir + "/up.txt"));

  // In any letter case only when no name is spelled exactly so.
  const std::string upper = a.dir + "/upper";
  ASSERT_TRUE(pak_extract_folder(a.path.c_str(), "M", upper.c_str(), pak_name_match::exact, &result, &error)) << error;
  EXPECT_EQ(files_below(upper), (files{{"other.txt", bytes_of("o")}}));
  EXPECT_FALSE(pak_extract_folder(a.path.c_str(), "MM", (a.dir + "/mm").c_str(), pak_name_match::exact, &result,
                                  &error));
  EXPECT_EQ(error, "no folder named \"MM\"");
  EXPECT_FALSE(std::filesystem::exists(a.dir + "/mm"));
  ASSERT_TRUE(pak_extract_folder(a.path.c_str(), "MM/", (a.dir + "/mm").c_str(), pak_name_match::any_case, &result,
                                 &error));
  EXPECT_EQ(files_below(a.dir + "/mm"), (files{{"not.txt", bytes_of("n")}}));

  // The root: every entry, the same refusals.
  const std::string root = a.dir + "/root";
  EXPECT_FALSE(pak_extract_folder(a.path.c_str(), "/", root.c_str(), pak_name_match::exact, &result, &error));
  EXPECT_EQ(result.written, 6u);
  EXPECT_EQ(files_below(root).size(), 6u);
  EXPECT_EQ(files_below(root).at("top.txt"), bytes_of("t"));

  // An empty archive's root is an empty folder; a path taken by a file
  // cannot become one.
  Archive empty("pak_extract_empty", std::vector<pak_fixture_entry>{});
  ASSERT_TRUE(pak_extract_folder(empty.path.c_str(), "", (empty.dir + "/e").c_str(), pak_name_match::exact));
  EXPECT_TRUE(std::filesystem::is_directory(empty.dir + "/e"));
  test_write_file(empty.dir + "/file", bytes_of("f"));
  EXPECT_FALSE(pak_extract_folder(a.path.c_str(), "M", (empty.dir + "/file").c_str(), pak_name_match::exact, nullptr,
                                  &error));
  EXPECT_EQ(error, "cannot make the folder " + empty.dir + "/file");
}

TEST(PakExtract, NamesAsTypedMatchInAnyCaseWhenTheExactOneIsAbsent) {
  const std::vector<pak_entry_t> listing = {entry("models/Thug.tga"), entry("models/thug.tga"), entry("pics/Back.TGA")};
  const struct {
    const char* typed;
    const char* found;
  } cases[] = {
      {"models/thug.tga", "models/thug.tga"}, {"models/Thug.tga", "models/Thug.tga"},
      {"MODELS/THUG.TGA", "models/Thug.tga"}, {"pics/back.tga", "pics/Back.TGA"},
      {"pics/back.tg", ""},                   {"pics", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pak_find_name(listing, c.typed), c.found) << c.typed;
  EXPECT_TRUE(pak_has_folder(listing, "PICS/", pak_name_match::any_case));
  EXPECT_FALSE(pak_has_folder(listing, "PICS/", pak_name_match::exact));
  EXPECT_TRUE(pak_has_folder(listing, "", pak_name_match::exact));
}

// Corrupt archives, one field each. The listing keeps only whole records
// inside the file; an extraction whose data is not whole fails and creates
// nothing. The file and in-memory readers agree on every case.
TEST(PakHostile, CorruptionsTable) {
  const std::vector<pak_fixture_entry> good = {{"models/a.mdx", bytes_of("AAAA")}, {"b.txt", bytes_of("BB")}};
  const std::vector<uint8_t> base = pak_fixture_bytes(good);
  const size_t rec0 = pak_fixture_record_offset(base, 0);  // record 0's offset field
  using Bytes = std::vector<uint8_t>;
  auto set32 = [&](size_t at, int32_t v) {
    Bytes b = base;
    mdx_fixture_patch_i32(b, at, v);
    return b;
  };
  auto cut = [&](size_t n) { return Bytes(base.begin(), base.begin() + std::ptrdiff_t(n)); };
  Bytes long_name = pak_fixture_bytes(
      {{std::string(56, 'n'), bytes_of("N")}, {"models/a.mdx", bytes_of("AAAA")}});
  const std::vector<std::string> both = {"models/a.mdx", "b.txt"};
  const std::vector<std::string> none;
  const struct {
    const char* what;
    Bytes bytes;
    bool lists;
    std::vector<std::string> listed;
    bool extracts;  // models/a.mdx
    std::string error;  // start of the listing's or the extraction's error
  } cases[] = {
      {"intact", base, true, both, true, ""},
      {"wrong magic", [&] { Bytes b = base; b[0] = 'Z'; return b; }(), false, none, false, "not a PAK archive"},
      {"three bytes", cut(3), false, none, false, "not a PAK archive"},
      {"header cut", cut(10), false, none, false, "PAK header is cut short"},
      {"negative dir_length", set32(PAK_FIXTURE_DIR_LENGTH, -64), false, none, false,
       "negative PAK directory length -64"},
      {"dir_length -10 counts no record", set32(PAK_FIXTURE_DIR_LENGTH, -10), true, none, false,
       "no entry named"},
      {"negative dir_offset", set32(PAK_FIXTURE_DIR_OFFSET, -1), false, none, false,
       "negative PAK directory offset -1"},
      {"dir_offset past the end", set32(PAK_FIXTURE_DIR_OFFSET, 1 << 30), false, none, false,
       "the PAK directory (2 entries at offset 1073741824) lies outside the file of"},
      {"directory cut off", cut(rec0), false, none, false, "the PAK directory (2 entries"},
      {"dir_length past the end", set32(PAK_FIXTURE_DIR_LENGTH, 64 * 100000), true, both, true, ""},
      {"dir_length INT32_MAX", set32(PAK_FIXTURE_DIR_LENGTH, INT32_MAX), true, both, true, ""},
      {"last record cut short", cut(base.size() - 1), true, {"models/a.mdx"}, true, ""},
      {"negative entry offset", set32(rec0, -4), true, both, false, "entry \"models/a.mdx\": negative offset"},
      {"negative entry length", set32(rec0 + 4, -1), true, both, false, "entry \"models/a.mdx\": negative"},
      {"data past the end", set32(rec0 + 4, 1 << 30), true, both, false, "entry \"models/a.mdx\": 1073741824 bytes"},
      {"offset past the end", set32(rec0, INT32_MAX), true, both, false, "entry \"models/a.mdx\": 4 bytes"},
      {"offset and length overflow", [&] {
         Bytes b = set32(rec0, INT32_MAX);
         mdx_fixture_patch_i32(b, rec0 + 4, INT32_MAX);
         return b;
       }(), true, both, false, "entry \"models/a.mdx\": 2147483647 bytes"},
      // A name filling all 56 bytes has no terminator: listed with all 56.
      {"unterminated name", long_name, true, {"models/a.mdx", std::string(56, 'n')}, true, ""},
  };
  std::string dir = test_temp_dir("pak_hostile");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir + "/h.pak", dest = dir + "/out.bin";
    test_write_file(path, c.bytes);
    std::filesystem::remove(dest);

    std::vector<pak_entry_t> entries;
    std::string error;
    uint64_t archive_size = 0;
    EXPECT_EQ(pak_read_directory(path.c_str(), entries, &error, &archive_size), c.lists);
    EXPECT_EQ(names_of(entries), c.listed);
    if (!c.lists) {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::vector<pak_entry_t> mem_entries;
    EXPECT_EQ(pak_read_directory_mem(c.bytes.data(), c.bytes.size(), mem_entries), c.lists);
    EXPECT_EQ(names_of(mem_entries), c.listed);

    error.clear();
    EXPECT_EQ(pak_extract_entry(path.c_str(), "models/a.mdx", dest.c_str(), &error), c.extracts) << error;
    EXPECT_EQ(std::filesystem::exists(dest), c.extracts);
    if (c.extracts) {
      EXPECT_EQ(test_read_file(dest), bytes_of("AAAA"));
    } else {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // The listing knows beforehand what the extraction says.
    for (const pak_entry_t& e : entries) {
      if (std::string(e.name) != "models/a.mdx") continue;
      EXPECT_EQ(archive_size, c.bytes.size());
      const std::string fault = pak_entry_fault(e, archive_size);
      EXPECT_EQ(fault.empty(), c.extracts) << fault;
      if (!c.extracts) {
        EXPECT_EQ(error, "entry \"models/a.mdx\": " + fault);
      }
    }
    std::vector<uint8_t> data;
    EXPECT_EQ(pak_read_entry_mem(c.bytes.data(), c.bytes.size(), "models/a.mdx", data), c.extracts);
    EXPECT_EQ(pak_read_entry(path.c_str(), "models/a.mdx", data), c.extracts);
    // Nothing but the archive and a good extraction is left in the folder.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, c.extracts ? 2u : 1u);
  }
  // The entry with the unterminated 56-byte name comes out by that name, and
  // the listing warns of it; a 57-byte name is in no archive.
  std::vector<uint8_t> data;
  EXPECT_TRUE(pak_read_entry_mem(long_name.data(), long_name.size(), std::string(56, 'n').c_str(), data));
  EXPECT_EQ(data, bytes_of("N"));
  std::string error;
  EXPECT_FALSE(pak_read_entry_mem(long_name.data(), long_name.size(), std::string(57, 'n').c_str(), data, &error));
  EXPECT_EQ(error, "no entry named \"" + std::string(57, 'n') + "\"");
  std::vector<pak_entry_t> entries;
  ASSERT_TRUE(pak_read_directory_mem(long_name.data(), long_name.size(), entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(pak_entry_warning(entries[0], long_name.size()), "");
  EXPECT_EQ(pak_entry_warning(entries[1], long_name.size()),
            "its name fills all 56 bytes with no terminating zero, so it may be cut short");
  entries[1].length = 1000;
  EXPECT_EQ(pak_entry_warning(entries[1], long_name.size()),
            pak_entry_fault(entries[1], long_name.size()) +
                "; its name fills all 56 bytes with no terminating zero, so it may be cut short");
}

// Data that ends exactly at the end of the file comes out; one byte more is
// past the end, and refused with the reason the listing gives beforehand.
TEST(PakHostile, DataEndingAtTheEndOfTheFile) {
  std::vector<uint8_t> bytes = pak_fixture_bytes({{"tail.bin", bytes_of("????")}});
  const int32_t tail = int32_t(bytes.size());
  const std::vector<uint8_t> data = bytes_of("TAIL");
  bytes.insert(bytes.end(), data.begin(), data.end());
  const size_t rec = pak_fixture_record_offset(bytes, 0);
  mdx_fixture_patch_i32(bytes, rec, tail);
  const std::string size = std::to_string(bytes.size());
  const struct {
    int32_t length;
    std::string fault;
  } cases[] = {
      {4, ""},
      {5, "5 bytes at offset " + std::to_string(tail) + " run past the end of the archive (" + size + " bytes)"},
  };
  Archive a("pak_tail", bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    mdx_fixture_patch_i32(bytes, rec + 4, c.length);
    test_write_file(a.path, bytes);
    std::vector<pak_entry_t> entries;
    uint64_t archive_size = 0;
    ASSERT_TRUE(pak_read_directory(a.path.c_str(), entries, nullptr, &archive_size));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(pak_entry_fault(entries[0], archive_size), c.fault);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_EQ(pak_read_entry(a.path.c_str(), "tail.bin", out, &error), c.fault.empty());
    EXPECT_EQ(out, c.fault.empty() ? data : std::vector<uint8_t>{});
    EXPECT_EQ(error, c.fault.empty() ? "" : "entry \"tail.bin\": " + c.fault);
    EXPECT_EQ(pak_read_entry_mem(bytes.data(), bytes.size(), "tail.bin", out), c.fault.empty());
  }
}

TEST(PakHostile, UnreadableArchiveAndDestination) {
  Archive a("pak_paths", {{"a.txt", bytes_of("a")}});
  std::vector<pak_entry_t> entries;
  std::string error;
  EXPECT_FALSE(pak_read_directory((a.dir + "/missing.pak").c_str(), entries, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_FALSE(pak_read_directory(a.dir.c_str(), entries, &error));  // a folder
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

  EXPECT_FALSE(pak_extract_entry(a.path.c_str(), "a.txt", (a.dir + "/no/such/dir/x").c_str(), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  // The name is taken by a folder: the copy is made, the rename fails, and
  // the temporary file goes away.
  std::filesystem::create_directory(a.dir + "/taken");
  EXPECT_FALSE(pak_extract_entry(a.path.c_str(), "a.txt", (a.dir + "/taken").c_str(), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(a.dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);

  // An extraction over an existing file replaces it whole.
  std::string dest = a.dir + "/out";
  test_write_file(dest, std::vector<uint8_t>(1000, 'x'));
  ASSERT_TRUE(pak_extract_entry(a.path.c_str(), "a.txt", dest.c_str()));
  EXPECT_EQ(test_read_file(dest), bytes_of("a"));
}

// The listing's sort agrees with pak_compare_entries, and keeps equal names
// in file order, on names made to collide: shared prefixes, unsigned bytes,
// folders and files, prefixes of each other, equal names, all 56 bytes.
TEST(PakDirectory, SortMatchesCompare) {
  std::mt19937 rng(12345);
  const char alphabet[] = {'a', 'b', 'B', '/', '.', '\x7f', '\x80', '\xe9', '\xff'};
  for (size_t n : {0u, 1u, 2u, 31u, 33u, 500u, 20000u}) {
    std::vector<pak_fixture_entry> stored;
    for (size_t i = 0; i < n; ++i) {
      std::string name = (i % 3 == 0) ? "models/actors/thug/" : (i % 3 == 1 ? "pics/" : "");
      const size_t len = rng() % (57 - name.size());
      for (size_t k = 0; k < len; ++k) name += alphabet[rng() % sizeof alphabet];
      if (rng() % 4 == 0) name.resize(std::min<size_t>(name.size(), 20 + rng() % 3));
      stored.push_back({name, {uint8_t(i)}});  // one byte each: record i's data lies at 12 + i
    }
    const std::vector<uint8_t> bytes = pak_fixture_bytes(stored);
    std::vector<pak_entry_t> listed;
    ASSERT_TRUE(pak_read_directory_mem(bytes.data(), bytes.size(), listed));
    std::vector<pak_entry_t> expected;
    for (size_t i = 0; i < n; ++i) {
      expected.push_back(entry(stored[i].name));
      expected.back().offset = int32_t(12 + i);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const pak_entry_t& a, const pak_entry_t& b) { return pak_compare_entries(a, b) < 0; });
    ASSERT_EQ(names_of(listed), names_of(expected)) << n;
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(listed[i].offset, expected[i].offset) << i << ": " << listed[i].name;
  }
}

TEST(PakDirectory, LargeArchive) {
  std::vector<pak_fixture_entry> many;
  for (int i = 65535; i >= 0; --i)
    many.push_back({"models/actors/a" + std::to_string(i % 97) + "/skin" + std::to_string(i) + ".tga",
                    {uint8_t(i)}});
  Archive a("pak_large", many);
  std::vector<pak_entry_t> entries;
  ASSERT_TRUE(pak_read_directory(a.path.c_str(), entries));
  ASSERT_EQ(entries.size(), 65536u);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
    return pak_compare_entries(x, y) < 0;
  }));
  std::vector<uint8_t> data;
  ASSERT_TRUE(pak_read_entry(a.path.c_str(), "models/actors/a0/skin0.tga", data));  // the last record
  EXPECT_EQ(data, std::vector<uint8_t>{0});
}

// The file reader, which reads the directory in chunks, lists exactly what
// the reader of bytes in memory does, byte for byte: across chunk
// boundaries, with an unterminated name, top-level entries stored before
// folders, and for a real archive.
TEST(PakDirectory, FileAndMemoryListingsAgree) {
  auto in_order = [] {
    std::vector<pak_fixture_entry> v;
    for (int i = 0; i < 9000; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "models/m%03d/s%04d.tga", i / 100, i);
      v.push_back({name, {uint8_t(i)}});
    }
    v.push_back({"a.txt", bytes_of("a")});
    return v;
  }();
  std::vector<pak_fixture_entry> out_late = in_order;
  std::swap(out_late[8990], out_late[8991]);  // out of order only in the last chunk
  std::vector<uint8_t> unterminated = pak_fixture_bytes(
      {{"models/a.mdx", bytes_of("a")}, {std::string(56, 'x'), bytes_of("x")}, {"z.txt", bytes_of("z")}});
  std::vector<uint8_t> top_first = pak_fixture_bytes({{"b.txt", bytes_of("b")}, {"models/a.mdx", bytes_of("a")}});
  const std::string real = std::string(ORVANE_TESTDATA_DIR) + "/quakespasm.pak";

  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"in order", pak_fixture_bytes(in_order)},
      {"out of order in the last chunk", pak_fixture_bytes(out_late)},
      {"a name without its terminator", unterminated},
      {"a top-level entry before a folder", top_first},
      {"empty", pak_fixture_bytes({})},
      {"real", std::filesystem::exists(real) ? test_read_file(real) : std::vector<uint8_t>{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.bytes.empty()) continue;  // the real archive is fetched by the test setup
    Archive a("pak_listing", c.bytes);
    std::vector<pak_entry_t> from_file, from_memory;
    uint64_t size = 0;
    ASSERT_TRUE(pak_read_directory(a.path.c_str(), from_file, nullptr, &size));
    ASSERT_TRUE(pak_read_directory_mem(c.bytes.data(), c.bytes.size(), from_memory));
    EXPECT_EQ(size, c.bytes.size());
    ASSERT_EQ(from_file.size(), from_memory.size());
    for (size_t i = 0; i < from_file.size(); ++i)
      ASSERT_EQ(std::memcmp(&from_file[i], &from_memory[i], sizeof(pak_entry_t)), 0) << i << ": " << from_file[i].name;
  }
}

// A real archive nobody here wrote: the listing is its directory in browser
// order, and each extraction is the bytes at the directory's offsets.
TEST(PakReal, Quakespasm) {
  const std::string path = std::string(ORVANE_TESTDATA_DIR) + "/quakespasm.pak";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "run tools/fetch-test-data.sh build/testdata";
  const std::vector<uint8_t> raw = test_read_file(path);
  ASSERT_GE(raw.size(), 12u);
  ASSERT_EQ(std::memcmp(raw.data(), "PACK", 4), 0);
  int32_t dir_offset, dir_length;
  std::memcpy(&dir_offset, &raw[4], 4);
  std::memcpy(&dir_length, &raw[8], 4);
  struct Rec {
    std::string name;
    int32_t offset, length;
  };
  std::vector<Rec> records;
  for (int32_t i = 0; i < dir_length / 64; ++i) {
    const uint8_t* r = &raw[size_t(dir_offset) + size_t(i) * 64];
    Rec rec{std::string(reinterpret_cast<const char*>(r), strnlen(reinterpret_cast<const char*>(r), 56)), 0, 0};
    std::memcpy(&rec.offset, r + 56, 4);
    std::memcpy(&rec.length, r + 60, 4);
    records.push_back(rec);
  }
  ASSERT_FALSE(records.empty());

  std::vector<pak_entry_t> entries;
  std::string error;
  ASSERT_TRUE(pak_read_directory(path.c_str(), entries, &error)) << error;
  ASSERT_EQ(entries.size(), records.size());
  std::vector<std::string> listed = names_of(entries), stored;
  for (const auto& r : records) stored.push_back(r.name);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
    return pak_compare_entries(x, y) < 0;
  }));
  std::sort(listed.begin(), listed.end());
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(listed, stored);

  std::string out = test_temp_dir("pak_real") + "/entry.bin";
  for (const auto& r : records) {
    ASSERT_TRUE(pak_extract_entry(path.c_str(), r.name.c_str(), out.c_str(), &error)) << r.name << ": " << error;
    const std::vector<uint8_t> want(raw.begin() + r.offset, raw.begin() + r.offset + r.length);
    ASSERT_EQ(test_read_file(out), want) << r.name;
  }
}
