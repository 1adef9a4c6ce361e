// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Kingpin character is not one model but the parts of one folder drawn
// together on one frame number: head, body and legs (players/<name>/ and
// models/actors/<name>/), each with numbered skins ("head_018.tga"), plus
// weapons ("w_pistol.mdx") and extras (alternative heads, hats, cigars).
//
// Everything here works on names: the files of a folder on disk or the
// entries of an archive, compared without regard to letter case (archives
// made on Windows mix it freely). The names handed back are the caller's own.
#include <string>
#include <vector>

enum { CHARACTER_HEAD = 0, CHARACTER_BODY = 1, CHARACTER_LEGS = 2, CHARACTER_PARTS = 3 };

// Where an assembled character's models go: the body drives the animation
// list, the frame range and the centring.
enum {
  CHARACTER_BODY_SLOT = 0,
  CHARACTER_HEAD_SLOT = 1,
  CHARACTER_LEGS_SLOT = 2,
  CHARACTER_WEAPON_SLOT = 3,
  CHARACTER_EXTRA_SLOT = 4,  // and 5
  CHARACTER_EXTRA_SLOTS = 2,
};

// A skin number a part does not have (or that nobody chose).
constexpr int CHARACTER_NO_SKIN = -1;
// Skin numbers are written with three digits.
constexpr int CHARACTER_MAX_SKIN = 999;

struct character_t {
  std::string folder;                       // the chosen name up to its last '/', with it ("" for none)
  std::string parts[CHARACTER_PARTS];       // model names; "" when the folder lacks the part
  std::vector<int> skins[CHARACTER_PARTS];  // skin numbers found for each part, ascending, no repeats
  std::vector<std::string> weapons;         // model names, in name order
  std::vector<std::string> extras;          // model names, in name order
  std::vector<std::string> files;           // every name directly in the folder
};

// The model slot of a part.
constexpr int character_part_slot(int part) {
  return part == CHARACTER_BODY ? CHARACTER_BODY_SLOT : part == CHARACTER_HEAD ? CHARACTER_HEAD_SLOT
                                                                                 : CHARACTER_LEGS_SLOT;
}

// Finds the character whose folder holds `chosen` among `names` (the files of
// that folder, or every entry of an archive; entries in deeper folders are
// ignored). False when the folder is no character folder: it needs a body
// ("body.mdx" or "upper_body.mdx") and a head or legs ("head.mdx",
// "legs.mdx" or "lower_body.mdx"), and `chosen` must be a model in it.
bool character_find(const std::string& chosen, const std::vector<std::string>& names, character_t* out);

// The skin of `part` numbered `number`: "<part stem>_NNN.tga", else ".pcx";
// "" when the folder has neither.
std::string character_skin_name(const character_t& c, int part, int number);

// The skin of a weapon or extra: "<stem>.tga" or "<stem>.pcx" beside it,
// else the first of the model's own skin names that the folder holds (by its
// file name; the stored folder may be the game's); "" when none is there.
std::string character_item_skin_name(const character_t& c, const std::string& model,
                                     const std::vector<std::string>& stored_skins);

// The set a character starts with: the lowest number all three parts have,
// else each part's own lowest; CHARACTER_NO_SKIN for a part without skins.
void character_default_skins(const character_t& c, int numbers[CHARACTER_PARTS]);

// The game's "HEAD BODY LEGS" form: three numbers of one to three digits
// separated by blanks ("018 016 010"). False, and numbers untouched, for
// anything else.
bool character_parse_skin_set(const std::string& text, int numbers[CHARACTER_PARTS]);
// "018 016 010"; a part without a number shows "---".
std::string character_skin_set_text(const int numbers[CHARACTER_PARTS]);
// "018".
std::string character_skin_number_text(int number);

// The file name of a name ("players/demo/w_pistol.mdx" -> "w_pistol.mdx").
std::string character_file_name(const std::string& name);

// The files directly in the folder of `path` on disk, as full paths; empty
// when the folder cannot be listed.
std::vector<std::string> character_list_folder(const std::string& path);

// A character inside an archive is remembered as the archive's path with the
// entry appended ("/games/kingpin/main/pak0.pak/players/thug/body.mdx").
// Splits such a path at the longest leading part that is a file on disk;
// false when the whole path is a file or no leading part is one.
bool character_split_archive_path(const std::string& path, std::string* archive, std::string* entry);
