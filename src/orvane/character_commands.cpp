// A Kingpin character assembled in one step: its parts, weapon and extras in
// the model slots, each with its skin, and the "Character" page that changes
// them one at a time.
#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "orvane/main_window.h"
#include "pak/pak.h"
#include "pak/pak_browser.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/tab_control.h"
#include "view/model_view.h"

shown_character_t shownCharacter;

namespace {

std::vector<std::string> archive_names(const std::string& archive) {
  std::vector<pak_entry_t> entries;
  std::vector<std::string> names;
  if (!pak_read_directory(archive.c_str(), entries)) return names;
  names.reserve(entries.size());
  for (const pak_entry_t& e : entries) names.emplace_back(e.name);
  return names;
}

bool is_pcx(const std::string& name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".pcx") == 0;
}

// A path on disk holding `name`: the name itself for a folder on disk, else
// the entry copied to a scratch file of the slot (the view tells PCX from
// TGA by the name). "" when it cannot be had.
std::string fetch(const std::string& name, int slot, bool skin) {
  const std::string& archive = shownCharacter.archive;
  if (archive.empty()) return name;
  const std::string ext = skin ? (is_pcx(name) ? ".pcx" : ".tga") : ".mdx";
  const std::string scratch = PakBrowser::scratchPath("character" + std::to_string(slot) + ext);
  if (scratch.empty() || !pak_extract_entry(archive.c_str(), name.c_str(), scratch.c_str())) return std::string();
  return scratch;
}

// The model of a choice list's entry: 0 is "none".
std::string chosen_model(const std::vector<std::string>& models, int index) {
  return index >= 0 && index < static_cast<int>(models.size()) ? models[index] : std::string();
}

void fill_choice(ChoiceList* list, const std::vector<std::string>& models, int selected) {
  list->clear();
  list->add("none");
  for (const std::string& m : models) list->add(character_file_name(m));
  list->select(selected + 1);
  list->enable(!models.empty());
}

int index_of(const std::vector<int>& numbers, int number) {
  auto it = std::find(numbers.begin(), numbers.end(), number);
  return it == numbers.end() ? -1 : static_cast<int>(it - numbers.begin());
}

}  // namespace

bool MainWindow::loadCharacter(const std::string& chosen, const std::string& archive) {
  character_t found;
  const std::vector<std::string> names = archive.empty() ? character_list_folder(chosen) : archive_names(archive);
  if (!character_find(chosen, names, &found)) return false;

  resetModels();

  shown_character_t& c = shownCharacter;
  c = shown_character_t();
  c.archive = archive;
  c.found = std::move(found);
  character_default_skins(c.found, c.skins);
  // The chosen file says which weapon or extra to start with; a body, head
  // or legs starts with the first weapon, so the figure comes armed.
  const auto chosen_in = [&chosen](const std::vector<std::string>& models) {
    for (size_t i = 0; i < models.size(); ++i)
      if (strcasecmp(models[i].c_str(), chosen.c_str()) == 0) return static_cast<int>(i);
    return -1;
  };
  c.weapon = chosen_in(c.found.weapons);
  if (c.weapon < 0 && !c.found.weapons.empty()) c.weapon = 0;
  c.extras[0] = chosen_in(c.found.extras);

  const std::string& body = c.found.parts[CHARACTER_BODY];
  if (!loadCharacterModel(CHARACTER_BODY_SLOT, body)) {
    c = shown_character_t();
    ui_message_box(this, "Error reading model: " + (archive.empty() ? body : archive + "/" + body), "ERROR",
                   ICON_ERROR);
    return true;
  }
  c.active = true;
  for (int part : {CHARACTER_HEAD, CHARACTER_LEGS})
    if (!c.found.parts[part].empty()) loadCharacterModel(character_part_slot(part), c.found.parts[part]);
  for (int part = 0; part < CHARACTER_PARTS; ++part) loadCharacterSkin(part);
  loadCharacterModel(CHARACTER_WEAPON_SLOT, chosen_model(c.found.weapons, c.weapon));
  for (int i = 0; i < CHARACTER_EXTRA_SLOTS; ++i)
    loadCharacterModel(CHARACTER_EXTRA_SLOT + i, chosen_model(c.found.extras, c.extras[i]));
  // The character fills the slots; merging is for single models.
  modelCount = MODEL_SLOTS;
  refreshCharacterInfo();
  selectRenderMode(RENDER_TEXTURED);
  modelView->centerModel();

  showCharacterChoices();
  if (tabs->pageCount() < 4) tabs->addPage(characterPage, "Character");
  tabs->selectPage(tabs->pageCount() - 1);
  modelView->redraw();

  const std::string remembered = archive.empty() ? chosen : archive + "/" + chosen;
  rememberRecentModel((RECENT_CHARACTER_PREFIX + remembered).c_str());
  refreshRecentMenus();
  reportFrameCounts();
  return true;
}

