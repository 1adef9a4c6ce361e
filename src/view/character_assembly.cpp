#include "view/character_assembly.h"

#include "view/model_view.h"

std::string character_choice_model(const std::vector<std::string>& models, int index) {
  return index >= 0 && index < static_cast<int>(models.size()) ? models[index] : std::string();
}

bool character_load_model(ModelView& view, const character_t& c, int slot, const std::string& name,
                          CharacterFiles& files) {
  view.loadTexture(nullptr, skin_texture_slot(slot));
  if (name.empty()) {
    view.setModel(slot, static_cast<const char*>(nullptr));
    return true;
  }
  const std::string path = files.file(name, slot, false);
  if (path.empty() || !files.readModel(slot, path)) {
    if (slot != CHARACTER_BODY_SLOT) view.setModel(slot, static_cast<const char*>(nullptr));
    return false;
  }
  if (slot < CHARACTER_WEAPON_SLOT) return true;
  // Weapons and extras carry one skin of their own, beside them or named inside.
  std::vector<std::string> stored;
  for (const mdx_skin_name_t& skin : view.model(slot)->skins) stored.emplace_back(skin.data());
  const std::string skin = character_item_skin_name(c, name, stored);
  if (skin.empty()) return true;
  const std::string skinPath = files.file(skin, slot, true);
  return skinPath.empty() || files.readSkin(slot, skinPath);
}

bool character_load_skin(ModelView& view, const character_t& c, int part, int number, CharacterFiles& files) {
  const int slot = character_part_slot(part);
  // A number the part lacks leaves it untextured, without a word: sets mix
  // parts of other characters freely.
  const std::string skin = character_skin_name(c, part, number);
  const std::string path = skin.empty() || !view.model(slot) ? std::string() : files.file(skin, slot, true);
  if (path.empty()) {
    view.loadTexture(nullptr, skin_texture_slot(slot));
    return true;
  }
  return files.readSkin(slot, path);
}

bool character_assemble(ModelView& view, const character_t& c, const character_choice_t& choice,
                        CharacterFiles& files) {
  const bool stop = files.stopAtFirstProblem();
  // The body first: it is the main model whatever file was chosen.
  for (int part : {CHARACTER_BODY, CHARACTER_HEAD, CHARACTER_LEGS}) {
    const int slot = character_part_slot(part);
    const std::string& name = c.parts[part];
    if (!name.empty() && !character_load_model(view, c, slot, name, files) && (stop || part == CHARACTER_BODY))
      return false;
    if (!character_load_skin(view, c, part, choice.skins[part], files) && stop) return false;
  }
  if (!character_load_model(view, c, CHARACTER_WEAPON_SLOT, character_choice_model(c.weapons, choice.weapon), files) &&
      stop)
    return false;
  for (int i = 0; i < CHARACTER_EXTRA_SLOTS; ++i)
    if (!character_load_model(view, c, CHARACTER_EXTRA_SLOT + i, character_choice_model(c.extras, choice.extras[i]),
                              files) &&
        stop)
      return false;
  return true;
}

std::vector<character_frame_mismatch_t> character_frame_mismatches(const ModelView& view, const character_t& c,
                                                                   const character_choice_t& choice) {
  std::vector<character_frame_mismatch_t> out;
  const mdx_model_t* body = view.model(CHARACTER_BODY_SLOT);
  if (!body) return out;
  for (int slot = CHARACTER_BODY_SLOT + 1; slot < MODEL_SLOTS; ++slot) {
    const mdx_model_t* m = view.model(slot);
    if (!m || m->header.num_frames == body->header.num_frames) continue;
    std::string name;
    for (int part = 0; part < CHARACTER_PARTS; ++part)
      if (character_part_slot(part) == slot) name = c.parts[part];
    if (slot == CHARACTER_WEAPON_SLOT) name = character_choice_model(c.weapons, choice.weapon);
    if (slot >= CHARACTER_EXTRA_SLOT) name = character_choice_model(c.extras, choice.extras[slot - CHARACTER_EXTRA_SLOT]);
    out.push_back({slot, name, m->header.num_frames});
  }
  return out;
}
