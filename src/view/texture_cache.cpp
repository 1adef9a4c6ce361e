// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/texture_cache.h"

#include "view/model_view.h"

// Missing keys read as 0, the value no texture has.
unsigned TextureCache::find(const std::string& key) const {
  const auto it = names_.find(key);
  return it == names_.end() ? 0 : it->second;
}

// A failed makeTexture (0) records nothing, so find stays 0 for that key and add can be tried
// again.
unsigned TextureCache::add(const std::string& key, const image_t& picture, std::string* why) {
  const unsigned name = view_.makeTexture(picture, 0, why);
  if (!name) return 0;
  names_[key] = name;
  return name;
}

void TextureCache::use(int slot, unsigned name) {
  // Slots count from 1; slot numbers outside 1..TEXTURE_SLOTS are ignored without a message.
  if (slot >= 1 && slot <= TEXTURE_SLOTS) view_.textures[slot - 1] = name;
}
