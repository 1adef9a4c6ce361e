// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvane/recent_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <utility>

#include "io/file_io.h"

namespace {
size_t entry_length(const char* entry) { return strnlen(entry, RECENT_ENTRY_SIZE); }
bool in_table(int i) { return i >= 0 && i < RECENT_ENTRIES; }
}  // namespace

// Only the second character picks the slot, so "[m] " and "[mc]" both give slot 0; for
// "[mc]/a/b.mdx" the path is "/a/b.mdx" and character is true.
recent_model_t recent_model_of(const std::string& entry) {
  recent_model_t m;
  m.slot = entry.size() > 1 && entry[1] == 'm' ? 0 : 1;
  m.path = entry.size() > 4 ? entry.substr(4) : std::string();
  m.character = entry.compare(0, 4, RECENT_CHARACTER_PREFIX) == 0;
  return m;
}

std::string RecentFiles::entry(int i) const {
  if (!in_table(i)) return std::string();
  return std::string(entries_[i], entry_length(entries_[i]));
}

// Zeroed first so nothing of the old entry shows past the new text; text of 256 characters or more
// fills the field with no zero byte, which entry still reads through strnlen.
void RecentFiles::setEntry(int i, const std::string& text) {
  if (!in_table(i)) return;
  std::fill(std::begin(entries_[i]), std::end(entries_[i]), '\0');
  std::memcpy(entries_[i], text.data(), std::min(text.size(), size_t(RECENT_ENTRY_SIZE)));
}

void RecentFiles::clear() {
  for (auto& e : entries_) std::fill(std::begin(e), std::end(e), '\0');
}

void RecentFiles::rememberModel(const std::string& entry) { remember(MODEL_TOP, entry); }
void RecentFiles::rememberPak(const std::string& path) { remember(PAK_TOP, path); }

void RecentFiles::exchangeWithTop(int i) {
  if (!in_table(i)) return;
  const int top = i < PAK_TOP ? MODEL_TOP : PAK_TOP;
  std::swap(entries_[i], entries_[top]);
}

void RecentFiles::remove(int i) {
  if (!in_table(i)) return;
  // The end of i's own list bounds the shift: for i = 1, entries 2 and 3 move up into 1 and 2 and
  // entry 3 is cleared.
  const int end = (i < PAK_TOP ? MODEL_TOP : PAK_TOP) + LIST_SIZE;
  for (; i + 1 < end; ++i) std::memcpy(entries_[i], entries_[i + 1], RECENT_ENTRY_SIZE);
  std::fill(std::begin(entries_[end - 1]), std::end(entries_[end - 1]), '\0');
}

void RecentFiles::remember(int top, const std::string& text) {
  const size_t len = text.size();
  // A cut path would reopen some other file.
  if (len == 0 || len >= RECENT_ENTRY_SIZE) return;
  for (int i = top; i < top + LIST_SIZE; ++i) {
    // Matching ignores letter case and keeps the stored spelling: remembering "c" over [A, B, C,
    // D] gives [C, B, A, D].
    if (entry_length(entries_[i]) == len && strncasecmp(entries_[i], text.c_str(), len) == 0) {
      // An exchange with the top, not a move to the front.
      exchangeWithTop(i);
      return;
    }
  }
  // A new entry pushes the others down and drops the last: remembering E over [A, B, C, D] gives
  // [E, A, B, C]; len + 1 copies the zero byte, which the length check left room for.
  for (int i = top + LIST_SIZE - 1; i > top; --i) std::memcpy(entries_[i], entries_[i - 1], RECENT_ENTRY_SIZE);
  std::memcpy(entries_[top], text.c_str(), len + 1);
}

// True when the file a recent entry names is gone: neither the path nor,
// for an archive's entry ("pak0.pak/models/a.mdx"), any leading part of it
// is a file.
bool recent_file_gone(const std::string& path) {
  std::error_code ec;
  // Walks up from the full path: the first regular file met means present, the first folder met
  // means gone, and a failed check counts as neither.
  for (std::filesystem::path p(path); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
    if (std::filesystem::is_regular_file(p, ec)) return false;
    if (std::filesystem::is_directory(p, ec)) return true;
  }
  return true;
}

bool RecentFiles::read(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t bytes[sizeof entries_];
  // At most the table's size is read; entries past what a shorter file covers keep their earlier
  // content.
  const size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  readBytes(bytes, got);
  return true;
}

void RecentFiles::readBytes(const uint8_t* data, size_t size) {
  std::memcpy(entries_, data, std::min(size, sizeof entries_));
}

bool RecentFiles::write(const std::string& path) const {
  return file_write_atomic(path.c_str(), entries_, sizeof entries_);
}
