// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "fixtures/pak_writer.h"
#include "image/png.h"
#include "image/tga.h"
#include "io/file_io.h"
#include "model/md2.h"
#include "pak/pak.h"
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

namespace {

// Runs `save` as a user whom permission bits bind: this one, or, for root
// (who may write anything), a child that has dropped to nobody. Its result:
// 0 passed, 1 failed, 2 the folder is out of that user's reach.
int as_unprivileged(const std::string& dir, const std::function<int()>& save) {
  auto reachable_save = [&] { return ::access(dir.c_str(), X_OK) == 0 ? save() : 2; };
  if (::geteuid() != 0) return reachable_save();
  const pid_t child = ::fork();
  if (child < 0) return 2;
  if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? reachable_save() : 2);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

// The umask in force for one scope.
struct scoped_umask {
  explicit scoped_umask(mode_t mask) : was(::umask(mask)) {}
  ~scoped_umask() { ::umask(was); }
  mode_t was;
};

}  // namespace

// A file the user has made read-only is refused, though its folder would let
// a rename replace it.
TEST(FileIo, ReadOnlyFileIsRefused) {
  const std::string dir = test_temp_dir("file_io_readonly");
  const std::string path = dir + "/ro.bin";
  test_write_file(path, {'o', 'l', 'd'});
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.c_str(), 0777);
  const int result = as_unprivileged(dir, [&] {
    std::string error;
    const bool ok = file_write_atomic(path.c_str(), "new", 3, 0644, &error);
    return !ok && error == "Permission denied" ? 0 : 1;
  });
  ::chmod(dir.c_str(), 0700);
  if (result == 2) GTEST_SKIP() << "no unprivileged user can reach " << dir;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test_read_file(path), std::vector<uint8_t>({'o', 'l', 'd'}));
  EXPECT_EQ(mode_of(path), 0444u);
  EXPECT_EQ(entries_below(dir), 1u);
}

// A file the user may write in a folder they may not (no temporary file can
// be made beside it) is written in place once all its bytes are there; a new
// file there is still refused.
TEST(FileIo, WritableFileInAFolderTheUserCannotWriteIsWrittenInPlace) {
  const std::string dir = test_temp_dir("file_io_locked_folder");
  const std::string path = dir + "/w.bin", pieces = dir + "/p.bin";
  for (const std::string& f : {path, pieces}) {
    test_write_file(f, std::vector<uint8_t>(40, 'o'));
    ::chmod(f.c_str(), 0604);
    // Root's child writes as nobody: the files are nobody's.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
    }
  }
  ::chmod(dir.c_str(), 0555);
  const int result = as_unprivileged(dir, [&] {
    std::string error;
    if (!file_write_atomic(path.c_str(), "new", 3, 0666, &error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    AtomicFile f;
    if (!f.open(pieces.c_str(), 0666, &error) || !f.write("ne", 2, &error) || !f.write("w!", 2, &error) ||
        !f.commit(&error))
      return std::fprintf(stderr, "pieces: %s\n", error.c_str()), 1;
    // A failed producer leaves the old bytes.
    {
      AtomicFile dropped;
      if (!dropped.open(path.c_str(), 0666, &error) || !dropped.write("xxxx", 4, &error)) return 1;
    }
    const bool refused = !file_write_atomic((dir + "/new.bin").c_str(), "x", 1, 0666, &error);
    return refused && error == "Permission denied" ? 0 : 1;
  });
  ::chmod(dir.c_str(), 0700);
  if (result == 2) GTEST_SKIP() << "no unprivileged user can reach " << dir;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test_read_file(path), std::vector<uint8_t>({'n', 'e', 'w'}));
  EXPECT_EQ(test_read_file(pieces), std::vector<uint8_t>({'n', 'e', 'w', '!'}));
  EXPECT_EQ(mode_of(path), 0604u);
  EXPECT_EQ(entries_below(dir), 2u);
}

