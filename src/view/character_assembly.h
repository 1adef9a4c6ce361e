#pragma once
// A character assembled into a view's model slots (model/character_load.h),
// for the window and the command-line tool alike.
#include <string>
#include <vector>

#include "model/character_load.h"

class ModelView;

// Where the view's character comes from: the files, and how a problem is told.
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

// As the functions of model/character_load.h, into the view's slots.
bool character_load_model(ModelView& view, const character_t& c, int slot, const std::string& name,
                          CharacterFiles& files);
bool character_load_skin(ModelView& view, const character_t& c, int part, int number, CharacterFiles& files);
bool character_assemble(ModelView& view, const character_t& c, const character_choice_t& choice,
                        CharacterFiles& files);
std::vector<character_frame_mismatch_t> character_frame_mismatches(const ModelView& view, const character_t& c,
                                                                   const character_choice_t& choice);
