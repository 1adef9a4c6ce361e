#include "orvane/startup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/file_name.h"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool startup_path_from_uri(const std::string& uri, std::string& path) {
  static const char scheme[] = "file://";
  const size_t schemeLen = sizeof scheme - 1;
  if (uri.size() < schemeLen) return false;
  for (size_t i = 0; i < schemeLen; ++i)
    if (std::tolower(static_cast<unsigned char>(uri[i])) != scheme[i]) return false;
  // Only this machine's files: an empty host or "localhost".
  size_t at = schemeLen;
  if (uri.compare(at, 9, "localhost") == 0) at += 9;
  if (at >= uri.size() || uri[at] != '/') return false;
  std::string out;
  for (size_t i = at; i < uri.size(); ++i) {
    char c = uri[i];
    if (c == '?' || c == '#') break;
    if (c == '%') {
      const int hi = i + 2 < uri.size() ? hex_digit(uri[i + 1]) : -1;
      const int lo = hi >= 0 ? hex_digit(uri[i + 2]) : -1;
      if (lo < 0) return false;
      c = static_cast<char>(hi * 16 + lo);
      // A decoded zero byte would cut the path short somewhere else.
      if (c == '\0') return false;
      i += 2;
    }
    out += c;
  }
  path = out;
  return true;
}

std::string startup_model_argument(int argc, char** argv, const std::string& startedIn) {
  if (argc < 2 || !argv[1] || argv[1][0] == '\0') return std::string();
  std::string given = argv[1];
  // File managers may hand over a file:// URI in place of a path.
  startup_path_from_uri(given, given);
  std::filesystem::path path(given);
  if (path.is_relative() && !startedIn.empty()) path = std::filesystem::path(startedIn) / path;
  return path.lexically_normal().string();
}

int startup_option(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return -1;
  const char* a = argv[1];
  if (!std::strcmp(a, "--version")) {
    std::printf("orvane " ORVANE_VERSION "\n");
    return 0;
  }
  if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
    std::printf(
        "usage: orvane [FILE]\n"
        "  Opens the Kingpin model viewer; FILE (a path or a file:// URI) is\n"
        "  opened at start: an .mdx or .md2 model, a .tga main model skin or a\n"
        "  .pak archive in the archive panel.\n"
        "  orvane --help | --version\n");
    return 0;
  }
  return -1;
}

bool startup_opens_as_drop(const std::string& path) {
  return has_extension(path, ".tga") || has_extension(path, ".pak");
}
