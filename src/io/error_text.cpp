// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/error_text.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

bool set_error(std::string* error, const char* format, ...) {
  if (!error) return false;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  *error = text;
  return false;
}

bool set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

namespace {
bool plain_byte(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '\\'; }

// Whether any of the 8 bytes in v is not plain: below 0x20, 0x7F or above,
// or the backslash. Exact, with no false alarms, so a whole name is checked
// a word at a time.
bool word_has_escape(uint64_t v) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  // Nonzero exactly when some byte of x is below n (n <= 0x80).
  auto below = [](uint64_t x, uint64_t n) { return (x - ones * n) & ~x & highs; };
  return (v & highs) || below(v, 0x20) || below(v ^ (ones * 0x7F), 1) || below(v ^ (ones * '\\'), 1);
}

// The end of the run of plain bytes that starts at from.
size_t plain_run_end(const char* bytes, size_t from, size_t count) {
  size_t i = from;
  for (uint64_t v; i + 8 <= count; i += 8) {
    std::memcpy(&v, bytes + i, 8);
    if (word_has_escape(v)) break;
  }
  while (i < count && plain_byte(static_cast<unsigned char>(bytes[i]))) ++i;
  return i;
}
}  // namespace

void append_printable_bytes(std::string& out, const char* bytes, size_t count) {
  static const char hex[] = "0123456789ABCDEF";
  size_t i = 0;
  while (i < count) {
    // Runs of plain bytes, most names whole, go in with one copy.
    const size_t run = plain_run_end(bytes, i, count);
    out.append(bytes + i, run - i);
    if (run == count) break;
    const unsigned char c = static_cast<unsigned char>(bytes[run]);
    const char escaped[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    out.append(escaped, sizeof escaped);
    i = run + 1;
  }
}

std::string printable_bytes(const char* bytes, size_t count) {
  std::string out;
  append_printable_bytes(out, bytes, count);
  return out;
}

std::string system_error_text(const char* action, const std::string& path, int err) {
  return std::string(action) + " " + path + ": " + std::strerror(err);
}

std::string path_error_text(const std::string& path, const std::string& reason) { return path + ": " + reason; }
