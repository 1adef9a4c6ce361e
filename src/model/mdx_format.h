// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte layout of MDX files, in one place; the in-memory records are in mdx.h.
#include <cstddef>
#include <cstdint>

namespace mdx_layout {
constexpr uint32_t IDENT = 0x58504449;  // "IDPX"
constexpr size_t HEADER_SIZE = 92;
// Header field offsets.
constexpr size_t IDENT_OFS = 0, VERSION = 4, SKIN_WIDTH = 8, SKIN_HEIGHT = 12, FRAME_SIZE = 16,
                 NUM_SKINS = 20, NUM_VERTS = 24, NUM_TRIS = 28, NUM_GLCMDS = 32, NUM_FRAMES = 36,
                 OFS_SKINS = 52, OFS_TRIS = 56, OFS_FRAMES = 60, OFS_GLCMDS = 64;
constexpr size_t NUM_SFX_DEFINES = 40, NUM_SFX_ENTRIES = 44, NUM_SUB_OBJECTS = 48;
constexpr size_t OFS_VERTEX_INFO = 68, OFS_SFX_DEFINES = 72, OFS_SFX_ENTRIES = 76,
                 OFS_BBOX_FRAMES = 80, OFS_DUMMY_END = 84, OFS_END = 88;
constexpr size_t SKIN_NAME_SIZE = 64;
constexpr size_t TRIANGLE_SIZE = 12;
constexpr size_t FRAME_HEADER_SIZE = 40;  // scale[3], translate[3], name[16]
constexpr size_t FRAME_NAME_OFS = 24, FRAME_NAME_SIZE = 16;
constexpr size_t VERTEX_SIZE = 4;         // x, y, z, normal index
constexpr size_t MAX_FRAME_SIZE = 8320;   // 40 + 4 x 2070 vertices
// HD frames: after the 4-byte records, a signed refinement byte per
// coordinate; the 16-bit coordinate is (byte << 8) + refinement.
constexpr size_t HD_VERTEX_SIZE = 7;
constexpr size_t HD_MAX_VERTS = 4096;
constexpr size_t HD_MAX_FRAME_SIZE = FRAME_HEADER_SIZE + HD_VERTEX_SIZE * HD_MAX_VERTS;
constexpr size_t BOX_SIZE = 24;           // min x, y, z, max x, y, z as float32
constexpr int NUM_NORMALS = 162;
constexpr int NORMAL_UP = 5;  // (0, 0, 1)
}  // namespace mdx_layout
