// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The binary glTF container: a 12-byte header, the JSON chunk and the
// buffer's chunk, each padded to a multiple of 4 bytes.
#include <cstdint>
#include <string>
#include <vector>

// The container's bytes in pieces: its header, the JSON chunk and the
// buffer chunk's header first, then the buffer's own pieces as they are
// (together a multiple of 4 bytes long). False when the container would
// pass the 4 GiB its sizes can count.
bool glb_encode(const std::string& json, std::vector<std::vector<uint8_t>>&& buffer,
                std::vector<std::vector<uint8_t>>& out);
