// SPDX-License-Identifier: GPL-3.0-or-later
// The error log in the configuration folder, and its cap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "orvane/error_log.h"
#include "orvane/main_window.h"
#include "testing.h"

namespace {

std::string read_text(const std::string& path) {
  const std::vector<uint8_t> bytes = test_read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

// A log of numbered lines, each 20 bytes, `bytes` long in all.
std::string numbered_lines(size_t bytes) {
  std::string text;
  char line[32];
  for (int i = 0; text.size() + 20 <= bytes; ++i) {
    std::snprintf(line, sizeof line, "older line %8d\n", i);
    text += line;
  }
  return text;
}

TEST(ErrorLog, KeepsItsNewestMegabyteOfWholeLines) {
  const std::string config = test_temp_dir("error-log");
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string log = errorLogPath();
  ASSERT_EQ(log, config + "/orvane/error.log");

  // Below the cap a line is added at the end.
  const std::string old = numbered_lines(ERROR_LOG_MAX_BYTES - 40);
  test_write_file(log, std::vector<uint8_t>(old.begin(), old.end()));
  logError("first warning");
  EXPECT_EQ(read_text(log), old + "first warning\n");

  // Past it, the oldest whole lines make room: what is left of the old log
  // is its end from a line of its own, then the new lines.
  const std::string second = "second warning, long enough to push two lines out";
  logError(second);
  const std::string kept = read_text(log), added = "first warning\n" + second + "\n";
  EXPECT_LE(kept.size(), ERROR_LOG_MAX_BYTES);
  EXPECT_GT(kept.size(), ERROR_LOG_MAX_BYTES - 40);
  ASSERT_EQ(kept.substr(kept.size() - added.size()), added);
  const std::string older = kept.substr(0, kept.size() - added.size());
  EXPECT_EQ(older.rfind("older line ", 0), 0u);
  EXPECT_EQ(old.substr(old.size() - older.size()), older);

  // A line longer than the cap leaves its own end.
  logError(std::string(ERROR_LOG_MAX_BYTES, 'x') + "end");
  const std::string huge = read_text(log);
  EXPECT_EQ(huge.size(), ERROR_LOG_MAX_BYTES);
  EXPECT_EQ(huge.substr(huge.size() - 5), "xend\n");
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
