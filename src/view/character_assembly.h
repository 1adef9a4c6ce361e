// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A character assembled into a view's model slots (model/character_load.h),
// for the window and the command-line tool alike.
#include <string>
#include <vector>

#include "model/character_load.h"

class ModelView;

// As the functions of model/character_load.h, into the view's slots, from
// the caller's files.
bool character_load_model(ModelView& view, const character_t& c, int slot, const std::string& name,
                          CharacterFiles& files);
bool character_load_skin(ModelView& view, const character_t& c, int part, int number, CharacterFiles& files);
bool character_assemble(ModelView& view, const character_t& c, const character_choice_t& choice,
                        CharacterFiles& files);
std::vector<character_frame_mismatch_t> character_frame_mismatches(const ModelView& view, const character_t& c,
                                                                   const character_choice_t& choice);
