// SPDX-License-Identifier: GPL-3.0-or-later
// A quit signal ends the message loop the normal way: the shell's status for
// the signal, and the run's scratch folder goes as at any other exit. The
// test runs this program again as the child that receives the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app.h"
#include "platform/system.h"
#include "testing.h"

namespace fs = std::filesystem;

namespace {

// The child: makes its scratch folder with a file in it, names the folder on
// stdout, gets the signal before the loop starts and exits with the loop's
// status.
[[noreturn]] void run_child(int sig) {
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  app_init(argc, argv);
  app_quit_on_signals();
  const std::string folder = sys_private_temp_folder();
  std::ofstream(folder + "/orvanetempmodel.mdx") << "x";
  std::printf("scratch: %s\n", folder.c_str());
  std::fflush(stdout);
  std::raise(sig);
  const int status = app_quit_requested() ? app_run() : 1;
  app_shutdown();
  std::exit(status);
}

}  // namespace

TEST(QuitSignals, EndTheLoopWithTheShellsStatusAndTheScratchFolderGoes) {
  if (const char* child = std::getenv("ORVANE_QUIT_SIGNAL_CHILD")) run_child(std::atoi(child));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    const std::string dir = test_temp_dir("quit_signal_" + std::to_string(sig));
    const test_run_t run = test_run(dir, "XDG_RUNTIME_DIR= QT_QPA_PLATFORM=offscreen ORVANE_QUIT_SIGNAL_CHILD=" +
                                             std::to_string(sig) + " '" + self +
                                             "' --gtest_filter=QuitSignals.EndTheLoopWithTheShellsStatusAndTheScratchFolderGoes");
    EXPECT_EQ(run.status, 128 + sig) << run.err;
    const size_t at = run.out.find("scratch: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string folder = run.out.substr(at + 9, run.out.find('\n', at) - at - 9);
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(dir + "/run-tmp")) << run.out;
    EXPECT_FALSE(fs::exists(folder));
  }
}
