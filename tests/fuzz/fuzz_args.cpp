// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines: the input's NUL-separated parts (newline-separated when it
// has no NUL) are the arguments, read as the viewer's start-up line and as
// orvane-tool's. A line that names no tool command is read as each command's
// own, so every option table is reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvane/startup.h"
#include "tool/render_options.h"
#include "tool/tool.h"
#include "tool/tool_args.h"

namespace {
// A failed property aborts, which the fuzzer records as a crash. Unlike assert, the check stays
// active when NDEBUG is set.
void check(bool ok) {
  if (!ok) std::abort();
}

// Where char is signed, bytes above 0x7f come out negative and fail the lower bound.
bool printable_ascii(const std::string& s) {
  for (char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

void check_startup(int argc, char** argv) {
  const int option = startup_option(argc, argv);
  check(option == -1 || option == 0 || option == 2);
  const std::vector<std::string> files = startup_files(argc, argv, "/home/u");
  // Files come only from arguments after argv[0], so there are fewer of them than argc. Given
  // "/home/u" as the base, each must come back absolute.
  check(int(files.size()) < argc || argc == 0);
  for (const std::string& f : files) check(!f.empty() && f[0] == '/');
  const std::vector<startup_file_t> plan = startup_plan(files);
  check(plan.size() == files.size());
  int mains = 0;
  for (const startup_file_t& f : plan) mains += f.role == STARTUP_MAIN_MODEL;
  // At most one file may be planned as the main model.
  check(mains <= 1);
  for (int i = 1; i < argc; ++i) {
    // "kept" shows whether a failed conversion left the output alone; a successful one must give
    // an absolute path with no NUL.
    std::string path = "kept";
    if (startup_path_from_uri(argv[i], path))
      check(!path.empty() && path[0] == '/' && path.find('\0') == std::string::npos);
    else
      check(path == "kept");
  }
}

void check_line_status(int status) {
  check(status == TOOL_GO_ON || status == TOOL_OK || status == TOOL_USAGE);
}

void check_tool(int argc, char** argv) {
  int used = 0;
  if (const tool_command_t* c = tool_match_command(argc, argv, &used)) {
    const char* last_word = std::strrchr(c->name, ' ');
    // A command name may have several words, and argv[used] must be its last. For a name "a b"
    // matched by argv[1] and argv[2], used is 2 and argv[2] is "b".
    check(used >= 1 && used < argc && !std::strcmp(argv[used], last_word ? last_word + 1 : c->name));
    check_line_status(c->check_line(argc - used, argv + used));
  } else if (argc > 1) {
    // When no command matches, the arguments after argv[0] are handed to every command's line
    // checker, so every option table is exercised.
    for (int i = 0; i < tool_command_count; ++i) check_line_status(tool_commands[i].check_line(argc - 1, argv + 1));
  }
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // n starts at -1, so a success that left it unset fails the range check.
    int n = -1;
    if (tool_parse_int(a, n, 0, 100)) check(n >= 0 && n <= 100);
    check(printable_ascii(tool_printable(a, std::strlen(a))));
    const std::string json = tool_json_string(a, std::strlen(a));
    check(json.size() >= 2 && json.front() == '"' && json.back() == '"' && printable_ascii(json));
    std::string name;
    if (tool_sequence_name(a, 1234, &name)) check(name.find("1234") != std::string::npos);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Zero-size input builds an empty string directly rather than one from data.
  const std::string text = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  const char split = text.find('\0') != std::string::npos ? '\0' : '\n';
  std::vector<std::string> parts;
  // Letting start reach text.size() makes a trailing separator, or empty input, yield a final
  // empty part: "a\nb\n" gives "a", "b", "".
  for (size_t start = 0; start <= text.size();) {
    const size_t stop = std::min(text.find(split, start), text.size());
    parts.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  if (parts.size() > 64) return 0;  // a line is a few dozen words
  // argv[0] stands for the program name, and argv ends with a null pointer as main's does. The
  // pointers refer into parts, which must not change afterwards.
  std::vector<char*> argv = {const_cast<char*>("orvane")};
  for (std::string& p : parts) argv.push_back(p.data());
  const int argc = int(argv.size());
  argv.push_back(nullptr);
  check_startup(argc, argv.data());
  check_tool(argc, argv.data());
  return 0;
}
