// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-make-docs ORVANE ORVANE-TOOL VERSION DATE MANUAL FOLDER: writes the
// manual pages orvane.1 and orvane-tool.1 and the bash completion orvane-tool
// into FOLDER, from what the built programs say of their own command lines
// ("orvane --help", "orvane-tool --dump-options"), so that they name exactly
// the options the parsers take, and from the HTML manual, so that orvane(1)
// describes the window as the manual does.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "io/file_io.h"

#include "docs_output.h"

namespace {

bool write(const std::filesystem::path& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: orvane-make-docs ORVANE ORVANE-TOOL VERSION DATE MANUAL FOLDER\n");
    return 2;
  }
  const std::string viewer = argv[1], tool_program = argv[2], version = argv[3], date = argv[4];
  const std::filesystem::path folder = argv[6];
  std::vector<uint8_t> manual;
  std::string why;
  if (!file_read_all(argv[5], manual, &why)) {
    std::fprintf(stderr, "orvane-make-docs: cannot read the manual %s: %s\n", argv[5], why.c_str());
    return 1;
  }
  std::string usage, dump, error;
  if (!docs_run(viewer, "--help", &usage)) {
    std::fprintf(stderr, "orvane-make-docs: '%s --help' failed\n", viewer.c_str());
    return 1;
  }
  docs_tool_t tool;
  if (!docs_run(tool_program, "--dump-options", &dump) || !docs_read_tool(dump, tool, &error)) {
    std::fprintf(stderr, "orvane-make-docs: '%s --dump-options' failed %s\n", tool_program.c_str(), error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"orvane.1", docs_viewer_man_page(usage, std::string(manual.begin(), manual.end()), version, date)},
      {"orvane-tool.1", docs_tool_man_page(tool, version, date)},
      {"orvane-tool", docs_tool_completion(tool)},
  };
  for (const auto& f : files)
    if (!write(folder / f.name, f.text)) {
      std::fprintf(stderr, "orvane-make-docs: cannot write '%s'\n", (folder / f.name).c_str());
      return 1;
    }
  return 0;
}
