// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

std::string test_temp_dir(const std::string& name) {
  // The environment of this process, which environment_for copies before applying a command's
  // changes.
  fs::path dir = fs::path(ORVANE_BINARY_DIR) / "test-tmp" / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::vector<uint8_t> test_read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses stop this from parsing as a function declaration; a file that cannot be
  // opened reads as an empty vector.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void test_write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t test_file_size(const std::string& path) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(path, ec);
  // A missing file or any other filesystem error counts as size 0 instead of throwing, so a waiter
  // simply keeps waiting.
  return ec ? 0 : size_t(n);
}

bool test_wait_for_bytes(const std::string& path, size_t n) {
  // At most 1000 sleeps of 10 ms, about 10 s; the size is checked once more after the loop, so the
  // result is right even when the last sleep was the one that was needed.
  for (int i = 0; i < 1000 && test_file_size(path) < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return test_file_size(path) >= n;
}

std::string test_data_dir(const std::string& package) {
  fs::path dir = fs::path(ORVANE_TESTDATA_DIR) / package;
  return fs::is_directory(dir) ? dir.string() : std::string();
}

namespace {

// The environment a command asks for, as "NAME=value" strings.
std::vector<std::string> environment_for(const test_command_t& command) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Each change first drops every entry with its name, then appends itself only if it holds '='.
  // For example, "TMPDIR=/x" replaces any "TMPDIR=..." entry, while a bare "DISPLAY" (find gives
  // npos, so the prefix is "DISPLAY=") only removes.
  for (const std::string& change : command.env) {
    const std::string prefix = change.substr(0, change.find('=')) + "=";
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// The pointers refer into `strings`, which must outlive them and not grow; the trailing nullptr
// ends the list as exec expects.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::string read_all(int fd) {
  std::string text;
  char buf[65536];
  for (off_t at = 0;;) {
    // pread reads from an explicit offset, so the descriptor's position, left at the end by the
    // child's writes, does not matter; the loop stops at end of file or on an error.
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    text.append(buf, size_t(n));
    at += n;
  }
  return text;
}

}  // namespace

// Output goes to memory files rather than pipes: a program that writes much
// never waits for the test to read, and a test that acts on a program while
// it runs need not read at all.
TestProcess::TestProcess(const test_command_t& command) : timeout_seconds_(command.timeout_seconds) {
  if (command.argv.empty()) {
    why_ = "no program named";
    return;
  }
  // Close-on-exec keeps these descriptors out of the child except where dup2 places them on 1 and
  // 2.
  out_ = ::memfd_create("test-stdout", MFD_CLOEXEC);
  err_ = ::memfd_create("test-stderr", MFD_CLOEXEC);
  if (out_ < 0 || err_ < 0) {
    why_ = std::string("cannot make the files for the output: ") + std::strerror(errno);
    return;
  }
  // These vectors own the strings that argv and envp point at, so they must live until
  // posix_spawnp returns.
  std::vector<std::string> args = command.argv, env = environment_for(command);
  std::vector<char*> argv = pointers_to(args), envp = pointers_to(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input from /dev/null, so a program that reads input sees end of file at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (command.stdout_path.empty())
    posix_spawn_file_actions_adddup2(&actions, out_, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, command.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, err_, 2);
  // A group of its own, so that the time limit ends whatever it started too.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child the leader of a new group whose id is its pid, which is why
  // kill(-pid_) reaches the whole group.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp reports failure through its return value, not errno.
  if (rc != 0) {
    why_ = "cannot start " + command.argv[0] + ": " + std::strerror(rc);
    return;
  }
  pid_ = pid;
}

TestProcess::~TestProcess() {
  // Kills the group and reaps the child so that no zombie is left; after finish, pid_ is 0 and
  // this is skipped.
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

test_run_t TestProcess::finish() {
  test_run_t r;
  if (pid_ <= 0) {
    r.err = why_;
    return r;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds_);
  int raw = 0;
  // Polls every 2 ms while waitpid returns 0, meaning the child is still running.
  while (::waitpid(pid_, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, &raw, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Cleared so that the destructor neither kills nor waits again.
  pid_ = 0;
  if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  // A killed program is never WIFEXITED, so status stays -1; after a timeout, signal also stays 0.
  if (WIFSIGNALED(raw) && !r.timed_out) r.signal = WTERMSIG(raw);
  // Read only after the child has ended, so the memory files hold everything; with stdout_path
  // set, out is empty.
  r.out = read_all(out_);
  r.err = read_all(err_);
  return r;
}

test_run_t test_run(const test_command_t& command) { return TestProcess(command).finish(); }

test_command_t test_shell(const std::string& line) { return {{"/bin/sh", "-c", line}}; }

test_run_t test_run(const std::string& dir, const std::string& command) {
  const std::string tmp = dir + "/run-tmp";
  fs::create_directories(tmp);
  test_command_t c = test_shell(command);
  // Bare names remove DISPLAY and WAYLAND_DISPLAY, so the program finds no display server.
  c.env = {"DISPLAY", "WAYLAND_DISPLAY", "TMPDIR=" + tmp};
  return test_run(c);
}

bool test_have_program(const std::string& name) {
  // Status 0 means the shell's command -v found the name.
  return test_run(test_shell("command -v '" + name + "' >/dev/null")).status == 0;
}

test_assimp_counts_t test_assimp_counts(const std::string& path) {
  test_assimp_counts_t counts;
  const test_run_t r = test_run({{"assimp", "info", path, "--raw"}});
  if (r.status != 0) return counts;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // Every line is tried against both patterns; a field that never matches keeps its -1, and the
    // last match wins.
    std::sscanf(line.c_str(), "Vertices: %d", &counts.vertices);
    std::sscanf(line.c_str(), "Faces: %d", &counts.faces);
  }
  return counts;
}

int test_video_frames(const std::string& path) {
  const test_run_t r = test_run({{"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                  "stream=nb_read_frames", "-of", "csv=p=0", path}});
  // With csv=p=0 the output is just the count; atoi stops at the newline.
  return r.status == 0 && !r.out.empty() ? std::atoi(r.out.c_str()) : -1;
}
