// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the tests.
#include <cstdint>
#include <string>
#include <vector>

// A fresh empty folder under the build tree for one test, removed at exit.
std::string test_temp_dir(const std::string& name);
std::vector<uint8_t> test_read_file(const std::string& path);
void test_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// The file's size, 0 when it is missing.
size_t test_file_size(const std::string& path);
// Waits (at most 10 s) until the file holds at least n bytes, as when a sound
// driver writes its output to a file.
bool test_wait_for_bytes(const std::string& path, size_t n);
// Folder of a real package unpacked by tools/fetch-test-data.sh, or "" when
// it is missing (the test then skips).
std::string test_data_dir(const std::string& package);

// A program for the tests to run: argv[0] is looked up in PATH; the
// environment is this process's with `env` applied ("NAME=value" sets NAME,
// a bare "NAME" removes it). Standard input is empty; standard output and
// error are captured, or standard output goes to stdout_path when given. A
// program still running after timeout_seconds is killed, with every process
// it started.
struct test_command_t {
  std::vector<std::string> argv = {};
  std::vector<std::string> env = {};
  std::string stdout_path = {};
  int timeout_seconds = 120;
};

struct test_run_t {
  int status = -1;  // the exit status, or -1 when the program did not exit by itself
  int signal = 0;   // the signal that ended it, if one did
  bool timed_out = false;
  std::string out, err;  // err also says why a program could not start
};

// A program started by a test, for a test that acts on it while it runs
// (sends it a signal); test_run below is the usual way.
class TestProcess {
public:
  explicit TestProcess(const test_command_t& command);
  ~TestProcess();  // kills a program still running
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;
  int pid() const { return pid_; }  // 0 when the program could not start
  // Waits for the end (or the time limit) and hands over what it wrote.
  test_run_t finish();

private:
  int pid_ = 0;
  int out_ = -1, err_ = -1;  // memory files the program writes to
  int timeout_seconds_;
  std::string why_;  // why it could not start
};

test_run_t test_run(const test_command_t& command);
// The command for a shell command line (`sh -c`).
test_command_t test_shell(const std::string& line);
// A shell command line with no display server, its scratch files (TMPDIR)
// in dir: the way the tests run orvane-tool.
test_run_t test_run(const std::string& dir, const std::string& command);

// Whether a program is found in PATH (ImageMagick's convert, FFmpeg's
// ffprobe, assimp: readers nobody here wrote, which tests compare against).
bool test_have_program(const std::string& name);

// The frames FFmpeg decodes from a video's first video stream, or -1 when
// ffprobe cannot read it.
int test_video_frames(const std::string& path);

// What `assimp info --raw` counts in a model; -1 each when assimp is missing
// or cannot read it.
struct test_assimp_counts_t {
  int vertices = -1, faces = -1;
};
test_assimp_counts_t test_assimp_counts(const std::string& path);
