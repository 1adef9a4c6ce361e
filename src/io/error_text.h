// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers and writers explain a failure in one line with the offending value.
// Every one of them fills its caller's error text through these, so the
// texts read alike and no caller has to check for a missing out-parameter.
#include <cstddef>
#include <string>

// Sets *error (when given) from a printf format; always returns false so a
// check can `return set_error(error, ...)`.
bool set_error(std::string* error, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool set_error(std::string* error, const std::string& text);

// Bytes from a file (names, magic numbers) for one line of text: printable
// ASCII stays, every other byte and the backslash become \xNN, so a message
// never carries control characters and no two byte strings read alike.
std::string printable_bytes(const char* bytes, size_t count);
// The same, appended to out: for listings that build many lines in one
// buffer.
void append_printable_bytes(std::string& out, const char* bytes, size_t count);

// "PATH: reason": how every failure of a named file reaches the user, so
// each one names the file it is about.
std::string path_error_text(const std::string& path, const std::string& reason);

// "cannot read PATH: No such file or directory": what was tried, the path,
// and the system's reason for errno value err.
std::string system_error_text(const char* action, const std::string& path, int err);
