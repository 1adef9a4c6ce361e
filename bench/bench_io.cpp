// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file's bytes: the floor the readers are measured against.
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "io/file_io.h"

BENCH(file_read_all) {
  std::vector<uint8_t> data(64 << 20, 7);
  std::string path = "/tmp/orvane-bench-io.bin";
  file_write_atomic(path.c_str(), data.data(), data.size());
  std::vector<uint8_t> back;
  double t = bench_median_seconds([&] { file_read_all(path.c_str(), back); });
  std::printf("read 64 MiB: %.2f ms (%.0f MiB/s)\n", t * 1e3, 64 / t);
  std::remove(path.c_str());
}
