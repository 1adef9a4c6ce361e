// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool check: what is wrong with models, skins and archives, one line
// a problem ("PATH:PLACE: severity: message [code]") or one JSON document for
// the run, shaped as the Khronos glTF validator's report (a count of each
// severity and every message with its code, severity and place). Exit 1 when
// any problem is an error.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/check_inputs.h"
#include "tool/tool_args.h"

namespace {
const char* const COMMAND = "check";

bool parse(int argc, char** argv, tool_args_t& args, int& status) {
  return tool_parse_args(COMMAND, argc, argv,
                         {{.name = "--json", .takes_value = false,
                           .about = "prints one JSON document for the run: a count of each severity and every "
                                    "problem with its code, severity (0 error, 1 warning, 2 info, as the glTF "
                                    "validator numbers them), message, file and place"}},
                         1, SIZE_MAX, args, status);
}

// Names from files are raw bytes; as in info's JSON, bytes from 0x80 up are
// taken as Latin-1, so every name gives valid UTF-8 and keeps every byte.
std::string utf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xc0 | (c >> 6));
      out += char(0x80 | (c & 0x3f));
    }
  }
  return out;
}

int severity_number(check_severity s) {
  return s == check_severity::error ? 0 : s == check_severity::warning ? 1 : 2;
}

void print_json(const std::vector<std::string>& inputs, const std::vector<check_file_t>& files) {
  nlohmann::json messages = nlohmann::json::array();
  check_counts_t counts;
  for (const check_file_t& f : files) {
    const check_counts_t c = check_count(f.problems);
    counts.errors += c.errors, counts.warnings += c.warnings, counts.infos += c.infos;
    for (const check_problem_t& p : f.problems)
      messages.push_back({{"code", p.code},
                          {"message", utf8(p.message)},
                          {"severity", severity_number(p.severity)},
                          {"file", utf8(f.path)},
                          {"place", utf8(p.place)}});
  }
  nlohmann::json names = nlohmann::json::array();
  for (const std::string& i : inputs) names.push_back(utf8(i));
  const nlohmann::json report = {
      {"validator", "orvane-tool check"},
      {"inputs", names},
      {"filesChecked", files.size()},
      {"issues",
       {{"numErrors", counts.errors},
        {"numWarnings", counts.warnings},
        {"numInfos", counts.infos},
        {"messages", messages}}}};
  std::printf("%s\n", report.dump(2).c_str());
}

void print_text(const std::vector<check_file_t>& files) {
  for (const check_file_t& f : files)
    for (const check_problem_t& p : f.problems) {
      std::string line = tool_printable_path(f.path);
      if (!p.place.empty()) line += ":" + tool_printable(p.place.c_str(), p.place.size());
      line += std::string(": ") + check_severity_name(p.severity) + ": " +
              tool_printable(p.message.c_str(), p.message.size()) + " [" + p.code + "]";
      std::printf("%s\n", line.c_str());
    }
}
}  // namespace

int tool_check_check(int argc, char** argv) {
  tool_args_t args;
  int status = TOOL_OK;
  return parse(argc, argv, args, status) ? int(TOOL_GO_ON) : status;
}

int tool_check(int argc, char** argv) {
  tool_args_t args;
  int status = TOOL_OK;
  if (!parse(argc, argv, args, status)) return status;
  Checker checker;
  std::vector<check_file_t> files;
  for (const std::string& path : args.positional) checker.checkPath(path, files);
  if (args.has("--json"))
    print_json(args.positional, files);
  else
    print_text(files);
  bool errors = false;
  for (const check_file_t& f : files) errors = errors || check_count(f.problems).errors > 0;
  const int written = tool_finish_output(COMMAND);
  return written != TOOL_OK ? written : errors ? int(TOOL_FAILED) : int(TOOL_OK);
}
