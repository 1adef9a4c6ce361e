// SPDX-License-Identifier: GPL-3.0-or-later
// How the demo reaches the disk: pictures as TGA bytes, and each file written
// whole or not at all, with a line on stderr naming what failed.
#include <cstdio>

#include "demo/demo.h"
#include "image/tga.h"
#include "io/file_io.h"

namespace demo {

bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (file_write_atomic(path.string().c_str(), bytes.data(), bytes.size(), 0644, &error)) return true;
  std::fprintf(stderr, "make_demo: cannot write %s: %s\n", path.string().c_str(), error.c_str());
  return false;
}

std::vector<uint8_t> tga_bytes(const image_t& img) {
  std::vector<uint8_t> out;
  tga_encode_image(&img, out);
  return out;
}

}  // namespace demo
