// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/file_name.h"

#include <cstring>

std::string file_extension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot before the last '/' or backslash belongs to a folder, so "models.mdx/readme" gives an
  // empty extension.
  if (dot == std::string::npos || dot < start) return std::string();
  std::string ext = path.substr(dot);
  // Only ASCII letters are folded, whatever the locale.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

bool has_extension(const std::string& path, const char* ext) { return ext && file_extension(path) == ext; }
