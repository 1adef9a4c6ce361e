// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is wrong with an archive's directory: names given twice, names that
// differ only in letter case (one file on Windows, where the game's tools
// unpack), entries whose data lies outside the file, names filling all 56
// bytes. The models in it are checked apart, under their own names.
#include <cstdint>
#include <vector>

#include "check/check_problem.h"
#include "pak/pak.h"

void check_archive_entries(const std::vector<pak_entry_t>& entries, uint64_t archive_size, check_problems_t& out);
