// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The view's model and texture slots, apart from the view itself so that
// option checks can name them without OpenGL.

enum { MODEL_SLOTS = 6, TEXTURE_SLOTS = 8 };

// Texture slots (numbered from 1) that hold no skin.
enum { TEXTURE_BACKGROUND = 3, TEXTURE_WATER = 4 };

// Texture slot holding the skin of each model slot.
constexpr int skin_texture_slot(int model_slot) {
  return model_slot == 0 ? 1 : model_slot == 1 ? 2 : model_slot + 3;
}
