// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered choices beside the settings file.
#include "orvane/preferences.h"

#include "io/file_io.h"

namespace {
// The store is a handful of lines; a larger file is not one of ours.
constexpr size_t MAX_FILE_SIZE = 64 * 1024;

// Both line-break characters are refused, since write ends each entry with '\n' and readBytes
// splits lines on it.
bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }
}  // namespace

std::string Preferences::get(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::string() : it->second;
}

// File lines reach the store through here too, so it never holds a pair that write could not turn
// back into the same line; a refused pair leaves the name's old value in place.
void Preferences::set(const std::string& name, const std::string& value) {
  if (name.empty() || has_line_break(name) || name.find('=') != std::string::npos || has_line_break(value))
    return;
  values_[name] = value;
}

// Only "1" and "0", as setBool writes them, count; an unset name or any other text gives fallback.
bool Preferences::getBool(const std::string& name, bool fallback) const {
  const std::string v = get(name);
  if (v == "1") return true;
  if (v == "0") return false;
  return fallback;
}

void Preferences::setBool(const std::string& name, bool value) { set(name, value ? "1" : "0"); }

bool Preferences::read(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!file_read_all(path.c_str(), bytes, nullptr, MAX_FILE_SIZE)) return false;
  readBytes(bytes.data(), bytes.size());
  return true;
}

void Preferences::readBytes(const uint8_t* data, size_t size) {
  // A null pointer is read as no text, whatever size says.
  const std::string text(reinterpret_cast<const char*>(data), data ? size : 0);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const size_t eq = line.find('=');
    // The name ends at the first '=', so "a=b=c" stores "b=c" under "a"; lines without '=' or
    // starting with one are skipped, and a repeated name keeps its last value.
    if (eq != std::string::npos && eq > 0) set(line.substr(0, eq), line.substr(eq + 1));
    at = end + 1;
  }
}

bool Preferences::write(const std::string& path) const {
  std::string text;
  // Lines come out in the map's name order.
  for (const auto& [name, value] : values_) text += name + "=" + value + "\n";
  return file_write_atomic(path.c_str(), text.data(), text.size());
}
