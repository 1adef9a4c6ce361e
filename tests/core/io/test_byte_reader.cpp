// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader's bounds rest on ByteReader, so its edges are pinned here in
// one table: each step starts at a position of an 8-byte span, and a step
// that fails must leave both the position and its output as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "io/byte_reader.h"

namespace {

// Holds what one step reported, so a table row can check success, the bytes produced and whether a
// failed step left its output as it was.
struct outcome {
  bool ok = false;
  std::vector<uint8_t> got;  // what the step produced; empty when it failed
  bool output_kept = true;   // a failed step did not write its output
};
using step = std::function<outcome(ByteReader&)>;

// Fill value for output buffers: a failed read that wrote anything shows up as a byte that differs
// from it.
constexpr uint8_t UNTOUCHED = 0xEE;

step bytes(size_t n) {
  return [n](ByteReader& r) {
    // The buffer starts fully filled, so after a failure comparing it against a fresh filled
    // vector proves no byte was written.
    std::vector<uint8_t> out(n, UNTOUCHED);
    outcome o;
    o.ok = r.bytes(out.data(), n);
    if (o.ok) o.got = out;
    else o.output_kept = out == std::vector<uint8_t>(n, UNTOUCHED);
    return o;
  };
}

step u32() {
  return [](ByteReader& r) {
    // Also the check for a failed read: output_kept stays true only if v still equals this value
    // afterwards.
    const uint32_t sentinel = 0xEEEEEEEEu;
    uint32_t v = sentinel;
    outcome o;
    o.ok = r.u32(v);
    // Turns the value back into bytes, so a row can compare them with the span; a read starting at
    // 4 gives {5, 6, 7, 8}.
    if (o.ok) put_u32(o.got, v);
    else o.output_kept = v == sentinel;
    return o;
  };
}

step view(size_t n) {
  return [n](ByteReader& r) {
    outcome o;
    // A view writes into no buffer, so output_kept keeps its default and a failure shows only as a
    // null pointer.
    const uint8_t* p = r.view(n);
    o.ok = p != nullptr;
    if (p) o.got.assign(p, p + n);
    return o;
  };
}

// For seek and skip only success matters; got stays empty and the row's pos_after checks where the
// position went.
outcome moved(bool ok) {
  outcome o;
  o.ok = ok;
  return o;
}

step seek(size_t pos) {
  return [pos](ByteReader& r) { return moved(r.seek(pos)); };
}

step seek_signed(int64_t pos) {
  return [pos](ByteReader& r) { return moved(r.seekSigned(pos)); };
}

step skip(size_t n) {
  return [n](ByteReader& r) { return moved(r.skip(n)); };
}

struct boundary_case {
  const char* name;
  size_t start;
  step run;
  bool ok;
  size_t pos_after;
  std::vector<uint8_t> got;
};

}  // namespace

TEST(ByteReader, Boundaries) {
  const uint8_t span[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Added to position 1 this wraps to 0, so a check like pos + n <= size alone would accept it.
  const size_t huge = std::numeric_limits<size_t>::max();
  const boundary_case cases[] = {
      {"a 4-byte read ending exactly at the end", 4, u32(), true, 8, {5, 6, 7, 8}},
      {"a 4-byte read starting 3 bytes before the end", 5, u32(), false, 5, {}},
      {"a read ending exactly at the end", 2, bytes(6), true, 8, {3, 4, 5, 6, 7, 8}},
      {"a read ending one byte past the end", 2, bytes(7), false, 2, {}},
      {"one byte at the end", 8, bytes(1), false, 8, {}},
      {"an empty read at the end", 8, bytes(0), true, 8, {}},
      {"a negative seekSigned", 3, seek_signed(-1), false, 3, {}},
      {"the most negative seekSigned", 3, seek_signed(std::numeric_limits<int64_t>::min()), false, 3, {}},
      {"a seekSigned to exactly the end", 0, seek_signed(8), true, 8, {}},
      {"a seek to exactly the end", 3, seek(8), true, 8, {}},
      {"a seek one past the end", 3, seek(9), false, 3, {}},
      {"a view ending exactly at the end", 6, view(2), true, 8, {7, 8}},
      {"a view one past the end", 6, view(3), false, 6, {}},
      {"a view so long that pos + n wraps", 1, view(huge), false, 1, {}},
      {"a skip to exactly the end", 5, skip(3), true, 8, {}},
      {"a skip one past the end", 5, skip(4), false, 5, {}},
      {"a skip so long that pos + n wraps", 1, skip(huge), false, 1, {}},
  };
  for (const boundary_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh reader per row keeps one row's position from leaking into the next.
    ByteReader r(span, sizeof span);
    ASSERT_TRUE(r.seek(c.start));
    const outcome o = c.run(r);
    EXPECT_EQ(o.ok, c.ok);
    EXPECT_EQ(r.pos(), c.pos_after);
    // remaining must follow pos: ending at 5 leaves 8 - 5 = 3.
    EXPECT_EQ(r.remaining(), sizeof span - c.pos_after);
    EXPECT_EQ(o.got, c.got);
    EXPECT_TRUE(o.output_kept);
  }
}
