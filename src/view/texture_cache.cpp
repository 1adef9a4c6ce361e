#include "view/texture_cache.h"

#include "view/model_view.h"

unsigned TextureCache::find(const std::string& key) const {
  const auto it = names_.find(key);
  return it == names_.end() ? 0 : it->second;
}

unsigned TextureCache::add(const std::string& key, const image_t& picture, std::string* why) {
  // Names above the slots' own, which loadTexture binds without asking GL.
  const unsigned name = static_cast<unsigned>(TEXTURE_SLOTS + 1 + names_.size());
  if (!view_.makeTexture(picture, name, why)) return 0;
  names_[key] = name;
  return name;
}

void TextureCache::use(int slot, unsigned name) {
  if (slot >= 1 && slot <= TEXTURE_SLOTS) view_.textures[slot - 1] = name;
}
