// SPDX-License-Identifier: GPL-3.0-or-later
// Listing a large archive against the floor of reading its directory bytes.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench.h"
#include "fixtures/pak_writer.h"
#include "pak/pak.h"

namespace {

// 65,536 entries under shared folder prefixes, as a game's archive has them.
std::vector<pak_fixture_entry> many_entries(bool shuffled) {
  std::vector<pak_fixture_entry> entries;
  const char* folders[] = {"models/actors/thug/", "models/weapons/", "pics/", "sound/actors/male/", "maps/"};
  // 7919 is odd and so shares no factor with 65536, so i * 7919 % 65536 visits each of 0..65535
  // exactly once: every name is distinct, e.g. i = 1 gives item7919 and i = 2 gives item15838.
  for (int i = 0; i < 65536; ++i)
    entries.push_back({std::string(folders[i % 5]) + "item" + std::to_string(i * 7919 % 65536) + "_skin.tga",
                       {uint8_t(i)}});
  // A fixed seed gives the same shuffled order on every run; the other branch sorts by name, so
  // the two runs differ only in directory order.
  if (shuffled) std::shuffle(entries.begin(), entries.end(), std::mt19937(7));
  else std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

// The floor: open, read the directory's bytes, close.
size_t read_directory_bytes(const char* path, std::vector<uint8_t>& buf) {
  int fd = ::open(path, O_RDONLY);
  uint8_t head[12];
  ssize_t n = ::pread(fd, head, 12, 0);
  int32_t off, len;
  // The directory's offset and length are the two 32-bit words after the header's first four
  // bytes, copied in host byte order.
  std::memcpy(&off, head + 4, 4);
  std::memcpy(&len, head + 8, 4);
  buf.resize(size_t(len));
  n = ::pread(fd, buf.data(), buf.size(), off);
  ::close(fd);
  return size_t(n);
}

void run(const char* label, bool shuffled) {
  const std::string path = "/tmp/orvane-bench-pak.pak";
  pak_fixture_write(path, many_entries(shuffled));
  std::vector<pak_entry_t> entries;
  std::vector<uint8_t> buf;
  const double list = bench_median_seconds([&] {
    std::vector<pak_entry_t> listing;
    pak_read_directory(path.c_str(), listing);
    // Swapping keeps the newest listing for the lookup below; the previous one is freed when
    // `listing` goes out of scope, so each timed run also pays for that free.
    entries.swap(listing);
  }, 21);
  // `buf` is reused, so after the warm-up this floor allocates nothing; the returned count goes to
  // bench_keep so the read is not dropped.
  const double floor = bench_median_seconds([&] { bench_keep(read_directory_bytes(path.c_str(), buf)); }, 21);
  bench_ratio(label, list, "pak_read_directory", floor, "read directory bytes");
  // A listing hands out new memory; so does this floor.
  const double fresh = bench_median_seconds([&] {
    std::vector<uint8_t> b;
    bench_keep(read_directory_bytes(path.c_str(), b));
  }, 21);
  bench_ratio("  same, into a new buffer each time", list, "pak_read_directory", fresh, "read directory bytes");
  std::vector<uint8_t> data;
  // Uses the default seven timed runs, looking up the name of the last listed entry.
  const double lookup = bench_median_seconds([&] { pak_read_entry(path.c_str(), entries.back().name, data); });
  std::printf("%-40s %.3f ms\n", "  read one entry (directory scan)", lookup * 1e3);
  std::remove(path.c_str());
}

}  // namespace

BENCH(pak_list_65536) {
  run("65536 entries, shuffled directory", true);
  run("65536 entries, directory in name order", false);
}
