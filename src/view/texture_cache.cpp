#include "view/texture_cache.h"

#include <cctype>

#include "image/pcx.h"
#include "image/tga.h"
#include "view/model_view.h"

PictureKind texture_picture_kind(const std::string& name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find(".tga") != std::string::npos) return PictureKind::Tga;
  if (lower.find(".pcx") != std::string::npos) return PictureKind::Pcx;
  return PictureKind::None;
}

image_ptr texture_picture_decode(const std::string& name, const uint8_t* data, size_t size, std::string* why) {
  const PictureKind kind = texture_picture_kind(name);
  image_ptr picture;
  std::string message;
  if (kind == PictureKind::Tga) picture = tga_decode_image(data, size, &message);
  if (kind == PictureKind::Pcx) picture = pcx_decode_image(data, size, &message);
  if (!picture && why) *why = kind == PictureKind::None ? "not a .tga or .pcx picture" : message;
  return picture;
}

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
