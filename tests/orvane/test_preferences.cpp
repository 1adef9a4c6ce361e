// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered choices beside the settings file.
#include <gtest/gtest.h>

#include <string>

#include "orvane/preferences.h"
#include "testing.h"

namespace {

TEST(Preferences, RoundTripsThroughItsFileAndSkipsWhatItCannotKeep) {
  Preferences p;
  p.set("folder.model", "/home/a b/models=old");  // '=' in a value is fine
  p.setBool("find_model_skins", true);
  p.set("bad\nname", "x");
  p.set("bad=name", "x");
  p.set("folder.pak", "line\nbreak");
  EXPECT_EQ(p.get("folder.pak"), "");

  const std::string path = testing::TempDir() + "/orvane-preferences.ini";
  ASSERT_TRUE(p.write(path));
  Preferences back;
  ASSERT_TRUE(back.read(path));
  EXPECT_EQ(back.get("folder.model"), "/home/a b/models=old");
  EXPECT_TRUE(back.getBool("find_model_skins", false));
  EXPECT_EQ(back.get("bad"), "");
  EXPECT_FALSE(back.getBool("missing", false));
  std::remove(path.c_str());
  EXPECT_FALSE(back.read(path));  // gone: the store stays as it was
  EXPECT_EQ(back.get("folder.model"), "/home/a b/models=old");
}

TEST(Preferences, ReadsOnlyNameValueLines) {
  Preferences p;
  const std::string text = "noise\n=empty name\na=1\r\nb=0\nc=yes\n\n";
  p.readBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(p.get(""), "");
  EXPECT_EQ(p.get("a"), "");  // "1\r": a value with a line break is not kept
  EXPECT_FALSE(p.getBool("b", true));
  EXPECT_TRUE(p.getBool("c", true));  // not 0 or 1: the fallback
  p.readBytes(nullptr, 5);
}

}  // namespace
