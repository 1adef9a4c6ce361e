// orvane-tool pak list / pak extract: the archive's directory and single entries.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pak/pak.h"
#include "tool/tool_args.h"

namespace {
bool parse_list(int argc, char** argv, tool_args_t& args, int& status) {
  return tool_parse_args("pak list", argc, argv, {}, 1, 1, args, status);
}
bool parse_extract(int argc, char** argv, tool_args_t& args, int& status) {
  return tool_parse_args("pak extract", argc, argv, {}, 3, 3, args, status);
}
}  // namespace

int tool_pak_list_check(int argc, char** argv) {
  tool_args_t args;
  int status = TOOL_OK;
  return parse_list(argc, argv, args, status) ? int(TOOL_GO_ON) : status;
}

int tool_pak_extract_check(int argc, char** argv) {
  tool_args_t args;
  int status = TOOL_OK;
  return parse_extract(argc, argv, args, status) ? int(TOOL_GO_ON) : status;
}

int tool_pak_list(int argc, char** argv) {
  const char* command = "pak list";
  tool_args_t args;
  int status = TOOL_OK;
  if (!parse_list(argc, argv, args, status)) return status;
  const char* path = args.positional[0].c_str();

  std::vector<pak_entry_t> entries;
  std::string error;
  uint64_t size = 0;
  if (!pak_read_directory(path, entries, &error, &size))
    return tool_fail(command, "Error loading PAK file %s: %s", path, error.c_str());
  // The browser's order, as the reader sorted it; names are escaped so that
  // each entry stays on one line. An entry that cannot come out is listed
  // still, and said once on standard error, as the panel greys it.
  for (const pak_entry_t& e : entries) {
    const std::string name = tool_printable(e.name, sizeof e.name);
    std::printf("%d\t%d\t%s\n", e.offset, e.length, name.c_str());
    const std::string fault = pak_entry_fault(e, size);
    if (!fault.empty())
      std::fprintf(stderr, "orvane-tool %s: warning: entry \"%s\": %s\n", command, name.c_str(), fault.c_str());
  }
  return tool_finish_output(command);
}

int tool_pak_extract(int argc, char** argv) {
  const char* command = "pak extract";
  tool_args_t args;
  int status = TOOL_OK;
  if (!parse_extract(argc, argv, args, status)) return status;
  const std::string& path = args.positional[0];
  const std::string& entry = args.positional[1];
  std::string dest = args.positional[2];
  // Into a folder: the entry's own name there, as cp does.
  std::error_code ec;
  if (std::filesystem::is_directory(dest, ec)) {
    const std::string base = entry.substr(entry.find_last_of('/') + 1);
    if (base.empty() || base == "." || base == "..")
      return tool_fail(command, "entry \"%s\" has no file name to write into %s", entry.c_str(), dest.c_str());
    dest += "/" + base;
  }

  std::string error;
  if (!pak_extract_entry(path.c_str(), entry.c_str(), dest.c_str(), &error))
    return tool_fail(command, "Error extracting %s from PAK file %s: %s", entry.c_str(), path.c_str(),
                     error.c_str());
  return TOOL_OK;
}
