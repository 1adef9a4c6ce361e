// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PAK archive as stored: a 12-byte header ("PACK", then the directory's
// offset and length in bytes) and a directory of 64-byte records, each a
// zero-padded 56-byte name followed by the entry's offset and length. All
// numbers are little-endian 32-bit signed integers.
#include <cstddef>
#include <cstdint>

namespace pak_layout {
constexpr uint8_t MAGIC[4] = {'P', 'A', 'C', 'K'};
constexpr size_t HEADER_SIZE = 12;  // magic, directory offset, directory length
constexpr size_t RECORD_SIZE = 64;  // name, entry offset, entry length
constexpr size_t NAME_SIZE = 56;
}  // namespace pak_layout
