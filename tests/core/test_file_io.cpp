/*
 * Tests file_write_atomic and file_read_all. A written file must read back byte for byte with the
 * requested permission bits, and a write into a missing folder must fail with a message and leave
 * no file. Reading a folder or an empty path must fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "io/file_io.h"
#include "testing.h"

TEST(FileIo, WriteThenReadBack) {
  std::string dir = test_temp_dir("file_io");
  std::string path = dir + "/a.bin";
  const uint8_t bytes[] = {1, 2, 3, 0, 255};
  // The payload holds a zero byte and 255, so a read stopping at NUL or mangling high bytes would
  // show.
  ASSERT_TRUE(file_write_atomic(path.c_str(), bytes, sizeof bytes, 0600));
  std::vector<uint8_t> back;
  ASSERT_TRUE(file_read_all(path.c_str(), back));
  EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Only the permission bits are compared, so the file-type bits of st_mode do not matter.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileIo, FailedWriteLeavesNothingBehind) {
  std::string dir = test_temp_dir("file_io_fail");
  std::string path = dir + "/missing-folder/a.bin";
  std::string error;
  EXPECT_FALSE(file_write_atomic(path.c_str(), "x", 1, 0600, &error));
  EXPECT_FALSE(error.empty());
  std::vector<uint8_t> back;
  EXPECT_FALSE(file_read_all(path.c_str(), back));
}

TEST(FileIo, ReadRefusesFolders) {
  std::vector<uint8_t> back;
  EXPECT_FALSE(file_read_all(test_temp_dir("file_io_dir").c_str(), back));
  EXPECT_FALSE(file_read_all("", back));
}
