// orvane-tool tga convert: reads any TGA the viewer reads, writes it as the
// viewer writes screenshots (uncompressed 24-bit).
#include <memory>

#include "image/tga.h"
#include "tool/tool_args.h"

int tool_tga_convert(int argc, char** argv) {
  const char* command = "tga convert";
  tool_args_t args;
  int status = TOOL_OK;
  if (!tool_parse_args(command, argc, argv, {}, 2, 2, args, status)) return status;
  const char* in = args.positional[0].c_str();
  const char* out = args.positional[1].c_str();

  // The reader prints its own message ("CAPTION: TEXT") before this one.
  std::unique_ptr<image_t> image(tga_read_image(in));
  if (!image) return tool_fail(command, "Error loading texture %s", in);
  if (!tga_write_image(out, image.get())) return tool_fail(command, "Error writing %s", out);
  return TOOL_OK;
}
