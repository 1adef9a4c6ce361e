// orvane-tool tga convert: reads any TGA or PCX picture the viewer reads,
// writes it by the output's name: as the viewer writes screenshots
// (uncompressed 24-bit TGA), or as PNG.
#include <cctype>
#include <memory>
#include <string>

#include "image/pcx.h"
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

  // The reader prints its own message ("CAPTION: TEXT") before this one.
  // The same name test as the viewer's skins: ".tga" anywhere wins over ".pcx".
  std::string name(in);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool pcx = name.find(".tga") == std::string::npos && name.find(".pcx") != std::string::npos;
  std::unique_ptr<image_t> image(pcx ? pcx_read_image(in) : tga_read_image(in));
  if (!image) return tool_fail(command, "Error loading texture %s", in);
  const bool written = has_extension(out, ".png") ? png_write_image(out, image.get()) : tga_write_image(out, image.get());
  if (!written) return tool_fail(command, "Error writing %s", out);
  return TOOL_OK;
}
