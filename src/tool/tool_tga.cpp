// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool tga convert: reads any picture the viewer reads (TGA, PCX,
// PNG, JPEG), writes it by the output's name: as the viewer writes
// screenshots (uncompressed 24-bit TGA), or as PNG with its alpha.
#include <string>

#include "image/picture.h"
#include "image/png.h"
#include "image/tga.h"
#include "io/file_name.h"
#include "tool/tool_args.h"

namespace {
const char* const COMMAND = "tga convert";

bool parse(int argc, char** argv, tool_args_t& args, int& status) {
  if (!tool_parse_args(COMMAND, argc, argv, {}, 2, 2, args, status)) return false;
  const std::string& out = args.positional[1];
  if (has_extension(out, ".tga") || has_extension(out, ".png")) return true;
  status = tool_usage_error(COMMAND, "OUT must end in .tga or .png");
  return false;
}
}  // namespace

int tool_tga_convert_check(int argc, char** argv) {
  tool_args_t args;
  int status = TOOL_OK;
  return parse(argc, argv, args, status) ? int(TOOL_GO_ON) : status;
}

int tool_tga_convert(int argc, char** argv) {
  const char* command = COMMAND;
  tool_args_t args;
  int status = TOOL_OK;
  if (!parse(argc, argv, args, status)) return status;
  const char* in = args.positional[0].c_str();
  const char* out = args.positional[1].c_str();

  // Any other name is tried as a TGA, the kind screenshots are written in.
  picture_kind kind = picture_kind_in_name(in);
  if (kind == picture_kind::none) kind = picture_kind::tga;
  // PNG keeps what alpha the picture has; TGA is written at 24 bits.
  const bool png = has_extension(out, ".png");
  std::string error;
  const image_ptr image = picture_read_file(in, kind, &error, png ? picture_alpha::keep : picture_alpha::drop);
  if (!image) return tool_fail(command, "%s", error.c_str());
  const bool written = png ? png_write_image(out, image.get()) : tga_write_image(out, image.get());
  if (!written) return tool_fail(command, "Error writing %s", out);
  return TOOL_OK;
}