// A new file gets the mode asked less the umask; a replaced one keeps its own.
TEST(FileIo, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
  const std::string dir = test_temp_dir("file_io_umask");
  test_write_file(dir + "/kept.bin", {'o'});
  ::chmod((dir + "/kept.bin").c_str(), 0640);
  const struct {
    mode_t umask;
    const char* name;
    unsigned asked, expected;
  } cases[] = {
      {077, "private.bin", 0666, 0600}, {022, "shared.bin", 0666, 0644}, {002, "group.bin", 0666, 0664},
      {022, "asked.bin", 0600, 0600},   {077, "kept.bin", 0666, 0640},   {000, "kept.bin", 0666, 0640},
  };
  for (const auto& c : cases) {
    scoped_umask mask(c.umask);
    const std::string path = dir + "/" + c.name;
    std::string error;
    ASSERT_TRUE(file_write_atomic(path.c_str(), "new", 3, c.asked, &error)) << error;
    EXPECT_EQ(mode_of(path), c.expected) << c.name << " under umask 0" << std::oct << c.umask;
  }
  // Pieces through AtomicFile, and the default mode.
  scoped_umask mask(077);
  AtomicFile f;
  ASSERT_TRUE(f.open((dir + "/pieces.bin").c_str()));
  ASSERT_TRUE(f.write("ab", 2) && f.commit());
  EXPECT_EQ(mode_of(dir + "/pieces.bin"), 0600u);
  ASSERT_TRUE(file_write_atomic((dir + "/default.bin").c_str(), "x", 1));
  EXPECT_EQ(mode_of(dir + "/default.bin"), 0600u);
}

// Each saver of the core (screenshots and renders, extractions, MD2 files)
// makes its files as the umask says.
TEST(FileIo, EverySaverFollowsTheUmask) {
  const std::string dir = test_temp_dir("file_io_savers");
  const std::string pak = dir + "/a.pak";
  pak_fixture_write(pak, {{"readme.txt", {'h', 'i'}}});
  image_t picture;
  picture.width = 2, picture.height = 1, picture.bpp = 24;
  picture.pixels.assign(6, 200);
  mdx_model_t model;
  const struct {
    const char* name;
    std::function<bool(const char*)> save;
  } savers[] = {
      {"shot.tga", [&](const char* p) { return tga_write_image(p, &picture); }},
      {"render.png", [&](const char* p) { return png_write_image(p, &picture); }},
      {"readme.txt", [&](const char* p) { return pak_extract_entry(pak.c_str(), "readme.txt", p); }},
      {"model.md2", [&](const char* p) { return md2_write_model(p, &model) == 1; }},
  };
  scoped_umask mask(077);
  for (const auto& s : savers) {
    const std::string path = dir + "/" + s.name;
    ASSERT_TRUE(s.save(path.c_str())) << s.name;
    EXPECT_EQ(mode_of(path), 0600u) << s.name;
  }
}

// Root replacing another user's file gives it back to its owner and group;
// the file's mode, setgid bit included, stays.
TEST(FileIo, ReplacingKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string dir = test_temp_dir("file_io_owner");
  const std::string path = dir + "/theirs.bin", link = dir + "/link";
  test_write_file(path, {'o', 'l', 'd'});
  ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
  ::chmod(path.c_str(), 02640);
  fs::create_symlink("theirs.bin", link);
  for (const std::string& name : {path, link}) {
    std::string error;
    ASSERT_TRUE(file_write_atomic(name.c_str(), "new", 3, 0666, &error)) << error;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u) << name;
    EXPECT_EQ(st.st_gid, 23456u) << name;
    EXPECT_EQ(st.st_mode & 07777, 02640u) << name;
  }
  EXPECT_EQ(test_read_file(path), std::vector<uint8_t>({'n', 'e', 'w'}));
  EXPECT_TRUE(fs::is_symlink(link));
}
