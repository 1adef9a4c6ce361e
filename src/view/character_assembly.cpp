// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/character_assembly.h"

#include "view/model_view.h"

namespace {

// The view's slots and textures, filled from the caller's files.
class ViewSlots final : public CharacterSlots {
public:
  // Holds references only, for the one call that builds it. File lookups and reads go to the
  // caller's CharacterFiles, while model queries and emptying go to the view's slots.
  ViewSlots(ModelView& view, CharacterFiles& files) : view_(view), files_(files) {}
  std::string file(const std::string& name, int slot, bool skin) override { return files_.file(name, slot, skin); }
  bool readModel(int slot, const std::string& path) override { return files_.readModel(slot, path); }
  bool readSkin(int slot, const std::string& path) override { return files_.readSkin(slot, path); }
  bool stopAtFirstProblem() const override { return files_.stopAtFirstProblem(); }
  const mdx_model_t* model(int slot) const override { return view_.model(slot); }
  // The cast picks the path overload of setModel, which resets the slot, its hidden objects and
  // highlights, and reads nothing for a null path.
  void emptyModel(int slot) override { view_.setModel(slot, static_cast<const char*>(nullptr)); }
  // Passes a null image to the slot's skin texture, chosen by skin_texture_slot.
  void emptySkin(int slot) override { view_.loadTexture(nullptr, skin_texture_slot(slot)); }

private:
  ModelView& view_;
  CharacterFiles& files_;
};

}  // namespace

bool character_load_model(ModelView& view, const character_t& c, int slot, const std::string& name,
                          CharacterFiles& files) {
  // Overload resolution on CharacterSlots& sends this to the function of the same name in
  // model/character_load.h.
  ViewSlots slots(view, files);
  return character_load_model(slots, c, slot, name);
}

bool character_load_skin(ModelView& view, const character_t& c, int part, int number, CharacterFiles& files) {
  ViewSlots slots(view, files);
  return character_load_skin(slots, c, part, number);
}

bool character_assemble(ModelView& view, const character_t& c, const character_choice_t& choice,
                        CharacterFiles& files) {
  ViewSlots slots(view, files);
  return character_assemble(slots, c, choice);
}

std::vector<character_frame_mismatch_t> character_frame_mismatches(const ModelView& view, const character_t& c,
                                                                   const character_choice_t& choice) {
  // Indexed by slot; any slot the view lacks or leaves empty stays null, since model() gives null
  // outside 0 to MODEL_SLOTS - 1.
  const mdx_model_t* models[CHARACTER_SLOTS] = {};
  for (int slot = 0; slot < CHARACTER_SLOTS; ++slot) models[slot] = view.model(slot);
  return character_frame_mismatches(models, c, choice);
}
