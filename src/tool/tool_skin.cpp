// The skin a model names, found in the game folder around it, for render and
// record when no --skin is given.
#include <cstdio>
#include <cstring>
#include <string>

#include "model/mdx.h"
#include "model/skin_lookup.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"
#include "view/model_view.h"

bool tool_view_find_skin(const char* command, ModelView& view, int slot, const std::string& model_path) {
  const mdx_model_t* model = view.model(slot);
  if (!model || model->skins.empty()) {
    std::fprintf(stderr, "orvane-tool %s: no skin found: '%s' names none\n", command, model_path.c_str());
    return false;
  }
  const std::string stored(model->skins[0].data(), strnlen(model->skins[0].data(), model->skins[0].size()));
  const std::string found = skin_lookup(model_path, stored);
  if (found.empty()) {
    std::fprintf(stderr, "orvane-tool %s: no skin found for %s\n", command, tool_printable_path(stored).c_str());
    return false;
  }
  if (!tool_view_load_texture(command, view, found, skin_texture_slot(slot), "skin")) return false;
  std::fprintf(stderr, "orvane-tool %s: skin: %s\n", command, found.c_str());
  return true;
}
