// SPDX-License-Identifier: GPL-3.0-or-later
// The skin a model names, found in the game folder around it, for the
// commands when no --skin is given. No drawing, so the tool's file commands
// have it too.
#include <cstdio>
#include <cstring>
#include <string>

#include "model/mdx.h"
#include "model/skin_lookup.h"
#include "tool/tool_args.h"
#include "tool/tool_view.h"

std::string tool_find_model_skin(const char* command, const mdx_model_t* model, const std::string& model_path) {
  if (!model || model->skins.empty()) {
    std::fprintf(stderr, "orvane-tool %s: no skin found: '%s' names none\n", command, model_path.c_str());
    return {};
  }
  const std::string stored(model->skins[0].data(), strnlen(model->skins[0].data(), model->skins[0].size()));
  const std::string found = skin_lookup(model_path, stored);
  if (found.empty()) std::fprintf(stderr, "orvane-tool %s: no skin found for %s\n", command, tool_printable_path(stored).c_str());
  return found;
}
