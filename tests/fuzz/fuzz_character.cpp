// SPDX-License-Identifier: GPL-3.0-or-later
// The character finder over an archive's listing: the input's lines are the
// chosen model, then the entry names. A character found must hold together:
// its parts and files come from the listing, and every skin number it
// offers leads to a skin name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/character.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  std::vector<std::string> lines;
  for (size_t start = 0; start <= text.size();) {
    const size_t stop = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  const std::string chosen = lines.front();
  const std::vector<std::string> names(lines.begin() + 1, lines.end());

  int numbers[CHARACTER_PARTS] = {7, 7, 7};
  if (character_parse_skin_set(chosen, numbers)) {
    int back[CHARACTER_PARTS] = {};
    check(character_parse_skin_set(character_skin_set_text(numbers), back));
    check(std::equal(numbers, numbers + CHARACTER_PARTS, back));
  }

  character_t c;
  if (!character_find(chosen, names, &c)) return 0;
  check(!c.parts[CHARACTER_BODY].empty());
  check(!c.parts[CHARACTER_HEAD].empty() || !c.parts[CHARACTER_LEGS].empty());
  for (const std::string& f : c.files) check(listed(names, f));
  for (int part = 0; part < CHARACTER_PARTS; ++part) {
    check(c.parts[part].empty() || listed(c.files, c.parts[part]));
    const std::vector<int>& skins = c.skins[part];
    check(std::is_sorted(skins.begin(), skins.end()) &&
          std::adjacent_find(skins.begin(), skins.end()) == skins.end());
    for (int n : skins) {
      check(n >= 0 && n <= CHARACTER_MAX_SKIN);
      check(listed(c.files, character_skin_name(c, part, n)));
    }
  }
  int defaults[CHARACTER_PARTS];
  character_default_skins(c, defaults);
  for (int part = 0; part < CHARACTER_PARTS; ++part)
    check(defaults[part] == CHARACTER_NO_SKIN ? c.skins[part].empty()
                                              : std::binary_search(c.skins[part].begin(), c.skins[part].end(),
                                                                   defaults[part]));
  // The listing's names stand in for the skin names stored in the models.
  for (const std::vector<std::string>* items : {&c.weapons, &c.extras})
    for (const std::string& item : *items) {
      check(listed(c.files, item));
      const std::string skin = character_item_skin_name(c, item, names);
      check(skin.empty() || listed(c.files, skin));
    }
  return 0;
}
