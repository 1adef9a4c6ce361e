// SPDX-License-Identifier: GPL-3.0-or-later
// --character, --skins and --weapon: the character of a folder and what is
// chosen of it, for every command that takes a character. No drawing, so
// the tool's file commands have it too.
#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "io/file_name.h"
#include "model/character.h"
#include "tool/tool_view.h"

namespace {

// "w_heavy machinegun.mdx", "W_Pistol", "pistol" all come down to the name
// the user would type: lower case, no "w_", no ".mdx".
std::string weapon_key(const std::string& name) {
  std::string key = character_file_name(name);
  for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (key.size() > 4 && has_extension(key, ".mdx")) key.resize(key.size() - 4);
  if (key.rfind("w_", 0) == 0) key.erase(0, 2);
  return key;
}

std::string model_stem(const std::string& name) {
  std::string file = character_file_name(name);
  if (file.size() > 4 && has_extension(file, ".mdx")) file.resize(file.size() - 4);
  return file;
}

bool wants_weapon(const std::string& weapon) { return !weapon.empty() && strcasecmp(weapon.c_str(), "none") != 0; }

}  // namespace

tool_character_found_t tool_character_choose(const char* command, const tool_view_options_t& o, character_t* c,
                                              character_choice_t* choice) {
  *choice = character_choice_t{};
  if (!character_find(o.character, character_list_folder(o.character), c)) {
    if (!wants_weapon(o.weapon)) return tool_character_found_t::lone_model;
    std::fprintf(stderr, "orvane-tool %s: '%s' is not in a character folder, so it has no weapon '%s'\n", command,
                 o.character.c_str(), o.weapon.c_str());
    return tool_character_found_t::failed;
  }
  if (wants_weapon(o.weapon)) {
    const std::string key = weapon_key(o.weapon);
    std::string names;
    for (size_t i = 0; i < c->weapons.size(); ++i) {
      if (weapon_key(c->weapons[i]) == key) choice->weapon = static_cast<int>(i);
      names += (names.empty() ? "" : ", ") + model_stem(c->weapons[i]);
    }
    if (choice->weapon < 0) {
      std::fprintf(stderr, "orvane-tool %s: no weapon '%s' beside '%s' (it has: %s)\n", command, o.weapon.c_str(),
                   o.character.c_str(), names.empty() ? "none" : names.c_str());
      return tool_character_found_t::failed;
    }
  }
  character_default_skins(*c, choice->skins);
  if (o.haveSkinSet)
    for (int part = 0; part < CHARACTER_PARTS; ++part) choice->skins[part] = o.skinSet[part];
  return tool_character_found_t::found;
}

void tool_character_warn_frames(const char* command, const std::string& body, size_t frames,
                                const std::vector<character_frame_mismatch_t>& mismatches) {
  // Every part is drawn on the body's frame number; one with other frames
  // shows a still or nothing on part of the range, which is worth a word.
  std::string odd;
  for (const character_frame_mismatch_t& m : mismatches)
    odd += (odd.empty() ? "" : ", ") + character_file_name(m.name) + " has " + std::to_string(m.frames);
  if (!odd.empty())
    std::fprintf(stderr, "orvane-tool %s: warning: frame counts differ from %s's %zu: %s\n", command,
                 character_file_name(body).c_str(), frames, odd.c_str());
}
