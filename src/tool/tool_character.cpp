// --character of orvane-tool render and record: the parts of a character
// folder in their slots, as the window assembles them.
#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "model/character.h"
#include "tool/tool_view.h"
#include "view/model_view.h"

namespace {

// "w_heavy machinegun.mdx", "W_Pistol", "pistol" all come down to the name
// the user would type: lower case, no "w_", no ".mdx".
std::string weapon_key(const std::string& name) {
  std::string key = character_file_name(name);
  for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (key.size() > 4 && key.compare(key.size() - 4, 4, ".mdx") == 0) key.resize(key.size() - 4);
  if (key.rfind("w_", 0) == 0) key.erase(0, 2);
  return key;
}

std::string model_stem(const std::string& name) {
  std::string file = character_file_name(name);
  if (file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".mdx") == 0) file.resize(file.size() - 4);
  return file;
}

bool wants_weapon(const std::string& weapon) { return !weapon.empty() && strcasecmp(weapon.c_str(), "none") != 0; }

bool set_model(const char* command, ModelView& view, int slot, const std::string& path) {
  if (view.setModel(slot, path.c_str())) return true;
  std::fprintf(stderr, "orvane-tool %s: cannot read model '%s'\n", command, path.c_str());
  return false;
}

}  // namespace

bool tool_view_load_character(const char* command, ModelView& view, tool_view_options_t& o, bool* assembled) {
  *assembled = false;
  character_t c;
  if (!character_find(o.character, character_list_folder(o.character), &c)) {
    if (wants_weapon(o.weapon)) {
      std::fprintf(stderr, "orvane-tool %s: '%s' is not in a character folder, so it has no weapon '%s'\n", command,
                   o.character.c_str(), o.weapon.c_str());
      return false;
    }
    o.model = o.character;
    return set_model(command, view, CHARACTER_BODY_SLOT, o.model);
  }

  std::string weapon;
  if (wants_weapon(o.weapon)) {
    const std::string key = weapon_key(o.weapon);
    std::string names;
    for (const std::string& w : c.weapons) {
      if (weapon_key(w) == key) weapon = w;
      names += (names.empty() ? "" : ", ") + model_stem(w);
    }
    if (weapon.empty()) {
      std::fprintf(stderr, "orvane-tool %s: no weapon '%s' beside '%s' (it has: %s)\n", command, o.weapon.c_str(),
                   o.character.c_str(), names.empty() ? "none" : names.c_str());
      return false;
    }
  }

  int numbers[CHARACTER_PARTS];
  character_default_skins(c, numbers);
  if (o.haveSkinSet)
    for (int part = 0; part < CHARACTER_PARTS; ++part) numbers[part] = o.skinSet[part];

  // The body first: it is the main model whatever file was named.
  for (int part : {CHARACTER_BODY, CHARACTER_HEAD, CHARACTER_LEGS}) {
    if (c.parts[part].empty()) continue;
    const int slot = character_part_slot(part);
    if (!set_model(command, view, slot, c.parts[part])) return false;
    // A number the part has no skin for leaves it untextured.
    const std::string skin = character_skin_name(c, part, numbers[part]);
    if (!skin.empty() && !tool_view_load_texture(command, view, skin, skin_texture_slot(slot), "skin")) return false;
  }
  if (!weapon.empty()) {
    if (!set_model(command, view, CHARACTER_WEAPON_SLOT, weapon)) return false;
    std::vector<std::string> stored;
    for (const mdx_skin_name_t& name : view.model(CHARACTER_WEAPON_SLOT)->skins) stored.emplace_back(name.data());
    const std::string skin = character_item_skin_name(c, weapon, stored);
    if (!skin.empty() &&
        !tool_view_load_texture(command, view, skin, skin_texture_slot(CHARACTER_WEAPON_SLOT), "skin"))
      return false;
  }
  o.model = c.parts[CHARACTER_BODY];
  *assembled = true;

  // Every part is drawn on the body's frame number; one with other frames
  // shows a still or nothing on part of the range, which is worth a word.
  const size_t frames = view.model(CHARACTER_BODY_SLOT)->frames.size();
  std::string odd;
  for (int slot : {CHARACTER_HEAD_SLOT, CHARACTER_LEGS_SLOT, CHARACTER_WEAPON_SLOT}) {
    const mdx_model_t* m = view.model(slot);
    if (!m || m->frames.size() == frames) continue;
    const std::string& name = slot == CHARACTER_WEAPON_SLOT ? weapon
                              : slot == CHARACTER_HEAD_SLOT ? c.parts[CHARACTER_HEAD]
                                                            : c.parts[CHARACTER_LEGS];
    odd += (odd.empty() ? "" : ", ") + character_file_name(name) + " has " + std::to_string(m->frames.size());
  }
  if (!odd.empty())
    std::fprintf(stderr, "orvane-tool %s: warning: frame counts differ from %s's %zu: %s\n", command,
                 character_file_name(o.model).c_str(), frames, odd.c_str());
  return true;
}
