// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/usage_words.h"

std::vector<std::string> usage_words(const std::string& usage) {
  // Begins with one empty word for the first characters to fill.
  std::vector<std::string> words(1);
  int depth = 0;
  bool quoted = false;
  for (char c : usage) {
    // Only a space outside brackets and quotes splits. Runs of spaces make no empty words, and the
    // final pop drops a trailing one.
    if (c == ' ' && depth == 0 && !quoted) {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '[' || c == '(')) ++depth;
    // A closer without an opener is kept as text but cannot push depth below zero.
    if (!quoted && (c == ']' || c == ')') && depth > 0) --depth;
    words.back() += c;
  }
  if (words.back().empty()) words.pop_back();
  return words;
}
