// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/export_models.h"

#include <cstdio>

#include "image/picture.h"
#include "model/md2_read.h"

namespace {

// The name of a model's node: its file name without the extension.
std::string node_name(const std::string& path) {
  // With no slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is kept whole;
  // "models/tank.md2" gives "tank".
  std::string name = path.substr(path.rfind('/') + 1);
  // dot > 0 keeps a name that starts with its only dot, such as ".tank", unshortened.
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

bool ExportModels::readModel(int slot, const std::string& path) {
  std::string error;
  // A failed read stores the null, so the slot is left empty rather than holding an earlier model.
  models_[slot] = model_read_file(path.c_str(), &error);
  if (!models_[slot]) {
    std::fprintf(stderr, "orvane-tool %s: cannot read model '%s': %s\n", command_, path.c_str(), error.c_str());
    return false;
  }
  // The path is kept only for a model read; findSkin, readSkin's warning and scene's node name use
  // it.
  paths_[slot] = path;
  // Read tolerantly: what is drawn is exported, and what was left out is said.
  for (const std::string& w : models_[slot]->warnings)
    std::fprintf(stderr, "orvane-tool %s: warning: %s: %s\n", command_, path.c_str(), w.c_str());
  return true;
}

// Always true: an unreadable skin leaves the slot's skin null and its model untextured, and the
// warning names the slot's model, so readModel comes first.
bool ExportModels::readSkin(int slot, const std::string& path) {
  std::string error;
  skins_[slot] = picture_read_file(path, picture_kind_in_name(path), &error);
  if (!skins_[slot])
    std::fprintf(stderr, "orvane-tool %s: warning: cannot read skin: %s: %s is left untextured\n", command_,
                 error.c_str(), paths_[slot].c_str());
  return true;
}

void ExportModels::findSkin(int slot) {
  const std::string found = tool_find_model_skin(command_, models_[slot].get(), paths_[slot]);
  // Nothing found is said nowhere; the slot keeps whatever skin it had.
  if (found.empty()) return;
  readSkin(slot, found);
  if (skins_[slot]) std::fprintf(stderr, "orvane-tool %s: skin: %s\n", command_, found.c_str());
}

bool ExportModels::loadCharacter(tool_view_options_t& o, bool* assembled) {
  character_t c;
  character_choice_t choice;
  *assembled = false;
  switch (tool_character_choose(command_, o, &c, &choice)) {
    case tool_character_found_t::failed:
      return false;
    // The character names a single model, read into the body's slot like a plain model.
    case tool_character_found_t::lone_model:
      o.model = o.character;
      return readModel(CHARACTER_BODY_SLOT, o.model);
    case tool_character_found_t::found:
      break;
  }
  if (!character_assemble(*this, c, choice)) return false;
  // From here o.model is the body part's path, so later messages name it.
  o.model = c.parts[CHARACTER_BODY];
  *assembled = true;
  const mdx_model_t* models[CHARACTER_SLOTS];
  for (int slot = 0; slot < CHARACTER_SLOTS; ++slot) models[slot] = models_[slot].get();
  // A frame count mismatch between parts is warned about, not fatal.
  tool_character_warn_frames(command_, o.model, models_[CHARACTER_BODY_SLOT]->frames.size(),
                             character_frame_mismatches(models, c, choice));
  return true;
}

bool ExportModels::load(tool_view_options_t& o) {
  bool character = false;
  if (!o.character.empty()) {
    if (!loadCharacter(o, &character)) return false;
  } else if (!readModel(0, o.model)) {
    return false;
  }
  // "--skin none" keeps every model as it is, without looking.
  const bool none = tool_view_no_skin(o.skin);
  for (size_t i = 0; i < o.merges.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const std::string& skin = o.merges[i].skin;
    if (!readModel(slot, o.merges[i].model)) return false;
    // A merge without its own skin looks one up unless the main --skin is "none"; its own "none"
    // leaves it untextured.
    if (skin.empty() && !none)
      findSkin(slot);
    else if (!skin.empty() && !tool_view_no_skin(skin))
      readSkin(slot, skin);
  }
  // A character's parts got their skins while being assembled, so no lookup is done for slot 0
  // then; a named main skin is still read over it.
  if (o.skin.empty() && !character)
    findSkin(0);
  else if (!o.skin.empty() && !none)
    readSkin(0, o.skin);

  const mdx_model_t* models[CHARACTER_SLOTS];
  for (int slot = 0; slot < CHARACTER_SLOTS; ++slot) models[slot] = models_[slot].get();
  // Sub-object names are checked against every slot, merged models included.
  if (!tool_view_check_objects(command_, o, models)) return false;
  hidden_ = o.hiddenObjects;
  return true;
}

export_scene_t ExportModels::scene() const {
  export_scene_t scene;
  for (int slot = 0; slot < CHARACTER_SLOTS; ++slot) {
    // Empty slots are skipped, so a character missing a part still gives the filled slots in slot
    // order.
    if (!models_[slot]) continue;
    // Hidden sub-objects apply to the main model alone; the others are drawn whole.
    scene.models.push_back({models_[slot].get(), node_name(paths_[slot]), skins_[slot].get(), slot == 0 ? hidden_ : 0u});
  }
  return scene;
}
