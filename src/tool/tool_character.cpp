// --character of orvane-tool render and record: the parts of a character
// folder in their slots, as the window assembles them.
#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "io/file_name.h"
#include "model/character.h"
#include "tool/tool_view.h"
#include "view/character_assembly.h"
#include "view/model_view.h"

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

// A character folder on disk: entries are paths; the first problem, told on
// standard error, ends the command.
class DiskFiles : public CharacterFiles {
public:
  DiskFiles(const char* command, ModelView& view) : command_(command), view_(view) {}
  std::string file(const std::string& name, int, bool) override { return name; }
  bool readModel(int slot, const std::string& path) override { return tool_view_set_model(command_, view_, slot, path); }
  bool readSkin(int slot, const std::string& path) override {
    return tool_view_load_texture(command_, view_, path, skin_texture_slot(slot), "skin");
  }
  bool stopAtFirstProblem() const override { return true; }

private:
  const char* command_;
  ModelView& view_;
};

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
    return tool_view_set_model(command, view, CHARACTER_BODY_SLOT, o.model);
  }

  character_choice_t choice;
  if (wants_weapon(o.weapon)) {
    const std::string key = weapon_key(o.weapon);
    std::string names;
    for (size_t i = 0; i < c.weapons.size(); ++i) {
      if (weapon_key(c.weapons[i]) == key) choice.weapon = static_cast<int>(i);
      names += (names.empty() ? "" : ", ") + model_stem(c.weapons[i]);
    }
    if (choice.weapon < 0) {
      std::fprintf(stderr, "orvane-tool %s: no weapon '%s' beside '%s' (it has: %s)\n", command, o.weapon.c_str(),
                   o.character.c_str(), names.empty() ? "none" : names.c_str());
      return false;
    }
  }

  character_default_skins(c, choice.skins);
  if (o.haveSkinSet)
    for (int part = 0; part < CHARACTER_PARTS; ++part) choice.skins[part] = o.skinSet[part];

  DiskFiles files(command, view);
  if (!character_assemble(view, c, choice, files)) return false;
  o.model = c.parts[CHARACTER_BODY];
  *assembled = true;

  // Every part is drawn on the body's frame number; one with other frames
  // shows a still or nothing on part of the range, which is worth a word.
  std::string odd;
  for (const character_frame_mismatch_t& m : character_frame_mismatches(view, c, choice))
    odd += (odd.empty() ? "" : ", ") + character_file_name(m.name) + " has " + std::to_string(m.frames);
  if (!odd.empty())
    std::fprintf(stderr, "orvane-tool %s: warning: frame counts differ from %s's %zu: %s\n", command,
                 character_file_name(o.model).c_str(), view.model(CHARACTER_BODY_SLOT)->frames.size(), odd.c_str());
  return true;
}
