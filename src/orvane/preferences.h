// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small choices remembered between runs that the 2,048-byte settings file has
// no room for (it keeps its layout for the files that already exist): the
// folder last used for each kind of file, checkable menu items. They live
// beside it as "name=value" lines.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Preferences {
public:
  // "" when the name was never set.
  std::string get(const std::string& name) const;
  // A name or value that holds a line break or '=' (in the name) is not kept:
  // it could not be read back as it was.
  void set(const std::string& name, const std::string& value);
  bool getBool(const std::string& name, bool fallback) const;
  void setBool(const std::string& name, bool value);
  bool empty() const { return values_.empty(); }

  // False (and the store as it was) when the file is missing, unreadable or
  // too large to be ours; lines that are not "name=value" are skipped.
  bool read(const std::string& path);
  void readBytes(const uint8_t* data, size_t size);
  // The whole store, through a temporary file.
  bool write(const std::string& path) const;

private:
  std::map<std::string, std::string> values_;
};
