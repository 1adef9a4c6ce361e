#include "platform/font_preload.h"

#include <fontconfig/fontconfig.h>

// fontconfig keeps one current configuration and sets it atomically: whoever
// comes second (here or the toolkit) uses the one already read.
FontPreload::FontPreload() : thread_([] { FcInit(); }) {}

FontPreload::~FontPreload() {
  if (thread_.joinable()) thread_.join();
}
