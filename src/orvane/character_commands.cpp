// SPDX-License-Identifier: GPL-3.0-or-later
// A Kingpin character assembled in one step: its parts, weapon and extras in
// the model slots, each with its skin, and the "Character" page that changes
// them one at a time.
#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "io/file_name.h"
#include "orvane/error_log.h"
#include "orvane/main_window.h"
#include "pak/pak.h"
#include "orvane/pak_browser.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/tab_control.h"
#include "view/model_view.h"

namespace {

std::vector<std::string> archive_names(const std::string& archive) {
  std::vector<pak_entry_t> entries;
  std::vector<std::string> names;
  if (!pak_read_directory(archive.c_str(), entries)) return names;
  names.reserve(entries.size());
  for (const pak_entry_t& e : entries) names.emplace_back(e.name);
  return names;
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

// Entries on disk are paths; an archive's are copied to a scratch file of
// the slot first (the view tells PCX from TGA by the name). Problems other
// than the body's do not stop the assembly.
class MainWindow::CharacterFilesOfWindow : public CharacterFiles {
public:
  explicit CharacterFilesOfWindow(MainWindow& w) : w_(w) {}
  std::string file(const std::string& name, int slot, bool skin) override {
    const std::string& archive = w_.shownCharacter_.archive;
    if (archive.empty()) return name;
    const std::string ext = skin ? (has_extension(name, ".pcx") ? ".pcx" : ".tga") : ".mdx";
    std::string why;
    const std::string scratch = PakBrowser::scratchPath("character" + std::to_string(slot) + ext, &why);
    if (scratch.empty() && scratchProblem.empty()) scratchProblem = why;
    if (scratch.empty() || !pak_extract_entry(archive.c_str(), name.c_str(), scratch.c_str())) return std::string();
    return scratch;
  }
  bool readModel(int slot, const std::string& path) override {
    if (slot != CHARACTER_BODY_SLOT) return w_.modelView->setModel(slot, path.c_str()) != nullptr;
    // loadModel would end the character when the body is replaced.
    w_.assemblingCharacter_ = true;
    const bool ok = w_.loadModel(path.c_str(), 0);
    w_.assemblingCharacter_ = false;
    return ok;
  }
  bool readSkin(int slot, const std::string& path) override {
    // An unreadable picture is reported by the TGA reader itself.
    std::string text = path;
    w_.modelView->loadTexture(text.data(), skin_texture_slot(slot));
    return true;
  }
  bool stopAtFirstProblem() const override { return false; }

  // Why no scratch copy could be made, from the first file asked for.
  std::string scratchProblem;

private:
  MainWindow& w_;
};

bool MainWindow::loadCharacter(const std::string& chosen, const std::string& archive) {
  character_t found;
  const std::vector<std::string> names = archive.empty() ? character_list_folder(chosen) : archive_names(archive);
  if (!character_find(chosen, names, &found)) return false;

  resetModels();

  shown_character_t& c = shownCharacter_;
  c = shown_character_t();
  c.archive = archive;
  c.found = std::move(found);
  character_default_skins(c.found, c.choice.skins);
  // The chosen file says which weapon or extra to start with; a body, head
  // or legs starts with the first weapon, so the figure comes armed.
  const auto chosen_in = [&chosen](const std::vector<std::string>& models) {
    for (size_t i = 0; i < models.size(); ++i)
      if (strcasecmp(models[i].c_str(), chosen.c_str()) == 0) return static_cast<int>(i);
    return -1;
  };
  c.choice.weapon = chosen_in(c.found.weapons);
  if (c.choice.weapon < 0 && !c.found.weapons.empty()) c.choice.weapon = 0;
  c.choice.extras[0] = chosen_in(c.found.extras);

  CharacterFilesOfWindow files(*this);
  if (!character_assemble(*modelView, c.found, c.choice, files)) {
    const std::string body = c.found.parts[CHARACTER_BODY];
    c = shown_character_t();
    std::string text = "Error reading model: " + (archive.empty() ? body : archive + "/" + body);
    if (!files.scratchProblem.empty()) text += "\n" + logNoScratchFolder(files.scratchProblem);
    ui_message_box(this, text, "ERROR", ICON_ERROR);
    return true;
  }
  c.active = true;
  // The character fills the slots; merging is for single models.
  modelCount_ = MODEL_SLOTS;
  refreshCharacterInfo();
  selectRenderMode(RENDER_TEXTURED);
  modelView->centerModel();

  showCharacterChoices();
  bool onTabs = false;
  for (int i = 0; i < tabs->pageCount(); ++i) onTabs = onTabs || tabs->page(i) == characterPage;
  if (!onTabs) tabs->addPage(characterPage, "Character");
  tabs->selectPage(tabs->pageCount() - 1);
  modelView->redraw();

  const std::string remembered = archive.empty() ? chosen : archive + "/" + chosen;
  recentFiles_.rememberModel(RECENT_CHARACTER_PREFIX + remembered);
  refreshRecentMenus();
  reportFrameCounts();
  return true;
}

void MainWindow::endCharacter() {
  if (!shownCharacter_.active) return;
  shownCharacter_ = shown_character_t();
  tabs->removePage(characterPage);
  characterPage->hide();
}

bool MainWindow::loadCharacterModel(int slot, const std::string& name) {
  CharacterFilesOfWindow files(*this);
  return character_load_model(*modelView, shownCharacter_.found, slot, name, files);
}

void MainWindow::loadCharacterSkin(int part) {
  CharacterFilesOfWindow files(*this);
  character_load_skin(*modelView, shownCharacter_.found, part, shownCharacter_.choice.skins[part], files);
}

void MainWindow::showCharacterChoices() {
  const shown_character_t& c = shownCharacter_;
  for (int part = 0; part < CHARACTER_PARTS; ++part) {
    skinChoices[part]->clear();
    for (int n : c.found.skins[part]) skinChoices[part]->add(character_skin_number_text(n));
    skinChoices[part]->select(index_of(c.found.skins[part], c.choice.skins[part]));
    skinChoices[part]->enable(!c.found.skins[part].empty());
  }
  skinSetEdit->setText(character_skin_set_text(c.choice.skins));
  fill_choice(weaponChoice, c.found.weapons, c.choice.weapon);
  for (int i = 0; i < CHARACTER_EXTRA_SLOTS; ++i) fill_choice(extraChoices[i], c.found.extras, c.choice.extras[i]);
}

void MainWindow::skinChosen(int part) {
  shown_character_t& c = shownCharacter_;
  if (!c.active) return;
  const int index = skinChoices[part]->selectedIndex();
  if (index < 0 || index >= static_cast<int>(c.found.skins[part].size())) return;
  if (c.found.skins[part][index] == c.choice.skins[part]) return;
  c.choice.skins[part] = c.found.skins[part][index];
  loadCharacterSkin(part);
  skinSetEdit->setText(character_skin_set_text(c.choice.skins));
  modelView->redraw();
}

void MainWindow::skinSetEdited() {
  shown_character_t& c = shownCharacter_;
  if (!c.active) return;
  // Applied as soon as the field holds a whole set; only the parts whose
  // number changed are reloaded.
  int numbers[CHARACTER_PARTS];
  if (!character_parse_skin_set(skinSetEdit->text(), numbers)) return;
  for (int part = 0; part < CHARACTER_PARTS; ++part) {
    if (numbers[part] == c.choice.skins[part]) continue;
    c.choice.skins[part] = numbers[part];
    loadCharacterSkin(part);
    skinChoices[part]->select(index_of(c.found.skins[part], numbers[part]));
  }
  modelView->redraw();
}

void MainWindow::itemChosen(int slot) {
  shown_character_t& c = shownCharacter_;
  if (!c.active) return;
  const bool weapon = slot == CHARACTER_WEAPON_SLOT;
  const int extra = slot - CHARACTER_EXTRA_SLOT;
  ChoiceList* list = weapon ? weaponChoice : extraChoices[extra];
  int& current = weapon ? c.choice.weapon : c.choice.extras[extra];
  const std::vector<std::string>& models = weapon ? c.found.weapons : c.found.extras;
  const int index = list->selectedIndex() - 1;
  if (index == current || index < -1) return;
  current = index;
  if (!loadCharacterModel(slot, character_choice_model(models, index)))
    ui_message_box(this, "Error reading model: " + character_choice_model(models, index), "ERROR", ICON_ERROR);
  refreshCharacterInfo();
  reportFrameCounts();
  modelView->redraw();
}

void MainWindow::reportFrameCounts() {
  shown_character_t& c = shownCharacter_;
  const mdx_model_t* body = modelView->model(CHARACTER_BODY_SLOT);
  if (!c.active || !body) return;
  std::string lines;
  for (const character_frame_mismatch_t& m : character_frame_mismatches(*modelView, c.found, c.choice)) {
    // Each model is reported once while the character is shown.
    if (std::find(c.reported.begin(), c.reported.end(), m.name) != c.reported.end()) continue;
    c.reported.push_back(m.name);
    char line[160];
    std::snprintf(line, sizeof line, "\n%s: %d frames", character_file_name(m.name).c_str(), m.frames);
    lines += line;
  }
  if (lines.empty()) return;
  const std::string bodyName = character_file_name(c.found.parts[CHARACTER_BODY]);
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