void MainWindow::endCharacter() {
  if (!shownCharacter.active) return;
  shownCharacter = shown_character_t();
  tabs->removePage(characterPage);
  characterPage->hide();
}

bool MainWindow::loadCharacterModel(int slot, const std::string& name) {
  modelView->loadTexture(nullptr, skin_texture_slot(slot));
  if (name.empty()) {
    modelView->setModel(slot, static_cast<const char*>(nullptr));
    return true;
  }
  const std::string path = fetch(name, slot, false);
  // loadModel would end the character when the body is replaced.
  assemblingCharacter_ = true;
  const bool ok = !path.empty() && (slot == 0 ? loadModel(path.c_str(), 0) : modelView->setModel(slot, path.c_str()) != nullptr);
  assemblingCharacter_ = false;
  if (!ok) {
    if (slot != 0) modelView->setModel(slot, static_cast<const char*>(nullptr));
    return false;
  }
  if (slot >= CHARACTER_WEAPON_SLOT) {
    // Weapons and extras carry one skin of their own, beside them or named inside.
    const mdx_model_t* model = modelView->model(slot);
    std::vector<std::string> stored;
    for (const auto& skin : model->skins) stored.emplace_back(skin.data());
    const std::string skin = character_item_skin_name(shownCharacter.found, name, stored);
    if (!skin.empty()) {
      std::string skinPath = fetch(skin, slot, true);
      if (!skinPath.empty()) modelView->loadTexture(skinPath.data(), skin_texture_slot(slot));
    }
  }
  return true;
}

void MainWindow::loadCharacterSkin(int part) {
  const int slot = character_part_slot(part);
  // A number the part lacks leaves it untextured, without a word: sets mix
  // parts of other characters freely.
  const std::string skin = character_skin_name(shownCharacter.found, part, shownCharacter.skins[part]);
  std::string path = skin.empty() || !modelView->model(slot) ? std::string() : fetch(skin, slot, true);
  if (path.empty())
    modelView->loadTexture(nullptr, skin_texture_slot(slot));
  else
    modelView->loadTexture(path.data(), skin_texture_slot(slot));
}

void MainWindow::showCharacterChoices() {
  const shown_character_t& c = shownCharacter;
  for (int part = 0; part < CHARACTER_PARTS; ++part) {
    skinChoices[part]->clear();
    for (int n : c.found.skins[part]) skinChoices[part]->add(character_skin_number_text(n));
    skinChoices[part]->select(index_of(c.found.skins[part], c.skins[part]));
    skinChoices[part]->enable(!c.found.skins[part].empty());
  }
  skinSetEdit->setText(character_skin_set_text(c.skins));
  fill_choice(weaponChoice, c.found.weapons, c.weapon);
  for (int i = 0; i < CHARACTER_EXTRA_SLOTS; ++i) fill_choice(extraChoices[i], c.found.extras, c.extras[i]);
}

