#include "testing.h"

#include <filesystem>
#include <fstream>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

std::string test_temp_dir(const std::string& name) {
  fs::path dir = fs::path(ORVANE_BINARY_DIR) / "test-tmp" / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::vector<uint8_t> test_read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void test_write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t test_file_size(const std::string& path) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : size_t(n);
}

bool test_wait_for_bytes(const std::string& path, size_t n) {
  for (int i = 0; i < 1000 && test_file_size(path) < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return test_file_size(path) >= n;
}

std::string test_data_dir(const std::string& package) {
  fs::path dir = fs::path(ORVANE_TESTDATA_DIR) / package;
  return fs::is_directory(dir) ? dir.string() : std::string();
}

test_run_t test_run(const std::string& dir, const std::string& command) {
  const std::string out = dir + "/run-stdout.txt", err = dir + "/run-stderr.txt", tmp = dir + "/run-tmp";
  fs::create_directories(tmp);
  const int raw = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" + tmp + "' " + command + " >'" + out +
                               "' 2>'" + err + "'")
                                  .c_str());
  const auto o = test_read_file(out), e = test_read_file(err);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(o.begin(), o.end()), std::string(e.begin(), e.end())};
}
