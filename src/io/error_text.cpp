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

std::string system_error_text(const char* action, const std::string& path, int err) {
  return std::string(action) + " " + path + ": " + std::strerror(err);
}
