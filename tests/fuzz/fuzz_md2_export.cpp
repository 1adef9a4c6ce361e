// SPDX-License-Identifier: GPL-3.0-or-later
// The MD2 export over hostile GL command lists. Inputs starting with "IDPX"
// go through the MDX reader first; others are taken as a skin width, a skin
// height and a vertex count, then the command words, so the export's own
// checks see lists the reader would have refused.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "io/byte_reader.h"
#include "model/md2.h"
#include "model/mdx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  if (size >= 4 && !std::memcmp(data, "IDPX", 4)) {
    const mdx_model_ptr model = mdx_read_model_from_bytes(data, size);
    if (model) md2_encode_model(model.get(), out);
    return 0;
  }
  ByteReader r(data, size);
  mdx_model_t model;
  if (!r.i32(model.header.skin_width) || !r.i32(model.header.skin_height) || !r.i32(model.header.num_verts))
    return 0;
  int32_t word;
  while (r.i32(word)) model.glcmds.push_back(word);
  model.header.num_glcmds = int32_t(model.glcmds.size());
  md2_encode_model(&model, out);
  return 0;
}
