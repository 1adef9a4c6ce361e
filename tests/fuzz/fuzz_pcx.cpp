// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The unique_ptr frees whatever the decoder returns, so leaks show up; a null result is simply
  // dropped.
  std::unique_ptr<image_t> img(pcx_decode_image(data, size));
  return 0;
}
