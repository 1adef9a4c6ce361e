// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-file lists and the settings file they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/recent_files.h"
#include "testing.h"

namespace {

TEST(RecentFiles, RememberingExchangesWithTheTop) {
  RecentFiles r;
  auto recent = [&r](int i) { return r.entry(i); };
  for (const char* p : {"[m] S", "[m] R", "[m] Q", "[m] P"}) r.rememberModel(p);
  EXPECT_EQ(recent(0), std::string("[m] P"));
  EXPECT_EQ(recent(3), std::string("[m] S"));
  r.rememberModel("[M] r");  // letter case does not matter; the stored text stays
  EXPECT_EQ(recent(0), std::string("[m] R"));
  EXPECT_EQ(recent(1), std::string("[m] Q"));
  EXPECT_EQ(recent(2), std::string("[m] P"));
  EXPECT_EQ(recent(3), std::string("[m] S"));
  r.rememberModel("[m] R");
  EXPECT_EQ(recent(0), std::string("[m] R"));
  r.rememberModel("[m] T");  // the oldest goes
  EXPECT_EQ(recent(0), std::string("[m] T"));
  EXPECT_EQ(recent(1), std::string("[m] R"));
  EXPECT_EQ(recent(3), std::string("[m] P"));

  // The archive list is its own, over entries 4..7.
  for (const char* p : {"/a.pak", "/b.pak", "/c.pak"}) r.rememberPak(p);
  r.rememberPak("/A.PAK");
  EXPECT_EQ(recent(4), std::string("/a.pak"));
  EXPECT_EQ(recent(5), std::string("/b.pak"));
  EXPECT_EQ(recent(6), std::string("/c.pak"));
  EXPECT_EQ(recent(0), std::string("[m] T"));

  // A path that does not fit its field is not remembered rather than cut.
  std::string longEntry = "[m] /" + std::string(251, 'x');
  r.rememberModel(longEntry);
  EXPECT_EQ(recent(0), std::string("[m] T"));
  std::string fits = "[m] /" + std::string(250, 'y');
  r.rememberModel(fits);
  EXPECT_EQ(recent(0), fits);
}

TEST(RecentFiles, ExchangeWithTopStaysInItsOwnList) {
  RecentFiles r;
  for (int i = 0; i < RECENT_ENTRIES; ++i) r.setEntry(i, "e" + std::to_string(i));
  r.exchangeWithTop(2);
  r.exchangeWithTop(7);
  const std::vector<std::string> expected = {"e2", "e1", "e0", "e3", "e7", "e5", "e6", "e4"};
  for (int i = 0; i < RECENT_ENTRIES; ++i) EXPECT_EQ(r.entry(i), expected[size_t(i)]) << i;
}

TEST(RecentFiles, RemovingMovesTheRestOfItsOwnListUp) {
  RecentFiles r;
  for (int i = 0; i < RECENT_ENTRIES; ++i) r.setEntry(i, "e" + std::to_string(i));
  r.remove(1);
  r.remove(7);
  r.remove(8);  // out of range: nothing
  const std::vector<std::string> expected = {"e0", "e2", "e3", "", "e4", "e5", "e6", ""};
  for (int i = 0; i < RECENT_ENTRIES; ++i) EXPECT_EQ(r.entry(i), expected[size_t(i)]) << i;
}

TEST(RecentFiles, TheFileIsTheTableByteForByte) {
  const std::string dir = test_temp_dir("recent_files");
  RecentFiles r;
  r.rememberModel("[m] /m/a.mdx");
  r.rememberPak("/p/a.pak");
  ASSERT_TRUE(r.write(dir + "/orvane.ini"));
  std::vector<uint8_t> expected(2048, 0);
  const std::string model = "[m] /m/a.mdx", pak = "/p/a.pak";
  std::copy(model.begin(), model.end(), expected.begin());
  std::copy(pak.begin(), pak.end(), expected.begin() + 4 * RECENT_ENTRY_SIZE);
  EXPECT_EQ(test_read_file(dir + "/orvane.ini"), expected);

  // A short file fills only what it covers; a field without a zero byte ends
  // at the field's end.
  std::vector<uint8_t> shortFile(RECENT_ENTRY_SIZE + 3, 'z');
  shortFile[RECENT_ENTRY_SIZE + 2] = 0;
  test_write_file(dir + "/short.ini", shortFile);
  RecentFiles back;
  back.setEntry(5, "kept");
  ASSERT_TRUE(back.read(dir + "/short.ini"));
  EXPECT_EQ(back.entry(0), std::string(RECENT_ENTRY_SIZE, 'z'));
  EXPECT_EQ(back.entry(1), "zz");
  EXPECT_EQ(back.entry(5), "kept");
  EXPECT_FALSE(back.read(dir + "/missing.ini"));
  EXPECT_EQ(back.entry(5), "kept");
}

// A model entry opens as its prefix says; whatever an edited or damaged file
// holds, the path is the text from the fifth character on.
TEST(RecentFiles, ModelEntriesTakenApart) {
  struct Case {
    const char* entry;
    const char* path;
    int slot;
    bool character;
  };
  const Case cases[] = {
      {"[m] /m/a.mdx", "/m/a.mdx", 0, false},
      {"[mc]/g/pak0.pak/players/thug/body.mdx", "/g/pak0.pak/players/thug/body.mdx", 0, true},
      {"[s] /m/b.mdx", "/m/b.mdx", 1, false},
      {"[mc]", "", 0, true},
      {"[m", "", 0, false},
      {"x", "", 1, false},
      {"", "", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const recent_model_t m = recent_model_of(c.entry);
    EXPECT_EQ(m.path, c.path);
    EXPECT_EQ(m.slot, c.slot);
    EXPECT_EQ(m.character, c.character);
  }
}

}  // namespace
