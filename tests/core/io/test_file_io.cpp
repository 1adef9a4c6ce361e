#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

namespace {
namespace fs = std::filesystem;

size_t entries_below(const std::string& dir) {
  size_t n = 0;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) ++n;
  return n;
}

unsigned mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}
}  // namespace

// A save through a link writes the file the link names and keeps the link;
// a hard-linked file is rewritten for all its names. What cannot be written
// safely is refused and left as it was.
TEST(FileIo, SavesKeepLinks) {
  const std::vector<uint8_t> old_bytes{'o', 'l', 'd'}, new_bytes{'n', 'e', 'w', '!', '\n'};
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;  // builds the folder's names
    const char* write;                             // the name the save is given
    std::string error;                             // empty: the save succeeds
    std::vector<std::string> files;                // read the new bytes (old on failure)
    std::vector<std::string> links;                // stay symbolic links
  } cases[] = {
      {"symbolic link", [](const std::string& d) { fs::create_symlink("f", d + "/l"); }, "l", "", {"f", "l"}, {"l"}},
      {"two links, across folders",
       [](const std::string& d) {
         fs::create_directory(d + "/sub");
         fs::rename(d + "/f", d + "/sub/f");
         fs::create_symlink("f", d + "/sub/m");
         fs::create_symlink(d + "/sub/m", d + "/l");
       },
       "l", "", {"sub/f", "sub/m", "l"}, {"l", "sub/m"}},
      {"hard link", [](const std::string& d) { fs::create_hard_link(d + "/f", d + "/h"); }, "h", "", {"f", "h"}, {}},
      {"symbolic link to a hard link, the new bytes shorter",
       [](const std::string& d) {
         test_write_file(d + "/f", std::vector<uint8_t>(20, 'x'));
         fs::create_hard_link(d + "/f", d + "/h");
         fs::create_symlink("h", d + "/l");
       },
       "l", "", {"f", "h"}, {"l"}},
      {"dangling link", [](const std::string& d) { fs::create_symlink("missing", d + "/l"); }, "l",
       "symbolic link to a missing file", {"f"}, {"l"}},
      {"link to a pipe",
       [](const std::string& d) {
         ASSERT_EQ(::mkfifo((d + "/p").c_str(), 0600), 0);
         fs::create_symlink("p", d + "/l");
       },
       "l", "not a regular file", {"f"}, {"l"}},
  };
  const std::string root = test_temp_dir("file_io_links");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = root + "/" + std::to_string(n++);
    fs::create_directory(dir);
    test_write_file(dir + "/f", old_bytes);
    ::chmod((dir + "/f").c_str(), 0640);
    c.make(dir);
    const size_t before = entries_below(dir);

    std::string error;
    const std::string path = dir + "/" + c.write;
    EXPECT_EQ(file_write_atomic(path.c_str(), new_bytes.data(), new_bytes.size(), 0600, &error), c.error.empty());
    EXPECT_EQ(error, c.error);
    for (const auto& name : c.files) {
      EXPECT_EQ(test_read_file(dir + "/" + name), c.error.empty() ? new_bytes : old_bytes) << name;
      EXPECT_EQ(mode_of(dir + "/" + name), 0640u) << name;
    }
    for (const auto& name : c.links) EXPECT_TRUE(fs::is_symlink(dir + "/" + name)) << name;
    // No temporary file left, nothing created where a link pointed.
    EXPECT_EQ(entries_below(dir), before);
  }
}

// A file the user has made read-only is refused, though its folder would let
// a rename replace it. Root may write anything, so then the save runs in a
// child that has dropped to an unprivileged user.
TEST(FileIo, ReadOnlyFileIsRefused) {
  const std::string dir = test_temp_dir("file_io_readonly");
  const std::string path = dir + "/ro.bin";
  test_write_file(path, {'o', 'l', 'd'});
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.c_str(), 0777);
  // 2: the folder is out of the user's reach, so the case shows nothing.
  auto save = [&]() -> int {
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return 2;
    std::string error;
    const bool ok = file_write_atomic(path.c_str(), "new", 3, 0644, &error);
    return !ok && error == "Permission denied" ? 0 : 1;
  };
  int result = 0;
  if (::geteuid() != 0) {
    result = save();
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? save() : 2);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    result = WEXITSTATUS(status);
  }
  ::chmod(dir.c_str(), 0700);
  if (result == 2) GTEST_SKIP() << "no unprivileged user can reach " << dir;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test_read_file(path), std::vector<uint8_t>({'o', 'l', 'd'}));
  EXPECT_EQ(mode_of(path), 0444u);
  EXPECT_EQ(entries_below(dir), 1u);
}