void MainWindow::characterEvent(int id) {
  shown_character_t& c = shownCharacter;
  if (!c.active) return;
  if (id >= ID_HEAD_SKIN && id <= ID_LEGS_SKIN) {
    const int part = id - ID_HEAD_SKIN;
    const int index = skinChoices[part]->selectedIndex();
    if (index < 0 || index >= static_cast<int>(c.found.skins[part].size())) return;
    if (c.found.skins[part][index] == c.skins[part]) return;
    c.skins[part] = c.found.skins[part][index];
    loadCharacterSkin(part);
    skinSetEdit->setText(character_skin_set_text(c.skins));
  } else if (id == ID_SKIN_SET) {
    // Applied as soon as the field holds a whole set; only the parts whose
    // number changed are reloaded.
    int numbers[CHARACTER_PARTS];
    if (!character_parse_skin_set(skinSetEdit->text(), numbers)) return;
    for (int part = 0; part < CHARACTER_PARTS; ++part) {
      if (numbers[part] == c.skins[part]) continue;
      c.skins[part] = numbers[part];
      loadCharacterSkin(part);
      skinChoices[part]->select(index_of(c.found.skins[part], numbers[part]));
    }
  } else if (id == ID_WEAPON || id == ID_EXTRA_1 || id == ID_EXTRA_2) {
    ChoiceList* list = id == ID_WEAPON ? weaponChoice : extraChoices[id - ID_EXTRA_1];
    int& current = id == ID_WEAPON ? c.weapon : c.extras[id - ID_EXTRA_1];
    const std::vector<std::string>& models = id == ID_WEAPON ? c.found.weapons : c.found.extras;
    const int index = list->selectedIndex() - 1;
    if (index == current || index < -1) return;
    current = index;
    const int slot = id == ID_WEAPON ? CHARACTER_WEAPON_SLOT : CHARACTER_EXTRA_SLOT + (id - ID_EXTRA_1);
    if (!loadCharacterModel(slot, chosen_model(models, index)))
      ui_message_box(this, "Error reading model: " + chosen_model(models, index), "ERROR", ICON_ERROR);
    refreshCharacterInfo();
    reportFrameCounts();
  } else {
    return;
  }
  modelView->redraw();
}

void MainWindow::reportFrameCounts() {
  shown_character_t& c = shownCharacter;
  const mdx_model_t* body = modelView->model(CHARACTER_BODY_SLOT);
  if (!c.active || !body) return;
  const std::string bodyName = character_file_name(c.found.parts[CHARACTER_BODY]);
  std::string lines;
  for (int slot = 1; slot < MODEL_SLOTS; ++slot) {
    const mdx_model_t* m = modelView->model(slot);
    if (!m || m->header.num_frames == body->header.num_frames) continue;
    std::string name;
    for (int part = 0; part < CHARACTER_PARTS; ++part)
      if (character_part_slot(part) == slot) name = c.found.parts[part];
    if (slot == CHARACTER_WEAPON_SLOT) name = chosen_model(c.found.weapons, c.weapon);
    if (slot >= CHARACTER_EXTRA_SLOT) name = chosen_model(c.found.extras, c.extras[slot - CHARACTER_EXTRA_SLOT]);
    // Each model is reported once while the character is shown.
    if (std::find(c.reported.begin(), c.reported.end(), name) != c.reported.end()) continue;
    c.reported.push_back(name);
    char line[160];
    std::snprintf(line, sizeof line, "\n%s: %d frames", character_file_name(name).c_str(), m->header.num_frames);
    lines += line;
  }
  if (lines.empty()) return;
  char head[160];
  std::snprintf(head, sizeof head, "These parts have other frame counts than %s (%d frames); they are drawn only on the frames they have:\n",
                bodyName.c_str(), body->header.num_frames);
  ui_message_box(this, head + lines, "Orvane", ICON_INFO);
}

void MainWindow::refreshCharacterInfo() {
  // The figures of every slot, the frames the body's.
  for (int slot = 0; slot < MODEL_SLOTS; ++slot)
    if (const mdx_model_t* m = modelView->model(slot)) updateModelInfo(m, slot);
}
