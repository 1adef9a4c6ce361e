// SPDX-License-Identifier: GPL-3.0-or-later
// The private scratch folder: the runtime folder when it can be trusted,
// else a fresh folder of this run's own, and the reasons when neither.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/system.h"
#include "testing.h"

namespace fs = std::filesystem;

namespace {

bool is_private_folder(const std::string& dir) {
  struct stat st;
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 07777) == 0700;
}

// Every test here makes its fallback folder in one TMPDIR, since the
// folder is made once a run.
class ScratchFolder : public ::testing::Test {
protected:
  static void SetUpTestSuite() { tmp_ = test_temp_dir("scratch_folder_tmp"); }
  void SetUp() override {
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }
  static std::string tmp_;
};
std::string ScratchFolder::tmp_;

TEST_F(ScratchFolder, WithoutRuntimeFolderAFreshPrivateFolder) {
  const std::string dir = sys_private_temp_folder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(fs::path(dir).parent_path().string(), tmp_);
  // A random name: no one can have made it ahead of us.
  const std::string name = fs::path(dir).filename().string();
  EXPECT_EQ(name.rfind("orvane-", 0), 0u) << name;
  EXPECT_NE(name, "orvane-" + std::to_string(::getuid()));
  EXPECT_TRUE(is_private_folder(dir));
  EXPECT_EQ(sys_private_temp_folder(), dir);  // once a run
}

// A runtime folder is used only when it and our folder in it are ours alone;
// otherwise the fallback.
TEST_F(ScratchFolder, RuntimeFolderWhenItCanBeTrusted) {
  const std::string fallback = sys_private_temp_folder();
  const std::string root = test_temp_dir("scratch_folder_runtime");
  const bool privileged = ::geteuid() == 0;
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> make;  // the XDG_RUNTIME_DIR to use
    bool used;
  } cases[] = {
      {"private folder", [](const std::string& d) { return d; }, true},
      {"folder already made",
       [](const std::string& d) {
         fs::create_directory(d + "/orvane");
         ::chmod((d + "/orvane").c_str(), 0700);
         return d;
       },
       true},
      {"a file", [](const std::string& d) { test_write_file(d + "/file", {1}); return d + "/file"; }, false},
      {"missing", [](const std::string& d) { return d + "/missing"; }, false},
      {"writable by all", [](const std::string& d) { ::chmod(d.c_str(), 0777); return d; }, false},
      {"our folder a link",
       [](const std::string& d) {
         fs::create_directory(d + "/elsewhere");
         ::chmod((d + "/elsewhere").c_str(), 0700);
         fs::create_symlink("elsewhere", d + "/orvane");
         return d;
       },
       false},
      {"our folder open to others",
       [](const std::string& d) {
         fs::create_directory(d + "/orvane");
         ::chmod((d + "/orvane").c_str(), 0755);
         return d;
       },
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = root + "/" + std::to_string(n++);
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", c.make(dir).c_str(), 1);
    std::string why;
    const std::string got = sys_private_temp_folder(&why);
    EXPECT_EQ(got, c.used ? dir + "/orvane" : fallback);
    if (c.used) {
      EXPECT_TRUE(is_private_folder(got));
    }
  }

  // Made first by another user: refused, though its mode is right.
  if (!privileged) GTEST_SKIP() << "only root can give a folder to another user";
  const std::string taken = root + "/taken";
  fs::create_directories(taken + "/orvane");
  ::chmod(taken.c_str(), 0700);
  ::chmod((taken + "/orvane").c_str(), 0700);
  ASSERT_EQ(::chown((taken + "/orvane").c_str(), 65534, 65534), 0);
  ::setenv("XDG_RUNTIME_DIR", taken.c_str(), 1);
  EXPECT_EQ(sys_private_temp_folder(), fallback);
}

// With neither folder to be had, the reasons name each refused path.
TEST_F(ScratchFolder, NoneToBeHadSaysWhy) {
  const std::string root = test_temp_dir("scratch_folder_none");
  test_write_file(root + "/file", {1});
  ::setenv("XDG_RUNTIME_DIR", (root + "/file").c_str(), 1);
  // This run's fallback folder goes; the next one cannot be made.
  fs::remove_all(sys_private_temp_folder());
  ::setenv("TMPDIR", (root + "/missing").c_str(), 1);
  std::string why;
  EXPECT_EQ(sys_private_temp_folder(&why), "");
  EXPECT_EQ(why, root + "/file: not a folder; " + root + "/missing/orvane-XXXXXX: No such file or directory");

  // Once it can be, a fresh one is made.
  ::setenv("TMPDIR", tmp_.c_str(), 1);
  const std::string dir = sys_private_temp_folder();
  EXPECT_TRUE(is_private_folder(dir));
  EXPECT_EQ(fs::path(dir).parent_path().string(), tmp_);
}

// Settings live in $XDG_CONFIG_HOME/orvane, made when missing.
TEST(ConfigFolder, UnderXdgConfigHome) {
  const std::string home = test_temp_dir("config_home");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string restore = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);

  EXPECT_EQ(sys_config_folder(), home + "/orvane");
  EXPECT_TRUE(fs::is_directory(home + "/orvane"));

  if (saved) ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
