// SPDX-License-Identifier: GPL-3.0-or-later
// A Kingpin character assembled in one step: "Load Character..." on a folder
// and from an archive, the "Character" page, frame counts that differ, and
// the recent entry that assembles it again.
#include <GL/gl.h>

#include <QtTest>
#include <cstring>

#include "commands_support.h"
#include "fixtures/character_fixture.h"
#include "orvane/pak_browser.h"
#include "pak_browser_support.h"
#include "scripted_dialogs.h"
#include "platform/system.h"
#include "platform/tab_control.h"

using namespace cmdtest;

namespace {

using rgb = std::array<uint8_t, 3>;
const rgb NO_TEXTURE = {0, 0, 0};

// The first texel of a texture slot as uploaded (the brightness scale is
// set to 1 by the tests, so it is the skin's own colour), or black for an
// empty slot.
rgb texel(ModelView* view, int textureSlot) {
  const unsigned texture = view->textures[textureSlot - 1];
  if (!texture || !view->makeCurrent()) return NO_TEXTURE;
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4 + 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return {pixels[0], pixels[1], pixels[2]};
}

rgb skin_of(ModelView* view, int modelSlot) { return texel(view, skin_texture_slot(modelSlot)); }

// Lowest point of the model's first frame (the file's z is the view's y):
// each fixture model sits at its own height.
float bottom(ModelView* view, int slot) {
  const mdx_model_t* m = view->model(slot);
  bounds_t box{};
  if (!m || !mdx_frame_bounds(m, box)) return -1000;
  return box.minY;
}

std::vector<std::string> entries(ChoiceList* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->entry(i));
  return out;
}

void pick(ChoiceList* list, int index) {
  list->select(index);
  act(list);
}

void type_skin_set(MainWindow* w, const std::string& text) {
  w->skinSetEdit->setText(text);
  act(w->skinSetEdit);
}

// The thug: sparse skin numbers, two weapons, a hat.
character_fixture_t thug() {
  character_fixture_t c;
  c.head_skins = {1, 18};
  c.body_skins = {1, 16};
  c.legs_skins = {1, 10};
  c.weapons = {{"w_pistol", 4}, {"w_shotgun", 4}};
  c.extras = {"fedora"};
  return c;
}

MainWindow* start_plain() {
  MainWindow* w = start();
  // Skins upload as they are, so texels show their own colours.
  w->modelView->setBrightness(0);
  w->modelView->draw();
  return w;
}

}  // namespace

class CharacterTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    setUp("character");
    // Scratch copies of archive entries go below the test's own folder.
    ::setenv("TMPDIR", dir().c_str(), 1);
  }
  void cleanup() { widget_destroy_all(); }

  void assemblesTheFolderOfAnyPart() {
    const std::string root = dir() + "/disk";
    QVERIFY(character_fixture_write_folder(root, thug()));
    const std::string folder = root + "/players/thug/";
    ScriptedDialogs ui;
    MainWindow* w = start_plain();
    ModelView* view = w->modelView;
    ui.answerFile(folder + "legs.mdx");
    choose(w, ID_LOAD_CHARACTER);
    QCOMPARE(ui.files.at(0).pattern, std::string("*.mdx"));
    QVERIFY(ui.boxes.empty());

    // Body, head, legs, the first weapon; no extra until one is asked for.
    QCOMPARE(bottom(view, CHARACTER_BODY_SLOT), 13.0f);
    QCOMPARE(bottom(view, CHARACTER_HEAD_SLOT), 27.0f);
    QCOMPARE(bottom(view, CHARACTER_LEGS_SLOT), 0.0f);
    QVERIFY(view->model(CHARACTER_WEAPON_SLOT));
    QVERIFY(!view->model(4) && !view->model(5));
    // Set 001 is the one all parts have; the weapon wears its own skin.
    QCOMPARE(skin_of(view, CHARACTER_HEAD_SLOT), character_fixture_skin_color("head", 1));
    QCOMPARE(skin_of(view, CHARACTER_BODY_SLOT), character_fixture_skin_color("body", 1));
    QCOMPARE(skin_of(view, CHARACTER_LEGS_SLOT), character_fixture_skin_color("legs", 1));
    QCOMPARE(skin_of(view, CHARACTER_WEAPON_SLOT), character_fixture_skin_color("w_pistol", -1));
    QCOMPARE(view->renderMode, int(RENDER_TEXTURED));
    QCOMPARE(w->renderModeChoice->selectedIndex(), 3);
    QCOMPARE(w->animationChoice->count() > 0, true);
    QCOMPARE(view->endFrame, 3);

    // The page lists exactly what the folder holds.
    QCOMPARE(w->tabs->pageCount(), 7);
    QCOMPARE(w->tabs->pageTitle(6), std::string("Character"));
    QCOMPARE(w->tabs->selectedPage(), 6);
    QCOMPARE(entries(w->skinChoices[CHARACTER_HEAD]), (std::vector<std::string>{"001", "018"}));
    QCOMPARE(entries(w->skinChoices[CHARACTER_BODY]), (std::vector<std::string>{"001", "016"}));
    QCOMPARE(entries(w->skinChoices[CHARACTER_LEGS]), (std::vector<std::string>{"001", "010"}));
    QCOMPARE(w->skinSetEdit->text(), std::string("001 001 001"));
    QCOMPARE(entries(w->weaponChoice), (std::vector<std::string>{"none", "w_pistol.mdx", "w_shotgun.mdx"}));
    QCOMPARE(w->weaponChoice->selectedIndex(), 1);
    QCOMPARE(entries(w->extraChoices[0]), (std::vector<std::string>{"none", "fedora.mdx"}));
    QCOMPARE(w->extraChoices[0]->selectedIndex(), 0);
    QCOMPARE(recent(0), "[mc]" + folder + "legs.mdx");

    // The game's "HEAD BODY LEGS" form picks mixed sets.
    type_skin_set(w, "018 016 010");
    QCOMPARE(skin_of(view, CHARACTER_HEAD_SLOT), character_fixture_skin_color("head", 18));
    QCOMPARE(skin_of(view, CHARACTER_BODY_SLOT), character_fixture_skin_color("body", 16));
    QCOMPARE(skin_of(view, CHARACTER_LEGS_SLOT), character_fixture_skin_color("legs", 10));
    QCOMPARE(w->skinChoices[CHARACTER_LEGS]->selectedIndex(), 1);
    // A number a part lacks leaves it bare, without a word; half a set waits.
    type_skin_set(w, "018 001 099");
    QCOMPARE(skin_of(view, CHARACTER_LEGS_SLOT), NO_TEXTURE);
    QCOMPARE(skin_of(view, CHARACTER_BODY_SLOT), character_fixture_skin_color("body", 1));
    QCOMPARE(w->skinChoices[CHARACTER_LEGS]->selectedIndex(), -1);
    type_skin_set(w, "001 016");
    QCOMPARE(skin_of(view, CHARACTER_HEAD_SLOT), character_fixture_skin_color("head", 18));
    // The choice lists and the field follow each other.
    pick(w->skinChoices[CHARACTER_LEGS], 1);
    QCOMPARE(skin_of(view, CHARACTER_LEGS_SLOT), character_fixture_skin_color("legs", 10));
    QCOMPARE(w->skinSetEdit->text(), std::string("018 001 010"));

    // Weapons and extras, each in its own slot.
    pick(w->weaponChoice, 2);
    QCOMPARE(skin_of(view, CHARACTER_WEAPON_SLOT), character_fixture_skin_color("w_shotgun", -1));
    pick(w->weaponChoice, 0);
    QVERIFY(!view->model(CHARACTER_WEAPON_SLOT));
    QCOMPARE(skin_of(view, CHARACTER_WEAPON_SLOT), NO_TEXTURE);
    pick(w->extraChoices[1], 1);
    QVERIFY(view->model(5));
    QCOMPARE(skin_of(view, 5), character_fixture_skin_color("fedora", -1));
    QVERIFY(!view->model(4));
    QCOMPARE(skin_of(view, CHARACTER_HEAD_SLOT), character_fixture_skin_color("head", 18));
    QVERIFY(ui.boxes.empty());

    // Another model ends the character and takes its page away.
    ui.answerFile(folder + "body.mdx");
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(w->tabs->pageCount(), 6);
    QVERIFY(!w->characterPage->isVisible());
    for (int slot = 1; slot < MODEL_SLOTS; ++slot) QVERIFY(!view->model(slot));
    QCOMPARE(recent(0), "[m] " + folder + "body.mdx");

    // The recent entry assembles the character again.
    QCOMPARE(recent(1), "[mc]" + folder + "legs.mdx");
    choose(w, ID_RECENT_MODEL_1 + 1);
    QCOMPARE(w->tabs->pageCount(), 7);
    QCOMPARE(bottom(view, CHARACTER_HEAD_SLOT), 27.0f);
    QCOMPARE(skin_of(view, CHARACTER_LEGS_SLOT), character_fixture_skin_color("legs", 1));
    QCOMPARE(recent(0), "[mc]" + folder + "legs.mdx");
    QVERIFY(ui.boxes.empty());
  }

  void otherFrameCountsAreReportedOnce() {
    character_fixture_t c = thug();
    c.folder = "players/short";
    c.weapons = {{"w_heavy machinegun", 2}, {"w_pistol", 4}};
    c.legs_skins = {};
    c.extras = {};
    const std::string root = dir() + "/short";
    QVERIFY(character_fixture_write_folder(root, c));
    ScriptedDialogs ui;
    MainWindow* w = start_plain();
    ui.answerFile(root + "/players/short/body.mdx");
    choose(w, ID_LOAD_CHARACTER);
    // Loaded all the same, and said once.
    QVERIFY(w->modelView->model(CHARACTER_WEAPON_SLOT));
    QCOMPARE(w->modelView->model(CHARACTER_WEAPON_SLOT)->header.num_frames, 2);
    QCOMPARE(int(ui.boxes.size()), 1);
    QCOMPARE(ui.boxes[0].caption, std::string("Orvane"));
    QVERIFY2(ui.boxes[0].text.find("body.mdx (4 frames)") != std::string::npos, ui.boxes[0].text.c_str());
    QVERIFY2(ui.boxes[0].text.find("w_heavy machinegun.mdx: 2 frames") != std::string::npos, ui.boxes[0].text.c_str());
    pick(w->weaponChoice, 2);
    pick(w->weaponChoice, 1);
    QCOMPARE(int(ui.boxes.size()), 1);
    // A part without skins stays bare and its choice is greyed.
    QCOMPARE(skin_of(w->modelView, CHARACTER_LEGS_SLOT), NO_TEXTURE);
    QVERIFY(!w->skinChoices[CHARACTER_LEGS]->isEnabled());
    QCOMPARE(w->skinSetEdit->text(), std::string("001 001 ---"));
    // No extras in this folder: their lists are greyed.
    QVERIFY(w->weaponChoice->isEnabled());
    QVERIFY(!w->extraChoices[0]->isEnabled() && !w->extraChoices[1]->isEnabled());
  }

  void assemblesFromAnArchive() {
    character_fixture_t c = thug();
    c.pcx_skins = true;
    const std::string pak = dir() + "/thug.pak";
    QVERIFY(character_fixture_write_pak(pak, c));
    ScriptedDialogs ui;
    MainWindow* w = start_plain();
    PakBrowser* b = w->pakBrowser;
    QVERIFY(b->openArchive(pak.c_str()));
    ui.answerPopup(PAK_LOAD_CHARACTER);
    pak_test::right_click(b, "players/thug/w_shotgun.mdx");
    QVERIFY(ui.popups.at(0).items.size() > 2);
    QVERIFY(ui.boxes.empty());
    ModelView* view = w->modelView;
    QCOMPARE(bottom(view, CHARACTER_BODY_SLOT), 13.0f);
    QCOMPARE(bottom(view, CHARACTER_HEAD_SLOT), 27.0f);
    QCOMPARE(skin_of(view, CHARACTER_HEAD_SLOT), character_fixture_skin_color("head", 1));
    QCOMPARE(skin_of(view, CHARACTER_LEGS_SLOT), character_fixture_skin_color("legs", 1));
    // The chosen weapon is the one drawn.
    QCOMPARE(w->weaponChoice->selectedIndex(), 2);
    QCOMPARE(skin_of(view, CHARACTER_WEAPON_SLOT), character_fixture_skin_color("w_shotgun", -1));
    type_skin_set(w, "18 16 10");
    QCOMPARE(skin_of(view, CHARACTER_BODY_SLOT), character_fixture_skin_color("body", 16));
    QCOMPARE(recent(0), "[mc]" + pak + "/players/thug/w_shotgun.mdx");

    // Unloaded, then assembled again from the recent entry, archive and all.
    choose(w, ID_UNLOAD_MODELS);
    QCOMPARE(w->tabs->pageCount(), 6);
    QVERIFY(!view->model(0));
    choose(w, ID_RECENT_MODEL_1);
    QCOMPARE(bottom(view, CHARACTER_HEAD_SLOT), 27.0f);
    QCOMPARE(w->weaponChoice->selectedIndex(), 2);
    QCOMPARE(w->tabs->pageCount(), 7);

    // An entry outside a character folder loads alone, as "Load Model" would.
    ui.answerPopup(PAK_LOAD_CHARACTER);
    pak_test::right_click(b, "models/props/crate.mdx");
    QCOMPARE(w->tabs->pageCount(), 6);
    QVERIFY(view->model(0));
    QVERIFY(ui.boxes.empty());
  }

  // Without a private scratch folder the box says which paths were refused.
  void archiveWithoutScratchFolderSaysWhy() {
    const std::string pak = dir() + "/thug-unscratched.pak";
    QVERIFY(character_fixture_write_pak(pak, thug()));
    ScriptedDialogs ui;
    MainWindow* w = start_plain();
    QVERIFY(w->pakBrowser->openArchive(pak.c_str()));
    const std::string runtime = dir() + "/runtime-file";
    test_write_file(runtime, {1});
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::filesystem::remove_all(sys_private_temp_folder());
    ::setenv("TMPDIR", (dir() + "/no-such-folder").c_str(), 1);
    ui.answerPopup(PAK_LOAD_CHARACTER);
    pak_test::right_click(w->pakBrowser, "players/thug/w_shotgun.mdx");
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", dir().c_str(), 1);
    QCOMPARE(ui.boxes.size(), size_t(1));
    QCOMPARE(ui.boxes[0].text, "Error reading model: " + pak + "/players/thug/body.mdx\nNo private scratch folder: " +
                                   runtime + ": not a folder; " + dir() +
                                   "/no-such-folder/orvane-XXXXXX: No such file or directory");
  }

  void aLoneModelLoadsAlone() {
    ScriptedDialogs ui;
    MainWindow* w = start_plain();
    const std::string path = model_file("lone.mdx");
    ui.answerFile(path);
    choose(w, ID_LOAD_CHARACTER);
    QVERIFY(w->modelView->model(0));
    QCOMPARE(w->tabs->pageCount(), 6);
    QCOMPARE(w->modelCount(), 1);
    QCOMPARE(recent(0), "[m] " + path);
    QVERIFY(ui.boxes.empty());
  }
};

QTEST_MAIN(CharacterTest)
#include "test_character.moc"
