#pragma once
// Readers and writers explain a failure in one line with the offending value.
#include <cstdarg>
#include <cstdio>
#include <string>

// Sets *error (when given) from a printf format; always returns false so a
// check can `return fail(error, ...)`.
inline bool fail(std::string* error, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline bool fail(std::string* error, const char* fmt, ...) {
  if (error) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    *error = text;
  }
  return false;
}
