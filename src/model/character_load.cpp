// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/character_load.h"

std::string character_choice_model(const std::vector<std::string>& models, int index) {
  // Any index outside the list, -1 included, gives "", which character_load_model takes as
  // emptying the slot.
  return index >= 0 && index < static_cast<int>(models.size()) ? models[size_t(index)] : std::string();
}

bool character_load_model(CharacterSlots& slots, const character_t& c, int slot, const std::string& name) {
  // The skin goes first, so a model that fails or is replaced never keeps the skin of the model
  // before it.
  slots.emptySkin(slot);
  if (name.empty()) {
    slots.emptyModel(slot);
    return true;
  }
  // false asks the slots for a model rather than a picture.
  const std::string path = slots.file(name, slot, false);
  if (path.empty() || !slots.readModel(slot, path)) {
    // On a failed read every slot but the body's is emptied, so nothing of a model that was not
    // read stays beside the body.
    if (slot != CHARACTER_BODY_SLOT) slots.emptyModel(slot);
    return false;
  }
  // Body, head and legs are skinned by number through character_load_skin instead.
  if (slot < CHARACTER_WEAPON_SLOT) return true;
  // Weapons and extras carry one skin of their own, beside them or named inside.
  std::vector<std::string> stored;
  for (const mdx_skin_name_t& skin : slots.model(slot)->skins) stored.emplace_back(skin.data());
  const std::string skin = character_item_skin_name(c, name, stored);
  // No skin for the item is no failure: it is drawn untextured.
  if (skin.empty()) return true;
  const std::string skinPath = slots.file(skin, slot, true);
  // A skin the slots cannot provide also counts as success; only a picture that cannot be read
  // gives false.
  return skinPath.empty() || slots.readSkin(slot, skinPath);
}

bool character_load_skin(CharacterSlots& slots, const character_t& c, int part, int number) {
  const int slot = character_part_slot(part);
  // A number the part lacks leaves it untextured, without a word: sets mix
  // parts of other characters freely.
  const std::string skin = character_skin_name(c, part, number);
  // Without a model in the slot there is nothing to put a skin on, so no file is asked for.
  const std::string path = skin.empty() || !slots.model(slot) ? std::string() : slots.file(skin, slot, true);
  if (path.empty()) {
    slots.emptySkin(slot);
    return true;
  }
  return slots.readSkin(slot, path);
}

bool character_assemble(CharacterSlots& slots, const character_t& c, const character_choice_t& choice) {
  const bool stop = slots.stopAtFirstProblem();
  // The body first: it is the main model whatever file was chosen.
  for (int part : {CHARACTER_BODY, CHARACTER_HEAD, CHARACTER_LEGS}) {
    const int slot = character_part_slot(part);
    const std::string& name = c.parts[part];
    // A body that cannot be read ends the assembly whatever stopAtFirstProblem says; the head and
    // legs end it only when it is true.
    if (!name.empty() && !character_load_model(slots, c, slot, name) && (stop || part == CHARACTER_BODY))
      return false;
    // Runs even after a head or legs that could not be read. Its slot is then empty, so the skin
    // is emptied and true comes back.
    if (!character_load_skin(slots, c, part, choice.skins[part]) && stop) return false;
  }
  // The weapon and extras are loaded even when nothing is chosen: the empty name empties their
  // slots.
  if (!character_load_model(slots, c, CHARACTER_WEAPON_SLOT, character_choice_model(c.weapons, choice.weapon)) &&
      stop)
    return false;
  for (int i = 0; i < CHARACTER_EXTRA_SLOTS; ++i)
    if (!character_load_model(slots, c, CHARACTER_EXTRA_SLOT + i, character_choice_model(c.extras, choice.extras[i])) &&
        stop)
      return false;
  return true;
}

std::vector<character_frame_mismatch_t> character_frame_mismatches(const mdx_model_t* const (&models)[CHARACTER_SLOTS],
                                                                   const character_t& c,
                                                                   const character_choice_t& choice) {
  std::vector<character_frame_mismatch_t> out;
  const mdx_model_t* body = models[CHARACTER_BODY_SLOT];
  if (!body) return out;
  // Starts after the body's slot, since the body's frame count is the measure.
  for (int slot = CHARACTER_BODY_SLOT + 1; slot < CHARACTER_SLOTS; ++slot) {
    const mdx_model_t* m = models[slot];
    if (!m || m->header.num_frames == body->header.num_frames) continue;
    std::string name;
    // The name is taken from the character and the choice rather than from the model, so it is the
    // entry as the character lists it.
    for (int part = 0; part < CHARACTER_PARTS; ++part)
      if (character_part_slot(part) == slot) name = c.parts[part];
    if (slot == CHARACTER_WEAPON_SLOT) name = character_choice_model(c.weapons, choice.weapon);
    if (slot >= CHARACTER_EXTRA_SLOT) name = character_choice_model(c.extras, choice.extras[slot - CHARACTER_EXTRA_SLOT]);
    out.push_back({slot, name, m->header.num_frames});
  }
  return out;
}
