// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <cstdint>

#include "model/md2_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The result is thrown away; only crashes or sanitizer findings inside the reader count.
  md2_read_model_from_bytes(data, size);
  return 0;
}
