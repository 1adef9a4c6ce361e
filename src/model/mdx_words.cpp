// SPDX-License-Identifier: GPL-3.0-or-later
// GL command words carry texture coordinates as float bit patterns.
#include <cstring>

#include "model/mdx.h"

float mdx_word_float(int32_t word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

int32_t mdx_float_word(float value) {
  int32_t w;
  std::memcpy(&w, &value, sizeof w);
  return w;
}
