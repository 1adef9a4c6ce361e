// SPDX-License-Identifier: GPL-3.0-or-later
// PAK archives in memory: the directory listing and the lookup and read of
// every listed entry (and of a name taken from the input).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pak/pak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<pak_entry_t> entries;
  std::string error;
  if (!pak_read_directory_mem(data, size, entries, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (size_t i = 1; i < entries.size(); ++i)
    if (pak_compare_entries(entries[i - 1], entries[i]) > 0) __builtin_trap();
  std::vector<uint8_t> out;
  const size_t limit = entries.size() < 64 ? entries.size() : 64;
  for (size_t i = 0; i < limit; ++i) {
    const pak_entry_t& e = entries[i];
    if (!memchr(e.name, 0, sizeof e.name)) __builtin_trap();
    const bool read = pak_read_entry_mem(data, size, e.name, out, &error);
    // Of records with one name the first stored is read, whose data may differ.
    bool namesake = false;
    for (size_t j = 0; j < entries.size() && !namesake; ++j)
      namesake = j != i && std::strcmp(entries[j].name, e.name) == 0;
    if (namesake) continue;
    // The listing tells beforehand which entries come out, and whole.
    if (read != pak_entry_fault(e, size).empty()) __builtin_trap();
    if (read && out.size() != size_t(e.length)) __builtin_trap();
  }
  const std::string name(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
  pak_read_entry_mem(data, size, name.c_str(), out);
  return 0;
}
