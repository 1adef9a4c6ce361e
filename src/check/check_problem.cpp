// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/check_problem.h"

#include <cstddef>
#include <map>
#include <utility>

const char* check_severity_name(check_severity severity) {
  switch (severity) {
    case check_severity::error: return "error";
    case check_severity::warning: return "warning";
    // The info case breaks out to the return below, so any value not named in the switch also
    // reads "info".
    case check_severity::info: break;
  }
  return "info";
}

void check_add(check_problems_t& out, const char* code, check_severity severity, std::string place,
               std::string message) {
  // place comes before message among the arguments, but after it in the struct.
  out.push_back(check_problem_t{code, severity, std::move(message), std::move(place)});
}

check_counts_t check_count(const check_problems_t& problems) {
  check_counts_t counts;
  for (const check_problem_t& p : problems) {
    // Whatever is neither an error nor a warning counts as info.
    if (p.severity == check_severity::error) ++counts.errors;
    else if (p.severity == check_severity::warning) ++counts.warnings;
    else ++counts.infos;
  }
  return counts;
}

void check_cap(check_problems_t& out, size_t from, size_t limit) {
  std::map<std::string, size_t> seen;
  std::map<std::string, size_t> summary;  // where the code's "more" line sits
  // Problems before from are copied over untouched.
  check_problems_t kept(out.begin(), out.begin() + std::ptrdiff_t(from));
  for (size_t i = from; i < out.size(); ++i) {
    check_problem_t& p = out[i];
    const size_t n = ++seen[p.code];
    // Of each code, the first limit problems are kept in order. The next one becomes an
    // empty-message stub with its code, severity and place, and its index is remembered. The rest
    // are dropped.
    if (n <= limit) {
      kept.push_back(std::move(p));
    } else if (n == limit + 1) {
      summary[p.code] = kept.size();
      kept.push_back(check_problem_t{p.code, p.severity, "", p.place});
    }
  }
  // The stub's message is filled only once the code's total is known. Example: limit 50 and 120 of
  // one code: 50 are kept, and the 51st reads "and 70 more like this".
  for (const auto& [code, at] : summary) {
    const size_t more = seen[code] - limit;
    kept[at].message = "and " + std::to_string(more) + " more like this";
  }
  out = std::move(kept);
}
