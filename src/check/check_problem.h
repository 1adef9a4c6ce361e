// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thing a check found: a code that names its kind, how bad it is, what
// it is in words and where in the file it is ("triangle 12", "frame 3 run4").
#include <cstddef>
#include <string>
#include <vector>

enum class check_severity { error, warning, info };

struct check_problem_t {
  std::string code;
  check_severity severity;
  std::string message;
  std::string place;  // "" for the file as a whole
};

using check_problems_t = std::vector<check_problem_t>;

// "error", "warning", "info".
const char* check_severity_name(check_severity severity);

void check_add(check_problems_t& out, const char* code, check_severity severity, std::string place,
               std::string message);

struct check_counts_t {
  int errors = 0, warnings = 0, infos = 0;
};
check_counts_t check_count(const check_problems_t& problems);

// Keeps at most `limit` problems of each code from out[from] on and puts
// one in place of the rest of a code: "and N more like this", at the place
// of the first left out, so a model with thousands of the same fault reads
// in a screenful.
void check_cap(check_problems_t& out, size_t from, size_t limit);
