// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Skins uploaded once for a run of many models: each picture, named by where
// it came from, becomes one OpenGL texture of the view's context, handed to
// every model that wears it.
#include <string>
#include <unordered_map>

#include "image/image.h"

class ModelView;

class TextureCache {
public:
  explicit TextureCache(ModelView& view) : view_(view) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture already made for `key`, or 0.
  unsigned find(const std::string& key) const;
  // Makes the texture of `picture` under `key`: its name, or 0 with *why.
  unsigned add(const std::string& key, const image_t& picture, std::string* why = nullptr);
  // Puts the texture `name` (0: none) into a texture slot of the view.
  void use(int slot, unsigned name);
  int size() const { return static_cast<int>(names_.size()); }

private:
  ModelView& view_;
  std::unordered_map<std::string, unsigned> names_;
};
