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

std::string printable_bytes(const char* bytes, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string system_error_text(const char* action, const std::string& path, int err) {
  return std::string(action) + " " + path + ": " + std::strerror(err);
}
