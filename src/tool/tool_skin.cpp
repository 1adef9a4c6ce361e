// SPDX-License-Identifier: GPL-3.0-or-later
// The skin a model names, found in the game folder around it, into the
// view for render and record when no --skin is given.
#include <cstdio>
#include <string>

#include "tool/tool_view.h"
#include "view/model_view.h"

bool tool_view_find_skin(const char* command, ModelView& view, int slot, const std::string& model_path) {
  const std::string found = tool_find_model_skin(command, view.model(slot), model_path);
  if (found.empty()) return false;
  if (!tool_view_load_texture(command, view, found, skin_texture_slot(slot), "skin")) return false;
  std::fprintf(stderr, "orvane-tool %s: skin: %s\n", command, found.c_str());
  return true;
}
