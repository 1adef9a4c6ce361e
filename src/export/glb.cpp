// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/glb.h"

#include "io/byte_reader.h"

namespace {

constexpr uint32_t GLB_MAGIC = 0x46546C67;  // "glTF"
constexpr uint32_t GLB_VERSION = 2;
constexpr uint32_t CHUNK_JSON = 0x4E4F534A;  // "JSON"
constexpr uint32_t CHUNK_BIN = 0x004E4942;   // "BIN\0"

}  // namespace

bool glb_encode(const std::string& json, std::vector<std::vector<uint8_t>>&& buffer,
                std::vector<std::vector<uint8_t>>& out) {
  out.clear();
  uint64_t binSize = 0;
  for (const std::vector<uint8_t>& piece : buffer) binSize += piece.size();
  // The JSON is rounded up to 4 bytes, so 10 bytes count as 12.
  const uint64_t jsonSize = (json.size() + 3) / 4 * 4;
  // The total is 12 bytes of header, 8 of JSON chunk header, the padded JSON, and, only when there
  // is a buffer, 8 of chunk header plus the buffer.
  const uint64_t total = 12 + 8 + jsonSize + (binSize ? 8 + binSize : 0);
  if (total > UINT32_MAX || binSize % 4) return false;
  std::vector<uint8_t> head;
  // 28 bytes cover the header and both chunk headers.
  head.reserve(size_t(jsonSize) + 28);
  put_u32(head, GLB_MAGIC);
  put_u32(head, GLB_VERSION);
  put_u32(head, uint32_t(total));
  put_u32(head, uint32_t(jsonSize));
  put_u32(head, CHUNK_JSON);
  head.insert(head.end(), json.begin(), json.end());
  // The JSON chunk is padded with spaces.
  head.resize(size_t(20 + jsonSize), ' ');
  if (binSize) {
    put_u32(head, uint32_t(binSize));
    put_u32(head, CHUNK_BIN);
  }
  out.push_back(std::move(head));
  // The buffer's pieces are moved in after the head without copying, so they follow the BIN chunk
  // header directly.
  for (std::vector<uint8_t>& piece : buffer) out.push_back(std::move(piece));
  return true;
}
