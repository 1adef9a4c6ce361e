// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte layout of MD2 files, in one place; the in-memory records are in md2.h.
#include <cstddef>
#include <cstdint>

namespace md2_layout {
constexpr uint32_t IDENT = 0x32504449;  // "IDP2"
constexpr int32_t VERSION = 8;
constexpr size_t HEADER_SIZE = 68;
// Header field offsets.
constexpr size_t IDENT_OFS = 0, VERSION_OFS = 4, SKIN_WIDTH = 8, SKIN_HEIGHT = 12, FRAME_SIZE = 16,
                 NUM_SKINS = 20, NUM_VERTS = 24, NUM_ST = 28, NUM_TRIS = 32, NUM_GLCMDS = 36,
                 NUM_FRAMES = 40, OFS_SKINS = 44, OFS_ST = 48, OFS_TRIS = 52, OFS_FRAMES = 56,
                 OFS_GLCMDS = 60, OFS_END = 64;
constexpr size_t SKIN_NAME_SIZE = 64;
constexpr size_t ST_SIZE = 4;         // int16 s, t
constexpr size_t TRIANGLE_SIZE = 12;  // int16 vertex[3], int16 st[3]
}  // namespace md2_layout
