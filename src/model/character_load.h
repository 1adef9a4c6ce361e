// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One way to put a Kingpin character into model slots: the body, head and
// legs with the skins of a set, the weapon and the extras with their own
// skins. The slots are the caller's (a view's for the window and the tool's
// pictures, an export's own), and so are where a model or picture comes
// from (a folder on disk, a scratch copy out of an archive) and how a
// problem is told.
#include <string>
#include <vector>

#include "model/character.h"
#include "model/mdx.h"

// What is chosen of a found character.
struct character_choice_t {
  int skins[CHARACTER_PARTS] = {CHARACTER_NO_SKIN, CHARACTER_NO_SKIN, CHARACTER_NO_SKIN};
  int weapon = -1;  // index into weapons; -1 for none
  int extras[CHARACTER_EXTRA_SLOTS] = {-1, -1};
};

// The slots a character goes into: CHARACTER_BODY_SLOT up to the last extra
// slot.
constexpr int CHARACTER_SLOTS = CHARACTER_EXTRA_SLOT + CHARACTER_EXTRA_SLOTS;

// Where a character comes from: the files, and how a problem is told.
class CharacterFiles {
public:
  // A file holding the character's entry `name` for model slot (a model, or
  // with skin a picture); "" when it cannot be had.
  virtual std::string file(const std::string& name, int slot, bool skin) = 0;
  // Reads a model file into slot; false when it cannot be read (after any
  // word the caller wants said).
  virtual bool readModel(int slot, const std::string& path) = 0;
  // Reads a picture as the skin of model slot; false when it cannot be read.
  virtual bool readSkin(int slot, const std::string& path) = 0;
  // Whether a part, weapon or extra that cannot be read ends the assembly.
  // The body always does.
  virtual bool stopAtFirstProblem() const = 0;

protected:
  ~CharacterFiles() = default;
};

// The caller's side of an assembly: the files, and the slots they go into.
class CharacterSlots : public CharacterFiles {
public:
  // The model in a slot, or null.
  virtual const mdx_model_t* model(int slot) const = 0;
  virtual void emptyModel(int slot) = 0;
  // Takes the skin off the model of a slot: drawn untextured.
  virtual void emptySkin(int slot) = 0;

protected:
  ~CharacterSlots() = default;
};

// The model of a choice: "" for an index out of models (-1: none).
std::string character_choice_model(const std::vector<std::string>& models, int index);

// Loads model `name` into slot ("" empties it), its skin emptied first; a
// weapon or an extra also gets its own skin. False when the model or that
// skin cannot be read.
bool character_load_model(CharacterSlots& slots, const character_t& c, int slot, const std::string& name);

// Loads skin `number` of a part onto its model; a number the part lacks, or a
// part without a model, leaves it untextured. False when the picture cannot
// be read.
bool character_load_skin(CharacterSlots& slots, const character_t& c, int part, int number);

// The body, head and legs with their skins, then the weapon and the extras.
// False when the body cannot be read, or anything else when slots says so.
bool character_assemble(CharacterSlots& slots, const character_t& c, const character_choice_t& choice);

// A model of the character whose frame count is not the body's.
struct character_frame_mismatch_t {
  int slot;
  std::string name;  // the character's entry
  int frames;
};
// In slot order, of the models in the slots (null for an empty one); none
// without a body.
std::vector<character_frame_mismatch_t> character_frame_mismatches(const mdx_model_t* const (&models)[CHARACTER_SLOTS],
                                                                   const character_t& c,
                                                                   const character_choice_t& choice);
