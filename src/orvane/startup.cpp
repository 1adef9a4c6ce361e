// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvane/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "image/picture.h"
#include "io/file_name.h"
#include "io/licence.h"

namespace {

// Either letter case; -1 for anything that is not a hexadecimal digit.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "-x" or "--xyz"; a lone "-" is a file name.
bool is_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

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
    // Query and fragment are dropped.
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
  // path is written only on success, so a failed parse leaves the caller's text as it was.
  path = out;
  return true;
}

std::vector<std::string> startup_files(int argc, char** argv, const std::string& startedIn) {
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || argv[i][0] == '\0') continue;
    std::string given = argv[i];
    // After "--", every argument, "-x" too, is a file.
    if (options && given == "--") {
      options = false;
      continue;
    }
    if (options && is_option(given)) continue;
    // File managers may hand over a file:// URI in place of a path.
    startup_path_from_uri(given, given);
    std::filesystem::path path(given);
    // Relative names are joined to startedIn and normalized: "../m/a.mdx" from "/home/u" gives
    // "/home/m/a.mdx".
    if (path.is_relative() && !startedIn.empty()) path = std::filesystem::path(startedIn) / path;
    files.push_back(path.lexically_normal().string());
  }
  return files;
}

std::vector<startup_file_t> startup_plan(const std::vector<std::string>& files) {
  auto role_of = [](const std::string& path, bool first_model) {
    if (picture_file_name(path)) return STARTUP_SKIN;
    if (has_extension(path, ".pak")) return STARTUP_ARCHIVE;
    return first_model ? STARTUP_MAIN_MODEL : STARTUP_MERGED_MODEL;
  };
  std::vector<startup_file_t> plan;
  bool haveModel = false;
  for (const std::string& f : files) {
    // Only the first file that is neither a picture nor an archive becomes the main model; any
    // later one is merged.
    const StartupRole role = role_of(f, !haveModel);
    if (role == STARTUP_MAIN_MODEL) haveModel = true;
    plan.push_back({f, role});
  }
  // Models, archives, skins; each kind in the order given.
  std::stable_sort(plan.begin(), plan.end(), [](const startup_file_t& a, const startup_file_t& b) {
    // The sort is stable, so [a.tga, b.mdx, c.pak, d.md2] becomes b.mdx (main), d.md2, c.pak,
    // a.tga, and the main model stays ahead of merged ones.
    auto rank = [](StartupRole r) { return r == STARTUP_SKIN ? 2 : r == STARTUP_ARCHIVE ? 1 : 0; };
    return rank(a.role) < rank(b.role);
  });
  return plan;
}

int startup_option(int argc, char** argv) {
  static const char usage[] =
      "usage: orvane [FILE]...\n"
      "  Opens the Kingpin model viewer with the files given (paths or file://\n"
      "  URIs): the first .mdx or .md2 model is the main model and further ones\n"
      "  are merged, a .tga or .pcx is the main model's skin, a .pak opens in\n"
      "  the archive panel.\n"
      "  orvane --help | --version\n";
  // The first option that decides sets the exit status: 0 after help or version, 2 for an unknown
  // option, so "--bogus --help" gives 2; -1 means run normally.
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    const char* a = argv[i];
    // Arguments after "--" are file names and are not looked at.
    if (!std::strcmp(a, "--")) break;
    if (!std::strcmp(a, "--version")) {
      std::printf("orvane " ORVANE_VERSION "\n%s", ORVANE_LICENCE_TEXT);
      return 0;
    }
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      std::printf("%s", usage);
      return 0;
    }
    if (is_option(a)) {
      std::fprintf(stderr, "orvane: unknown option '%s'\n%s", a, usage);
      return 2;
    }
  }
  return -1;
}
