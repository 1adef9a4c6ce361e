// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-make-icon FOLDER: writes FOLDER/NxN/apps/orvane.png for each icon
// size the desktop asks for, in the hicolor theme's layout.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/png_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-make-icon FOLDER\n");
    return 2;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / "orvane.png").string();
    if (!png_write_icon(file.c_str(), size)) {
      std::fprintf(stderr, "orvane-make-icon: cannot write '%s'\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
