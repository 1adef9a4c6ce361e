// The checked reader every format stands on: a read either fits wholly in
// what is left, or fails and moves nothing.
#include <gtest/gtest.h>

#include <functional>

#include "io/byte_reader.h"

// Each case gets a fresh reader, seeked to `start`, and checks two things: whether `op` succeeds
// and where the position ends. Every failing case expects the position unchanged. For example, the
// u32 from 5 needs bytes 5 to 8 of an 8-byte span, so it fails and stays at 5.
TEST(ByteReader, ReadsAtTheEdgesOfTheSpan) {
  // The last four bytes read little-endian as 0x12345678, which the u32 case starting at 4 checks.
  const uint8_t bytes[8] = {1, 2, 3, 4, 0x78, 0x56, 0x34, 0x12};
  const struct {
    const char* name;
    size_t start;
    // `op` returns true only if the read succeeded and its value checks out. In the failing u32
    // case it returns true if the read succeeded or if `v` was overwritten, so ok false requires
    // neither.
    std::function<bool(ByteReader&)> op;
    bool ok;
    size_t pos_after;
  } cases[] = {
      {"4-byte read ending exactly at the end", 4,
       [](ByteReader& r) { uint32_t v = 0; return r.u32(v) && v == 0x12345678; }, true, 8},
      // A failed read leaves its output as it was.
      {"4-byte read one byte past the end", 5,
       [](ByteReader& r) { uint32_t v = 7; return r.u32(v) || v != 7; }, false, 5},
      {"4-byte read starting 3 bytes before the end", 8 - 3,
       [](ByteReader& r) { int32_t v = 0; return r.i32(v); }, false, 5},
      {"2-byte read at the end", 8, [](ByteReader& r) { uint16_t v = 0; return r.u16(v); }, false, 8},
      {"byte read of the last byte", 7,
       [](ByteReader& r) { uint8_t v = 0; return r.u8(v) && v == 0x12; }, true, 8},
      {"negative seek", 3, [](ByteReader& r) { return r.seekSigned(-1); }, false, 3},
      {"seek to the end", 0, [](ByteReader& r) { return r.seekSigned(8); }, true, 8},
      {"seek one past the end", 2, [](ByteReader& r) { return r.seek(9); }, false, 2},
      {"view of all that is left", 6, [](ByteReader& r) { return r.view(2) == r.data() + 6; }, true, 8},
      {"view one past the end", 6, [](ByteReader& r) { return r.view(3) != nullptr; }, false, 6},
      {"skip to the end", 1, [](ByteReader& r) { return r.skip(7); }, true, 8},
      {"skip one past the end", 1, [](ByteReader& r) { return r.skip(8); }, false, 1},
      {"huge count", 1,
       [](ByteReader& r) { return r.view(SIZE_MAX) != nullptr || r.skip(SIZE_MAX); }, false, 1},
      {"empty read at the end", 8, [](ByteReader& r) { return r.bytes(nullptr, 0); }, true, 8},
  };
  for (const auto& c : cases) {
    ByteReader r(bytes, sizeof bytes);
    // Seeking to `start` must succeed for every case, including 8, the very end.
    ASSERT_TRUE(r.seek(c.start)) << c.name;
    EXPECT_EQ(c.op(r), c.ok) << c.name;
    EXPECT_EQ(r.pos(), c.pos_after) << c.name;
  }
}
