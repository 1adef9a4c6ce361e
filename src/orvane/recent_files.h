// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recent-file lists: entries 0..3 models ("[m] " and the path, or "[mc]"
// and the path of a character's model: the second character still names
// slot 0 and the path still starts at the fifth), 4..7 PAK archives. Each
// entry is text ended by a zero byte (or by the end of its field); the whole
// table, byte for byte, is the settings file.
#include <cstddef>
#include <cstdint>
#include <string>

// True when the file a recent entry names is gone: neither the path nor,
// for an archive's entry ("pak0.pak/models/a.mdx"), any leading part of it
// is a file.
bool recent_file_gone(const std::string& path);

enum { RECENT_ENTRIES = 8, RECENT_ENTRY_SIZE = 256 };
constexpr const char* RECENT_MODEL_PREFIX = "[m] ";
constexpr const char* RECENT_CHARACTER_PREFIX = "[mc]";

// A model list entry taken apart, as choosing it from the menu opens it.
struct recent_model_t {
  std::string path;        // from the fifth character on ("" when shorter)
  int slot = 0;            // 0 when the second character is 'm', else 1
  bool character = false;  // "[mc]": assembled again from its folder or archive
};
recent_model_t recent_model_of(const std::string& entry);

class RecentFiles {
public:
  // The first entry of each list, and the length of both.
  enum { MODEL_TOP = 0, PAK_TOP = 4, LIST_SIZE = 4 };

  // Entry i (0..7) as text; "" when empty or out of range.
  std::string entry(int i) const;
  // Puts text into entry i as it stands (cut to its field).
  void setEntry(int i, const std::string& text);
  void clear();

  // Brings entry to the top of the model list (an entry already there, in
  // any letter case, swaps places with the top). Entries that do not fit a
  // field are not remembered.
  void rememberModel(const std::string& entry);
  // The same for archive paths over entries 4..7.
  void rememberPak(const std::string& path);
  // Swaps entry i with the top of its list.
  void exchangeWithTop(int i);
  // Drops entry i; the entries below it in its list move up.
  void remove(int i);

  // A short file fills only what it covers; the content is taken as it is.
  // False when the file cannot be opened (the lists stay).
  bool read(const std::string& path);
  // The same over the file's bytes.
  void readBytes(const uint8_t* data, size_t size);
  // The whole table, through a temporary file.
  bool write(const std::string& path) const;

private:
  void remember(int top, const std::string& text);
  char entries_[RECENT_ENTRIES][RECENT_ENTRY_SIZE] = {};
};
