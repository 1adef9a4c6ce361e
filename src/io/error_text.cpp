#include "io/error_text.h"

#include <cstdarg>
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
}  // namespace

void append_printable_bytes(std::string& out, const char* bytes, size_t count) {
  static const char hex[] = "0123456789ABCDEF";
  size_t i = 0;
  while (i < count) {
    // Runs of plain bytes, most names whole, go in with one copy.
    size_t run = i;
    while (run < count && plain_byte(static_cast<unsigned char>(bytes[run]))) ++run;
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
