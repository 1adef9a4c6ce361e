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

struct test_run_t {
  int status;  // the exit status, -1 when the command did not end by itself
  std::string out, err;
};
// Runs a shell command line with no display server, its scratch files
// (TMPDIR) and its captured output in dir.
test_run_t test_run(const std::string& dir, const std::string& command);
