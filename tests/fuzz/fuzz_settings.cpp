// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the recent lists read back from any bytes, each model
// entry taken apart as the menu opens it, and the lists' own rules applied
// to what was read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "orvane/recent_files.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

bool same_text(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecentFiles recent;
  recent.readBytes(data, size);
  std::string entries[RECENT_ENTRIES];
  for (int i = 0; i < RECENT_ENTRIES; ++i) {
    entries[i] = recent.entry(i);
    // The file's field up to its first zero byte, or what the file has of it.
    const size_t at = size_t(i) * RECENT_ENTRY_SIZE;
    const size_t have = size > at ? std::min(size - at, size_t(RECENT_ENTRY_SIZE)) : 0;
    const char* field = reinterpret_cast<const char*>(data) + (have ? at : 0);
    check(entries[i] == std::string(field, have ? strnlen(field, have) : 0));
    if (i < RecentFiles::PAK_TOP) {
      const recent_model_t m = recent_model_of(entries[i]);
      check(m.slot == 0 || m.slot == 1);
      check(entries[i].size() <= 4 ? m.path.empty() : m.path == entries[i].substr(4));
    }
  }
  check(recent.entry(-1).empty() && recent.entry(RECENT_ENTRIES).empty());

  // Remembering what was read again: each entry that fits comes to the top
  // of its list, and the other list stays as it was.
  for (int i = 0; i < RECENT_ENTRIES; ++i) {
    const bool model = i < RecentFiles::PAK_TOP;
    const int top = model ? RecentFiles::MODEL_TOP : RecentFiles::PAK_TOP;
    const int other = model ? RecentFiles::PAK_TOP : RecentFiles::MODEL_TOP;
    std::string before[RecentFiles::LIST_SIZE];
    for (int k = 0; k < RecentFiles::LIST_SIZE; ++k) before[k] = recent.entry(other + k);
    model ? recent.rememberModel(entries[i]) : recent.rememberPak(entries[i]);
    if (!entries[i].empty() && entries[i].size() < RECENT_ENTRY_SIZE) check(same_text(recent.entry(top), entries[i]));
    for (int k = 0; k < RecentFiles::LIST_SIZE; ++k) check(recent.entry(other + k) == before[k]);
    recent.exchangeWithTop(RECENT_ENTRIES - 1 - i);
  }
  return 0;
}
