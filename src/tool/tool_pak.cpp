// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool pak list / pak extract: the archive's directory, and single entries
// or whole folders out of it.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "io/error_text.h"
#include "pak/pak.h"
#include "tool/tool_args.h"

namespace {
const size_t LIST_BLOCK = 64 * 1024;

void append_number(std::string& out, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A failed write shows in stdout's error flag, which the command's last
// flush checks.
void write_block(std::string& out) {
  if (!out.empty()) std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

// Lines are built in one buffer and written in blocks: an archive can hold
// tens of thousands of entries, and formatting each through printf was most
// of the command's time. An entry that cannot come out is listed still, and
// said once on standard error, as the panel greys it.
void list_entries(const char* command, const std::vector<pak_entry_t>& entries, uint64_t archive_size) {
  std::string out;
  out.reserve(LIST_BLOCK + 256);
  for (const pak_entry_t& e : entries) {
    append_number(out, e.offset);
    out += '\t';
    append_number(out, e.length);
    out += '\t';
    const size_t name_at = out.size();
    append_printable_bytes(out, e.name, std::strlen(e.name));
    const std::string warning = pak_entry_warning(e, archive_size);
    if (!warning.empty()) {
      // What is listed so far goes out first, so that on a terminal the
      // warning follows its own line.
      const std::string name = out.substr(name_at);
      out += '\n';
      write_block(out);
      std::fprintf(stderr, "orvane-tool %s: warning: entry \"%s\": %s\n", command, name.c_str(), warning.c_str());
      continue;
    }
    out += '\n';
    if (out.size() >= LIST_BLOCK) write_block(out);
  }
  write_block(out);
}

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

  // The browser's order; names are escaped so that each entry stays on one
  // line.
  std::vector<pak_entry_t> entries;
  uint64_t archive_size = 0;
  std::string error;
  if (!pak_read_directory(path, entries, &error, &archive_size))
    return tool_fail(command, "Error loading PAK file %s: %s", path, error.c_str());
  list_entries(command, entries, archive_size);
  return tool_finish_output(command);
}

namespace {
// The last component of a folder's name as given ("models/actors/" gives
// "actors"); "" for the root.
std::string folder_base(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder.substr(folder.find_last_of('/') + 1);
}

// A folder comes out whole, as cp -r copies one: into DEST when it does not
// exist yet, else into a folder of its own name inside DEST. The root has no
// name and always fills DEST.
int extract_folder(const char* command, const std::string& path, const std::string& folder, std::string dest) {
  std::error_code ec;
  const std::string base = folder_base(folder);
  if (!base.empty() && std::filesystem::is_directory(dest, ec)) dest += "/" + base;
  pak_folder_result_t result;
  std::string error;
  const std::string shown = folder.empty() ? "/" : folder;
  if (!pak_extract_folder(path.c_str(), folder, dest.c_str(), pak_name_match::any_case, &result, &error))
    return tool_fail(command, "Error extracting %s from PAK file %s: %s", shown.c_str(), path.c_str(), error.c_str());
  return TOOL_OK;
}
}  // namespace

int tool_pak_extract(int argc, char** argv) {
  const char* command = "pak extract";
  tool_args_t args;
  int status = TOOL_OK;
  if (!parse_extract(argc, argv, args, status)) return status;
  const std::string& path = args.positional[0];
  const std::string& given = args.positional[1];
  std::string dest = args.positional[2];

  // Names are typed by people: the exact spelling first, else any letter
  // case. A name ending in "/" (the root: "/" or "") names a folder; so
  // does a name that is no entry but holds some.
  std::vector<pak_entry_t> listing;
  std::string error;
  if (!pak_read_directory(path.c_str(), listing, &error))
    return tool_fail(command, "Error loading PAK file %s: %s", path.c_str(), error.c_str());
  const bool folder = given.empty() || given.back() == '/';
  const std::string entry = folder ? std::string() : pak_find_name(listing, given);
  if (folder || (entry.empty() && pak_has_folder(listing, given, pak_name_match::any_case)))
    return extract_folder(command, path, given, dest);
  if (entry.empty())
    return tool_fail(command, "Error extracting %s from PAK file %s: no entry named \"%s\"", given.c_str(),
                     path.c_str(), given.c_str());

  // Into a folder: the entry's own name there, as cp does.
  std::error_code ec;
  if (std::filesystem::is_directory(dest, ec)) {
    const std::string base = entry.substr(entry.find_last_of('/') + 1);
    if (base.empty() || base == "." || base == "..")
      return tool_fail(command, "entry \"%s\" has no file name to write into %s", entry.c_str(), dest.c_str());
    dest += "/" + base;
  }
  if (!pak_extract_entry(path.c_str(), entry.c_str(), dest.c_str(), &error))
    return tool_fail(command, "Error extracting %s from PAK file %s: %s", entry.c_str(), path.c_str(),
                     error.c_str());
  return TOOL_OK;
}
