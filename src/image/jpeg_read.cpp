// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG reading through libjpeg-turbo, from bytes in memory. libjpeg reports
// a fatal error by calling back; the callback jumps out of the library with
// longjmp, so the function that sets the jump point holds nothing with a
// destructor.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <memory>

// Needs size_t and FILE declared first.
#include <jpeglib.h>

#include "image/jpeg.h"
#include "io/error_text.h"

namespace {

// A JPEG can cover a large picture with few bytes (a flat colour, or a
// progressive scan that ends early), but not without bound: a header
// promising more pixels than this per byte of the file is refused before
// the picture is allocated.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 4096;

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_fatal_error(j_common_ptr cinfo) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (a file cut short, a stray byte) are not printed: what could be
// decoded is shown.
void on_message(j_common_ptr, int) {}

enum class Outcome { decoded, library_error, too_large, too_many_pixels, no_memory };

// Decodes into `image`, created here once the size is known; a library
// error leaves its text in errors.message.
Outcome decode(jpeg_decompress_struct& cinfo, JpegErrors& errors, const uint8_t* data, size_t size,
                   image_t& image) {
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = on_fatal_error;
  errors.manager.emit_message = on_message;
  errors.message[0] = 0;
  if (setjmp(errors.jump)) return Outcome::library_error;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&cinfo);
  if (!image_size_allowed(cinfo.output_width, cinfo.output_height)) return Outcome::too_large;
  if (uint64_t(cinfo.output_width) * cinfo.output_height > uint64_t(size) * MAX_PIXELS_PER_BYTE)
    return Outcome::too_many_pixels;
  if (!image.create(int(cinfo.output_width), int(cinfo.output_height), 24)) return Outcome::no_memory;
  jpeg_start_decompress(&cinfo);
  const size_t row = size_t(cinfo.output_width) * 3;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {image.pixels.data() + size_t(cinfo.output_scanline) * row};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return Outcome::decoded;
}

}  // namespace

image_ptr jpeg_decode_image(const uint8_t* data, size_t size, std::string* message) {
  if (!data || size == 0) {
    set_error(message, "JPEG: the file is empty");
    return nullptr;
  }
  auto image = std::make_unique<image_t>();
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  const Outcome outcome = decode(cinfo, errors, data, size, *image);
  const uint32_t width = cinfo.image_width, height = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  switch (outcome) {
    case Outcome::decoded: return image;
    case Outcome::library_error: set_error(message, "JPEG: %s", errors.message); break;
    case Outcome::too_large: image_size_allowed(width, height, message); break;
    case Outcome::too_many_pixels:
      set_error(message, "JPEG: %u x %u pixels cannot come from %zu bytes", width, height, size);
      break;
    case Outcome::no_memory: set_error(message, "Could not allocate memory for image"); break;
  }
  return nullptr;
}
