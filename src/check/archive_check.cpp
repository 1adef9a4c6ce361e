// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/archive_check.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace {
using S = check_severity;

// The byte goes to tolower as unsigned char, so bytes above 127 are never passed as negative
// values.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Problems this call adds start at index from; only those are capped at 50 per code at the end,
// earlier ones in out stay as they are.
void check_archive_entries(const std::vector<pak_entry_t>& entries, uint64_t archive_size, check_problems_t& out) {
  const size_t from = out.size();
  std::unordered_map<std::string, size_t> byName, byLower;
  for (size_t i = 0; i < entries.size(); ++i) {
    const pak_entry_t& e = entries[i];
    const std::string place = "entry \"" + std::string(e.name) + "\"";
    const std::string fault = pak_entry_fault(e, archive_size);
    if (!fault.empty()) check_add(out, "ENTRY_OUTSIDE_FILE", S::error, place, fault);
    const std::string name_warning = pak_name_warning(e);
    if (!name_warning.empty()) check_add(out, "NAME_FILLS_56_BYTES", S::warning, place, name_warning);
    // byName keeps the first index of each exact name. A repeated name is reported and skipped, so
    // it is never reported again as a case clash.
    if (!byName.emplace(e.name, i).second) {
      check_add(out, "DUPLICATE_ENTRY", S::warning, place,
                "the name is given twice: only the first entry of it comes out by name");
      continue;
    }
    // byLower keeps the first entry of each lowered name. Example: "models/a.mdx" then
    // "Models/A.mdx": the second lowers to the first's key and its warning names "models/a.mdx".
    const auto [at, fresh] = byLower.emplace(lower(e.name), i);
    if (!fresh)
      check_add(out, "NAMES_DIFFER_IN_CASE", S::warning, place,
                "differs only in letter case from \"" + std::string(entries[at->second].name) +
                    "\": unpacked where case is not told apart, one overwrites the other");
  }
  check_cap(out, from, 50);
}
