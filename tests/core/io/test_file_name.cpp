// SPDX-License-Identifier: GPL-3.0-or-later
// The one extension test every menu, panel and command relies on, and the
// shape of the system error texts the readers and writers hand on.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "io/error_text.h"
#include "io/file_name.h"

TEST(FileName, ExtensionOfTheLastComponentOnly) {
  const struct {
    const char* path;
    const char* extension;
    bool mdx;
  } cases[] = {
      {"Thug.MDX", ".mdx", true},
      {"models/thug.mdx", ".mdx", true},
      {"thug.mdx.bak", ".bak", false},
      {"models.mdx/readme", "", false},
      {"noext", "", false},
      {"a/b.c/d", "", false},
      {"x.", ".", false},
      {".mdx", ".mdx", true},
      {"", "", false},
      {"players\\Thug\\Body.Mdx", ".mdx", true},
      {"models.mdx\\readme", "", false},
      {"pak0.pak/models/thug.mdx", ".mdx", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(has_extension(c.path, ".mdx"), c.mdx) << c.path;
  }
  // Only the exact extension: no prefix, no other letters, no missing dot.
  EXPECT_FALSE(has_extension("skin.tga", ".tg"));
  EXPECT_FALSE(has_extension("skin.tga", "tga"));
  EXPECT_FALSE(has_extension("skin.tga", nullptr));
  EXPECT_TRUE(has_extension("SKIN.PCX", ".pcx"));
}

TEST(ErrorText, NamesActionPathAndReason) {
  EXPECT_EQ(system_error_text("cannot read", "/tmp/a b.mdx", ENOENT),
            "cannot read /tmp/a b.mdx: No such file or directory");
  EXPECT_EQ(system_error_text("cannot write", "out.md2", EACCES), "cannot write out.md2: Permission denied");

  std::string error = "old";
  EXPECT_FALSE(set_error(&error, "frame %d of %s", 3, "run"));
  EXPECT_EQ(error, "frame 3 of run");
  EXPECT_FALSE(set_error(&error, std::string("100%d literal")));
  EXPECT_EQ(error, "100%d literal");
  EXPECT_FALSE(set_error(nullptr, "ignored %d", 1));
}

TEST(ErrorText, BytesFromFilesStayOnOneLine) {
  // Zero bytes inside the count are shown too: a magic number may hold them.
  EXPECT_EQ(printable_bytes("ID\0\0", 4), "ID\\x00\\x00");
  EXPECT_EQ(printable_bytes("c\\d\n\xe9\x7f", 6), "c\\x5Cd\\x0A\\xE9\\x7F");
  EXPECT_EQ(printable_bytes("abc", 0), "");
}

// Names are checked a word at a time: every byte value, at every place in
// and around a word, comes out as the byte-at-a-time rule says, and so do
// two of them side by side.
TEST(ErrorText, EveryByteIsEscapedAtEveryPlace) {
  auto one_at_a_time = [](const std::string& in) {
    std::string out;
    for (unsigned char c : in) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += c >= 0x20 && c < 0x7f && c != '\\' ? std::string(1, char(c)) : std::string(hex);
    }
    return out;
  };
  const std::string plain = "models/props/p000/item000.mdx";
  for (int c = 0; c < 256; ++c)
    for (size_t at = 0; at < 20; ++at) {
      std::string in = plain;
      in[at] = char(c);
      ASSERT_EQ(printable_bytes(in.data(), in.size()), one_at_a_time(in)) << "byte " << c << " at " << at;
      in[at + 1] = char(255 - c);
      ASSERT_EQ(printable_bytes(in.data(), in.size()), one_at_a_time(in)) << "bytes " << c << " at " << at;
    }
}
