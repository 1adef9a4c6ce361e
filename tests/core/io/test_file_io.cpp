#include <gtest/gtest.h>
#include <sys/stat.h>

#include "io/file_io.h"
#include "testing.h"

TEST(FileIo, WriteThenReadBack) {
  std::string dir = test_temp_dir("file_io");
  std::string path = dir + "/a.bin";
  const uint8_t bytes[] = {1, 2, 3, 0, 255};
  ASSERT_TRUE(file_write_atomic(path.c_str(), bytes, sizeof bytes, 0600));
  std::vector<uint8_t> back;
  ASSERT_TRUE(file_read_all(path.c_str(), back));
  EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileIo, FailedWriteLeavesNothingBehind) {
  std::string dir = test_temp_dir("file_io_fail");
  std::string path = dir + "/missing-folder/a.bin";
  std::string error;
  EXPECT_FALSE(file_write_atomic(path.c_str(), "x", 1, 0600, &error));
  EXPECT_EQ(error, "No such file or directory");
  std::vector<uint8_t> back;
  EXPECT_FALSE(file_read_all(path.c_str(), back));
}

TEST(FileIo, ReadRefusesFolders) {
  std::vector<uint8_t> back;
  EXPECT_FALSE(file_read_all(test_temp_dir("file_io_dir").c_str(), back));
  EXPECT_FALSE(file_read_all("", back));
}

TEST(FileIo, FailedReadSaysWhy) {
  const std::string dir = test_temp_dir("file_io_errors");
  const std::string file = dir + "/ten.bin";
  test_write_file(file, std::vector<uint8_t>(10, 7));
  const struct {
    std::string path;
    size_t max_size;
    std::string expected;
  } cases[] = {
      {dir + "/missing.mdx", 100, "No such file or directory"},
      {file + "/below", 100, "Not a directory"},
      {dir, 100, "not a regular file"},
      {file, 9, "larger than 9 bytes"},
      {"", 100, "empty file name"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> back{1};
    std::string error;
    EXPECT_FALSE(file_read_all(c.path.c_str(), back, &error, c.max_size)) << c.path;
    EXPECT_EQ(error, c.expected);
    EXPECT_TRUE(back.empty()) << c.path;
  }
  // Exactly the limit is still read.
  std::vector<uint8_t> back;
  std::string error;
  EXPECT_TRUE(file_read_all(file.c_str(), back, &error, 10)) << error;
  EXPECT_EQ(back.size(), 10u);
  EXPECT_FALSE(file_read_all(nullptr, back, &error));
  EXPECT_EQ(error, "empty file name");
}
