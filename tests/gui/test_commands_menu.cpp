// SPDX-License-Identifier: GPL-3.0-or-later
// The "Model", "Skin", "Options" and "Help" commands end to end: scripted
// dialogs answer, message boxes are recorded.
#include <QRegularExpression>
#include <cctype>
#include <fstream>
#include <functional>

#include "commands_support.h"
#include "fixtures/pcx_writer.h"
#include "image/image.h"
#include "model/md2.h"
#include "platform/dialogs.h"
#include "scripted_dialogs.h"
#include "platform/system.h"

using namespace cmdtest;

namespace {
// Compares only the first four bytes with magic, so magic must hold at least four characters; a
// file shorter than four bytes gives false instead of being read past its end.
bool starts_with(const std::vector<uint8_t>& bytes, const char* magic) {
  return bytes.size() >= 4 && std::equal(magic, magic + 4, bytes.begin());
}

// Holds every URL passed to record_url, in order; homepageOpensTheManual installs record_url as
// the URL opener and then expects exactly one entry here.
std::vector<std::string> opened_urls;
// Records the URL instead of opening it and returns true as the opener's success result.
bool record_url(const std::string& url) {
  opened_urls.push_back(url);
  return true;
}
}  // namespace

// Each private slot is a Qt Test case. initTestCase calls setUp once for the class, and cleanup
// runs after every case to destroy all widgets, so each case builds its own window with start()
// and its own ScriptedDialogs, which answers file, colour and yes/no dialogs in the order they are
// queued.
class CommandsMenuTest : public QObject {
  Q_OBJECT

private slots:
  // Runs once, before the first case.
  void initTestCase() { setUp("commands_menu"); }
  // Runs after each case, so no window or widget outlives the case that made it.
  void cleanup() { widget_destroy_all(); }

  void loadModelAfterSixReplacesThemAll() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // The first pass loads and so resets the scene; the other five merge into the following slots.
    // Each file is built by model_file with 2 as its second argument.
    for (int i = 0; i < 6; ++i) {
      ui.answerFile(model_file("m" + std::to_string(i) + ".mdx", 2));
      choose(w, i == 0 ? ID_LOAD_MODEL : ID_MERGE_MODEL);
    }
    QCOMPARE(w->modelCount(), 6);
    // After six models every one of the MODEL_SLOTS slots is filled, which is why the seventh
    // merge below has nowhere to go.
    for (int s = 0; s < MODEL_SLOTS; ++s) QVERIFY(w->modelView->model(s));
    // Merged figures add up; frames stay the main model's.
    QCOMPARE(w->infoLabel->text(), info(12, 24, 12, 90, 40));
    // The second model's skin and a background picture give textures[1] and textures[2] values to
    // check after the later full load.
    ui.answerFile(picture_file("skin.tga"));
    choose(w, ID_LOAD_SKIN_2);
    ui.answerFile(picture_file("back.tga"));
    choose(w, ID_LOAD_BACKGROUND);
    QVERIFY(w->modelView->textures[1] != 0);

    // The seventh merge shows its dialog, then ignores the file.
    ui.answerFile(model_file("extra.mdx", 1));
    choose(w, ID_MERGE_MODEL);
    // Nine file dialogs so far: six models, two pictures and the refused seventh merge, which
    // still asks for its file.
    QCOMPARE(ui.files.size(), size_t(9));
    QCOMPARE(w->modelCount(), 6);
    QCOMPARE(w->infoLabel->text(), info(12, 24, 12, 90, 40));
    // The ignored file never reaches the recent list, so m5 is still on top.
    QCOMPARE(recent(0), "[m] " + dir() + "/m5.mdx");

    // A load with six models present replaces them all with this one file.
    ui.answerFile(model_file("new.mdx", 3));
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(ui.files.back().pattern, std::string("*.mdx *.md2"));
    // The folder the earlier models came from.
    QCOMPARE(ui.files.back().folder, dir());
    QVERIFY(!ui.files.back().save);
    QCOMPARE(w->modelCount(), 1);
    QVERIFY(w->modelView->model(0));
    for (int s = 1; s < MODEL_SLOTS; ++s) QCOMPARE(w->modelView->model(s), nullptr);
    // The reset clears the second model's skin along with its model, but the background texture in
    // textures[2] survives.
    QCOMPARE(w->modelView->textures[1], 0u);          // model 2's skin went
    QVERIFY(w->modelView->textures[2] != 0);          // the background stays
    QCOMPARE(w->infoLabel->text(), info(3, 4, 2, 15, 40));
    QCOMPARE(w->animationChoice->count(), 3);
    // The new model has 40 frames, so the last frame index is 39.
    QCOMPARE(w->modelView->endFrame, 39);
    QCOMPARE(recent(0), "[m] " + dir() + "/new.mdx");
    MenuItem item;
    // The first recent-model menu item shows the same text as recent(0) and is enabled.
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1, &item));
    QCOMPARE(item.text, "[m] " + dir() + "/new.mdx");
    QVERIFY(item.enabled);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(ui.unanswered, 0);
  }

  void idsWithoutARowDoNothing() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(model_file("kept.mdx"));
    choose(w, ID_LOAD_MODEL);
    // Forgets the dialogs from the load, so only dialogs raised by the ids below would show up in
    // the records.
    ui.clearRecords();
    // Each id is sent straight to handleEvent as an action. Every one must return 1 without
    // opening a dialog, asking a question or touching the loaded model.
    for (int id : {0, 1006, 1018, 1020, 1037, 1050, 1053, 2000, 2008, 3003, 3009, 3100, 3106, 4000, 4008, 5000}) {
      Event e;
      e.type = EV_ACTION;
      e.id = id;
      QCOMPARE(w->handleEvent(e), 1);
    }
    QVERIFY(ui.files.empty());
    QVERIFY(ui.boxes.empty());
    QCOMPARE(ui.unanswered, 0);
    QCOMPARE(w->modelCount(), 1);
    QVERIFY(w->modelView->model(0));
  }

  void mergeWithNothingLoadedIsTheMainModel() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(model_file("m0.mdx"));
    // With no main model, a merge fills slot 0 and sets up the animation list and frame range just
    // as a load would.
    choose(w, ID_MERGE_MODEL);
    QCOMPARE(w->modelCount(), 1);
    QVERIFY(w->modelView->model(0));
    QCOMPARE(w->animationChoice->entry(1), std::string("stand"));
    QCOMPARE(w->animationChoice->selectedIndex(), 0);
    QCOMPARE(w->modelView->endFrame, 39);
    // Cancelled dialogs change nothing, not even the reset.
    ui.cancelFile();
    choose(w, ID_LOAD_MODEL);
    ui.cancelFile();
    choose(w, ID_MERGE_MODEL);
    QCOMPARE(w->modelCount(), 1);
    QVERIFY(w->modelView->model(0));
    QVERIFY(ui.boxes.empty());
  }

  // The file is read before anything is reset: a failed load or merge
  // leaves the scene, its picture and the pages as they were, and the box
  // says why on its second line.
  void aFailedReadKeepsTheSceneAndSaysWhy() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(model_file("m0.mdx", 2));
    choose(w, ID_LOAD_MODEL);
    ui.answerFile(model_file("m1.mdx"));
    choose(w, ID_MERGE_MODEL);
    ui.answerFile(picture_file("skin.tga"));
    choose(w, ID_LOAD_MAIN_SKIN);
    // Pauses the animation so the two pixel reads below show the same frame and can be compared
    // byte for byte.
    w->command(ID_PAUSE);
    image_t before, after;
    QVERIFY(w->modelView->readPixels(before));
    const std::string figures = w->infoLabel->text();
    const int animations = w->animationChoice->count();
    ui.clearRecords();
    // Three unreadable files: the first half of a valid model, a short line of text and an empty
    // file.
    const std::string truncated = dir() + "/truncated.mdx";
    const auto whole = test_read_file(model_file("m0.mdx", 2));
    // Keeps whole.size() / 2 bytes, so for example a 1000-byte model becomes a 500-byte file.
    test_write_file(truncated, std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    const std::string text = dir() + "/text.mdx";
    std::ofstream(text) << "IDPX and nothing more";
    const std::string empty = dir() + "/empty.mdx";
    std::ofstream{empty};
    // Each bad file is tried as a merge and then as a load, giving six failures and six boxes.
    for (const std::string& bad : {truncated, text, empty}) {
      for (int id : {ID_MERGE_MODEL, ID_LOAD_MODEL}) {
        ui.answerFile(bad);
        choose(w, id);
        QVERIFY(!ui.boxes.empty());
        const std::string& shown = ui.boxes.back().text;
        const std::string first = "Error reading model: " + bad + "\n";
        // rfind with position 0 is a prefix test; the size check requires a reason after the
        // newline.
        QVERIFY2(shown.rfind(first, 0) == 0 && shown.size() > first.size(), shown.c_str());
        QCOMPARE(ui.boxes.back().caption, std::string("ERROR"));
        QCOMPARE(ui.boxes.back().icon, ICON_ERROR);
        QCOMPARE(ui.boxes.back().owner, static_cast<Widget*>(w));
      }
    }
    // After six failures, models, render mode, animation list, label, picture and the recent list
    // are all exactly as before.
    QCOMPARE(ui.boxes.size(), size_t(6));
    QCOMPARE(w->modelCount(), 2);
    QVERIFY(w->modelView->model(0) && w->modelView->model(1));
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    QCOMPARE(w->animationChoice->count(), animations);
    QCOMPARE(w->infoLabel->text(), figures);
    QVERIFY(w->modelView->readPixels(after));
    QVERIFY(before.pixels == after.pixels);
    QCOMPARE(recent(0), "[m] " + model_file("m1.mdx"));
  }

  void unloadKeepsBackgroundAndWater() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(model_file("m0.mdx"));
    choose(w, ID_LOAD_MODEL);
    ui.answerFile(model_file("m1.mdx"));
    choose(w, ID_MERGE_MODEL);
    // The same picture fills the main skin, the second skin and the water.
    for (int id : {ID_LOAD_MAIN_SKIN, ID_LOAD_SKIN_2, ID_LOAD_WATER}) {
      ui.answerFile(picture_file("skin.tga"));
      choose(w, id);
    }
    // Unloading clears both models and their skins (textures[0] and [1]) but keeps the water
    // picture in textures[3] and its view flag.
    choose(w, ID_UNLOAD_MODELS);
    QCOMPARE(w->modelCount(), 0);
    for (int s = 0; s < MODEL_SLOTS; ++s) QCOMPARE(w->modelView->model(s), nullptr);
    QCOMPARE(w->modelView->textures[0], 0u);
    QCOMPARE(w->modelView->textures[1], 0u);
    QVERIFY(w->modelView->textures[3] != 0);
    QVERIFY(w->modelView->hasFlag(VIEW_WATER));
    QCOMPARE(w->infoLabel->text(), std::string("No Models."));
    QCOMPARE(w->animationChoice->count(), 0);
    // With no model the frame range collapses to 0.
    QCOMPARE(w->modelView->endFrame, 0);
    // The next merge is the main model again.
    ui.answerFile(model_file("one_skin.mdx", 1));
    choose(w, ID_MERGE_MODEL);
    QVERIFY(w->modelView->model(0));
    QCOMPARE(w->infoLabel->text(), info(1, 4, 2, 15, 40));
  }

  void saveAsMd2AddsTheExtensionOnlyWhenMissing() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // Without a main model nothing is written and nothing said.
    ui.answerFile(dir() + "/none");
    choose(w, ID_SAVE_MD2);
    QCOMPARE(ui.files.back().pattern, std::string("*.md2"));
    QVERIFY(ui.files.back().save);
    // No model: no name to propose, and no folder saved into yet.
    QCOMPARE(ui.files.back().folder, std::string(std::getenv("HOME")));
    QVERIFY(!std::filesystem::exists(dir() + "/none.md2"));

    // After a load, the cancelled dialogs are checked only for the path they propose.
    ui.answerFile(model_file("m0.mdx"));
    choose(w, ID_LOAD_MODEL);
    // The save dialogs propose the model's name beside it, with their own
    // extension.
    ui.cancelFile();
    choose(w, ID_SAVE_MD2);
    QCOMPARE(ui.files.back().folder, dir() + "/m0.md2");
    ui.cancelFile();
    choose(w, ID_SCREENSHOT);
    QCOMPARE(ui.files.back().folder, dir() + "/m0.tga");
    // Pairs the name typed into the dialog with the file that must appear. ".md2" is appended
    // unless the name already ends in lowercase ".md2": "thug" becomes "thug.md2", "thug.MD2"
    // becomes "thug.MD2.md2", and "thug.md2.bak" is kept.
    struct Case {
      const char* chosen;
      const char* written;
    };
    const Case cases[] = {
        {"thug", "thug.md2"},
        {"thug.MD2", "thug.MD2.md2"},  // case-sensitive
        {"thug.md2.bak", "thug.md2.bak"},
        {"plain.md2", "plain.md2"},
    };
    for (const Case& c : cases) {
      ui.answerFile(dir() + "/" + c.chosen);
      choose(w, ID_SAVE_MD2);
      // The written file must begin with the four bytes "IDP2".
      QVERIFY2(starts_with(test_read_file(dir() + "/" + c.written), "IDP2"), c.written);
    }
    // No other spelling was written, so each case produced exactly one file.
    QVERIFY(!std::filesystem::exists(dir() + "/thug.MD2"));
    QVERIFY(!std::filesystem::exists(dir() + "/thug.md2.bak.md2"));
    QVERIFY(ui.boxes.empty());

    // The parent folders do not exist, so the save fails; the extension is added before the
    // attempt, which is why the box names "out.md2".
    std::string unwritable = dir() + "/no/such/folder/out";
    ui.answerFile(unwritable);
    choose(w, ID_SAVE_MD2);
    QCOMPARE(ui.boxes.size(), size_t(1));
    // The first line as always; the system's reason under it.
    QCOMPARE(ui.boxes[0].text, "Error saving model: " + unwritable + ".md2\nNo such file or directory");
    QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[0].icon, ICON_ERROR);
  }

  void skinCommandsFillTheirSlotsAndTexture() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // No model is needed for a skin, and the mode becomes textured anyway.
    const std::pair<int, int> commands[] = {{ID_LOAD_MAIN_SKIN, 1}, {ID_LOAD_SKIN_2, 2}, {ID_LOAD_SKIN_3, 5},
                                            {ID_LOAD_SKIN_4, 6},    {ID_LOAD_SKIN_5, 7}, {ID_LOAD_SKIN_6, 8}};
    for (auto [id, slot] : commands) {
      // Flat mode is set before each command so the switch to textured is seen every time; index 3
      // of the render-mode choice is textured.
      w->selectRenderMode(RENDER_FLAT);
      ui.answerFile(picture_file("skin.tga"));
      choose(w, id);
      QCOMPARE(ui.files.back().pattern, std::string("*.tga *.pcx *.png *.jpg *.jpeg"));
      QVERIFY2(w->modelView->textures[slot - 1] != 0, qPrintable(QString::number(id)));
      QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
      QCOMPARE(w->renderModeChoice->selectedIndex(), 3);
    }
    // Folders and names in capitals load as they are spelt.
    std::filesystem::create_directories(dir() + "/Skins");
    std::filesystem::copy_file(picture_file("skin.tga"), dir() + "/Skins/Thug.TGA",
                               std::filesystem::copy_options::overwrite_existing);
    // Empties slot 1 first, so the check below can only pass if the capitalised file loaded.
    w->modelView->loadTexture(nullptr, 1);
    ui.answerFile(dir() + "/Skins/Thug.TGA");
    choose(w, ID_LOAD_MAIN_SKIN);
    QVERIFY(w->modelView->textures[0] != 0);
    // A name without ".tga" loads nothing and says nothing; still textured.
    w->modelView->loadTexture(nullptr, 1);
    w->selectRenderMode(RENDER_FLAT);
    // The same picture bytes under an unknown extension are not loaded, yet the mode still turns
    // textured and no box appears.
    std::filesystem::copy_file(picture_file("skin.tga"), dir() + "/skin.picture",
                               std::filesystem::copy_options::overwrite_existing);
    ui.answerFile(dir() + "/skin.picture");
    choose(w, ID_LOAD_MAIN_SKIN);
    QCOMPARE(w->modelView->textures[0], 0u);
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    QVERIFY(ui.boxes.empty());
  }

  // Off at first, so "Load Model..." shows a model as it always has; on, a
  // model read from an unpacked game folder wears the skin it names, spelt
  // in other letter case with backslashes. The choice outlives the window in
  // the preferences, the settings file keeping its size.
  void findModelSkinsIsOffUntilChosenAndRemembered() {
    ScriptedDialogs ui;
    // Removing the preferences file makes the option start from its default, off.
    std::filesystem::remove(preferencesFilePath());
    const std::string thug = dir() + "/game/main/models/actors/Thug";
    std::filesystem::create_directories(thug);
    mdx_fixture_t m = model_with_frames({"stand1"});
    // The skin name uses backslashes and a letter case different from both the "Thug" folder and
    // the "thug_001.tga" file, so it is only found if the lookup ignores case and treats
    // backslashes as separators.
    m.skins = {"Models\\Actors\\thug\\THUG_001.tga"};
    QVERIFY(mdx_fixture_write(thug + "/body.mdx", m));
    QVERIFY(mdx_fixture_write(thug + "/head.mdx", m));
    QVERIFY(tga_fixture_write(thug + "/thug_001.tga", tga_fixture_file(2, 6, 5, 24, tga_fixture_picture(6, 5))));

    MainWindow* w = start();
    MenuItem item;
    QVERIFY(w->menuBar->findItem(ID_FIND_MODEL_SKINS, &item));
    QVERIFY(item.checkable && !item.checked);
    ui.answerFile(thug + "/body.mdx");
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(w->modelView->textures[0], 0u);
    // With the option off, the load leaves the skin slot empty and the mode wireframe.
    QCOMPARE(w->modelView->renderMode, int(RENDER_WIREFRAME));

    choose(w, ID_FIND_MODEL_SKINS);
    QVERIFY(w->menuBar->findItem(ID_FIND_MODEL_SKINS, &item));
    QVERIFY(item.checked);
    ui.answerFile(thug + "/body.mdx");
    choose(w, ID_LOAD_MODEL);
    QVERIFY(w->modelView->textures[0] != 0);
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    // A merged model wears its own.
    ui.answerFile(thug + "/head.mdx");
    choose(w, ID_MERGE_MODEL);
    QVERIFY(w->modelView->textures[1] != 0);

    // Destroying the windows stores the option; the settings file must still be 2048 bytes long,
    // and the preferences file holds the option as its own line.
    widget_destroy_all();
    QCOMPARE(test_file_size(settingsFilePath()), size_t(2048));
    const std::vector<uint8_t> kept = test_read_file(preferencesFilePath());
    QVERIFY(std::string(kept.begin(), kept.end()).find("find_model_skins=1\n") != std::string::npos);
    w = start(true);
    QVERIFY(w->menuBar->findItem(ID_FIND_MODEL_SKINS, &item));
    QVERIFY(item.checked);
    // Straight from the command line too.
    widget_destroy_all();
    // A model named on the command line also gets its skin while the option is on.
    w = open_main_window(thug + "/body.mdx");
    QVERIFY(w->modelView->textures[0] != 0);

    // Unticking the option is also stored, so the next window starts with it off and loads no
    // skin.
    choose(w, ID_FIND_MODEL_SKINS);
    widget_destroy_all();
    w = start(true);
    QVERIFY(w->menuBar->findItem(ID_FIND_MODEL_SKINS, &item));
    QVERIFY(!item.checked);
    ui.answerFile(thug + "/body.mdx");
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(w->modelView->textures[0], 0u);
  }

  void backgroundAndWaterPictures() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    for (int id : {ID_LOAD_BACKGROUND, ID_LOAD_WATER}) {
      bool background = id == ID_LOAD_BACKGROUND;
      CheckBox* box = background ? w->backgroundCheck : w->waterCheck;
      int flag = background ? VIEW_BACKGROUND : VIEW_WATER;
      // A failure leaves flags and mode alone.
      ui.answerFile(dir() + "/missing.tga");
      choose(w, id);
      QVERIFY(!ui.boxes.empty());
      QCOMPARE(ui.boxes.back().text,
               "Error loading texture.\n" + dir() + "/missing.tga: the picture cannot be read");
      QCOMPARE(ui.boxes.back().caption, std::string("ERROR"));
      QCOMPARE(ui.boxes.back().icon, ICON_ERROR);
      QVERIFY(!box->isTicked());
      QVERIFY(!w->modelView->hasFlag(flag));
      // A failed load leaves the mode wireframe, the checkbox unticked and the flag off.
      QCOMPARE(w->modelView->renderMode, int(RENDER_WIREFRAME));
      ui.clearRecords();
      // A file with an unknown extension gets a different reason from a missing one.
      ui.answerFile(dir() + "/notes.txt");
      choose(w, id);
      QCOMPARE(ui.boxes.back().text, "Error loading texture.\n" + dir() + "/notes.txt: not a .tga, .pcx, .png or .jpg picture");

      ui.clearRecords();
      ui.answerFile(picture_file("back.tga"));
      choose(w, id);
      QVERIFY(ui.boxes.empty());
      QVERIFY(box->isTicked());
      QVERIFY(w->modelView->hasFlag(flag));
      // Success ticks the checkbox, sets the flag, fills textures[2] for the background or
      // textures[3] for the water, and turns the mode textured.
      QVERIFY(w->modelView->textures[background ? 2 : 3] != 0);
      QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
      // Back to wireframe, so the water pass can check again that its failure leaves the mode
      // alone.
      w->selectRenderMode(RENDER_WIREFRAME);
    }
  }

  void colourDialogsStartTruncatedAndSetTheColour() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    ModelView* v = w->modelView;
    const std::pair<int, float*> commands[] = {{ID_BACKGROUND_COLOR, v->backgroundColor},
                                               {ID_WIREFRAME_COLOR, v->wireframeColor},
                                               {ID_SHADE_COLOR, v->shadeColor},
                                               {ID_LIGHT_COLOR, v->lightColor}};
    // Each colour dialog opens with the current colour scaled to 0–255 and truncated: 0.999 × 255
    // = 254.745 becomes 254 and 0.5 × 255 = 127.5 becomes 127. Answering 255, 0, 51 then stores
    // 1.0, 0.0 and 51 / 255.
    for (auto [id, colour] : commands) {
      colour[0] = 0.999f;
      colour[1] = 0.5f;
      colour[2] = 0.0f;
      ui.answerColor(255, 0, 51);
      choose(w, id);
      QCOMPARE(ui.colors.back().rgb, (std::array<int, 3>{254, 127, 0}));
      QCOMPARE(colour[0], 1.0f);
      QCOMPARE(colour[1], 0.0f);
      QCOMPARE(colour[2], 51 / 255.0f);
      // A cancelled dialog still opened with the stored colour, now 255, 0, 51, and leaves that
      // colour unchanged.
      ui.cancelColor();
      choose(w, id);
      QCOMPARE(ui.colors.back().rgb, (std::array<int, 3>{255, 0, 51}));
      QCOMPARE(colour[0], 1.0f);
    }
  }

  void lightNormalsForTheFirstTwoSlotsAndCentring() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // Every stored normal points the same way (index 0): regeneration must
    // change the first two models and leave the third alone.
    for (int i = 0; i < 3; ++i) {
      ui.answerFile(model_file("m" + std::to_string(i) + ".mdx"));
      choose(w, i == 0 ? ID_LOAD_MODEL : ID_MERGE_MODEL);
    }
    // Reads the normal of the first vertex of frame 0 in the given slot, as an array so two
    // readings can be compared.
    auto normal = [w](int slot) {
      const float* n = w->modelView->model(slot)->frames[0].verts[0].normal;
      return std::array<float, 3>{n[0], n[1], n[2]};
    };
    const auto before = normal(2);
    QCOMPARE(normal(0), before);
    choose(w, ID_LIGHT_NORMALS);
    QVERIFY(normal(0) != before);
    QVERIFY(normal(1) != before);
    QCOMPARE(normal(2), before);

    // Disturbs the camera so that centring has to reset the rotation and move the pan.
    w->modelView->rotationX = 33;
    w->modelView->panX = 7;
    choose(w, ID_CENTER_MODEL);
    QCOMPARE(w->modelView->rotationX, 0.0f);
    QVERIFY(w->modelView->panX != 7.0f);
  }

  // "Center Model" frames the frames that play, whichever is on show: the
  // same camera as at loading, playing or paused on any frame (where the
  // view itself holds only that frame).
  void centerModelGivesOnePictureWhicheverFrameIsOnShow() {
    MainWindow* w = start();
    const std::string path = dir() + "/wander.mdx";
    std::vector<mdx_fixture_frame> frames;
    // Four square frames of one animation, each placed at a different spot, so frames that each
    // framed only themselves would give different cameras.
    for (const auto& at : {std::array<float, 2>{0, 0}, {-60, 40}, {70, -30}, {10, 90}})
      frames.push_back(mdx_fixture_square_frame("walk", at[0], 0, at[1], 10));
    QVERIFY(mdx_fixture_write(path, mdx_fixture_square_model(frames)));
    QVERIFY(w->loadModel(path.c_str(), 0));
    ModelView* v = w->modelView;
    auto camera = [v] { return std::array<float, 5>{v->rotationX, v->rotationY, v->panX, v->panY, v->distance}; };
    const std::array<float, 5> loaded = camera();
    auto center = [&] {
      // Disturbs the camera before each centring, so a command that did nothing would fail the
      // comparison.
      v->rotationX = 20, v->panX = 3, v->panY = -4, v->distance = 5;
      choose(w, ID_CENTER_MODEL);
    };
    v->setFrameState(0, 3, 2, 3, 0.5f);
    center();
    QCOMPARE(camera(), loaded);
    // Paused, each of four steps shows another frame, and centring on any of them must give the
    // camera from loading time.
    w->command(ID_PAUSE);
    for (int k = 0; k < 4; ++k) {
      w->command(ID_NEXT_FRAME);
      center();
      QCOMPARE(camera(), loaded);
    }
  }

  // Options > View holds the six camera views; keys 1 to 6 on the focused
  // view choose the same ones.
  void cameraViewsFromTheSubmenuAndKeys() {
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file("forty.mdx").c_str(), 0));
    ModelView* v = w->modelView;
    // The first preset is labelled "Front" once the accelerator mark is removed, and it is a plain
    // item rather than a submenu.
    QAction* first = menu_action(w, ID_VIEW_PRESET_1);
    QVERIFY(first);
    QCOMPARE(first->text().remove('&'), QString("Front"));
    QVERIFY(first->menu() == nullptr);
    QSet<QString> turns;
    std::vector<std::array<float, 3>> cameras;
    // Each of the six presets starts from the same disturbed rotation; all six rotation pairs must
    // differ and every distance must be positive.
    for (int p = 0; p < 6; ++p) {
      v->rotationX = 11;
      v->rotationY = 13;
      choose(w, ID_VIEW_PRESET_1 + p);
      turns.insert(QString("%1,%2").arg(v->rotationX).arg(v->rotationY));
      cameras.push_back({v->rotationX, v->rotationY, v->distance});
      QVERIFY(v->distance > 0);
    }
    QCOMPARE(turns.size(), 6);

    w->frame()->activateWindow();
    // The key presses need an active window, so this half is skipped where none can be made
    // active.
    if (!QTest::qWaitForWindowActive(w->frame())) QSKIP("the window cannot be made active here");
    v->native()->setFocus();
    // Keys 1 to 6 must reproduce the cameras the menu gave, including the distance, which is first
    // set to 999.
    for (int p = 0; p < 6; ++p) {
      v->rotationX = 11;
      v->rotationY = 13;
      v->distance = 999;
      QTest::keyClick(v->native(), Qt::Key(Qt::Key_1 + p));
      QCOMPARE(v->rotationX, cameras[p][0]);
      QCOMPARE(v->rotationY, cameras[p][1]);
      QCOMPARE(v->distance, cameras[p][2]);
    }
    // Other digits leave the camera be.
    QTest::keyClick(v->native(), Qt::Key_7);
    QCOMPARE(v->rotationY, cameras[5][1]);
  }

  void recentModelsExchangeWithTheTop() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // Each load puts its file on top, so after four loads P is first and S is fourth.
    for (const char* name : {"S.mdx", "R.mdx", "Q.mdx", "P.mdx"}) {
      ui.answerFile(model_file(name));
      choose(w, ID_LOAD_MODEL);
    }
    auto entry = [](const char* name) { return "[m] " + dir() + "/" + name; };
    QCOMPARE(recent(0), entry("P.mdx"));
    QCOMPARE(recent(3), entry("S.mdx"));
    // Reopening R exchanges it with the top: nothing is reset, the count stays.
    ui.answerFile(model_file("m1.mdx"));
    choose(w, ID_MERGE_MODEL);
    QCOMPARE(recent(0), entry("m1.mdx"));  // a fifth drops the oldest, S
    QCOMPARE(recent(3), entry("R.mdx"));
    // Reopening the fourth entry swaps it with the top: R goes to 0 and m1 to 3, while P and Q
    // stay where they were.
    choose(w, ID_RECENT_MODEL_1 + 3);
    QCOMPARE(recent(0), entry("R.mdx"));
    QCOMPARE(recent(1), entry("P.mdx"));
    QCOMPARE(recent(2), entry("Q.mdx"));
    QCOMPARE(recent(3), entry("m1.mdx"));
    QCOMPARE(w->modelCount(), 2);
    QVERIFY(w->modelView->model(1));
    // R's 40 frames are now the main model, yet the merged model in slot 1 stays and the count is
    // still 2.
    QCOMPARE(w->modelView->model(0)->frames.size(), size_t(40));
    MenuItem item;
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1, &item));
    QCOMPARE(item.text, entry("R.mdx"));
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1 + 3, &item));
    QCOMPARE(item.text, entry("m1.mdx"));
    // The same file in another letter case is found and keeps its first spelling.
    ui.answerFile(model_file("q.mdx"));
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(recent(0), entry("Q.mdx"));
    QCOMPARE(recent(2), entry("R.mdx"));

    // An entry not marked "m" goes into model slot 1.
    std::string other = "[x] " + model_file("m2.mdx");
    // The entry only reaches the menu after refreshRecentMenus.
    w->recentFiles().setEntry(2, other);
    w->refreshRecentMenus();
    // Empties slot 1, so the check below shows that the reopened entry went there.
    w->modelView->setModel(1, static_cast<const char*>(nullptr));
    choose(w, ID_RECENT_MODEL_1 + 2);
    QVERIFY(w->modelView->model(1));
    QCOMPARE(recent(0), other);

    // A file gone since: the question, and on "No" the list stays; on
    // "Yes" the entry goes and the ones below move up. Nothing is loaded.
    std::filesystem::remove(dir() + "/Q.mdx");
    std::string q = "[m] " + dir() + "/Q.mdx";
    // The missing file's entry is put second, and whatever lies below it is noted so the move-up
    // can be checked.
    w->recentFiles().setEntry(1, q);
    w->refreshRecentMenus();
    const std::string below = recent(2);
    ui.clearRecords();
    const mdx_model_t* shown = w->modelView->model(0);
    // Answers "No" to the question, so the list must stay as it is.
    ui.answerYesNo(false);
    choose(w, ID_RECENT_MODEL_1 + 1);
    QCOMPARE(ui.questions.size(), size_t(1));
    QCOMPARE(ui.questions[0].text, "File not found: " + dir() + "/Q.mdx\nRemove it from the recent list?");
    QCOMPARE(ui.questions[0].owner, static_cast<Widget*>(w));
    QVERIFY(ui.boxes.empty());
    QCOMPARE(recent(0), other);
    QCOMPARE(recent(1), q);
    // Answers "Yes": the entry goes, the one below moves up into place 1, and the main model is
    // not replaced.
    ui.answerYesNo(true);
    choose(w, ID_RECENT_MODEL_1 + 1);
    QCOMPARE(recent(0), other);
    QCOMPARE(recent(1), below);
    QCOMPARE(w->modelView->model(0), shown);
    QCOMPARE(ui.unanswered, 0);
  }

  // A model read with warnings writes them to the log once for the file,
  // however often it is loaded, merged or reopened; another file has its own.
  void modelWarningsAreLoggedOncePerFile() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    mdx_fixture_t m = model_with_frames({"stand1", "stand2"});
    // Adds a triangle naming vertex 9; the expected log line below shows the reader leaves it out
    // with a warning instead of refusing the file.
    m.tris.push_back({0, 1, 9});
    const std::string path = dir() + "/tolerant.mdx", other = dir() + "/tolerant-too.mdx";
    QVERIFY(mdx_fixture_write(path, m));
    QVERIFY(mdx_fixture_write(other, m));
    // Removes the log, so only this case's lines are compared.
    std::filesystem::remove(errorLogPath());
    // Two loads, a merge and the recent reopen below all read the same path, yet that path gets
    // only one warning line.
    for (int id : {ID_LOAD_MODEL, ID_LOAD_MODEL, ID_MERGE_MODEL}) {
      ui.answerFile(path);
      choose(w, id);
    }
    choose(w, ID_RECENT_MODEL_1);
    ui.answerFile(other);
    choose(w, ID_MERGE_MODEL);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(w->modelCount(), 3);
    const std::string warning = ": 1 triangle names a missing vertex and was left out\n";
    const std::vector<uint8_t> log = test_read_file(errorLogPath());
    // The log holds exactly two lines, one per file, in the order the files were first read.
    QCOMPARE(std::string(log.begin(), log.end()), path + warning + other + warning);
  }

  // Every label of the menu bar (less its accelerator mark and "...") is
  // in the manual, and in orvane(1), which carries the manual's sections.
  // The recent lists' items are paths, not labels.
  void everyMenuLabelIsInTheManualAndTheManPage() {
    MainWindow* w = start();
    // Runs of white space as one blank, as both are read.
    const auto words = [](const std::string& text) {
      std::string out;
      for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
          out += c;
        else if (!out.empty() && out.back() != ' ')
          out += ' ';
      }
      return out;
    };
    // Removes the HTML tags and decodes four entities. "&amp;" is decoded last, so "&amp;lt;"
    // becomes "&lt;" and not "<".
    std::vector<uint8_t> bytes = test_read_file(ORVANE_MANUAL);
    std::string manual = QString::fromStdString(std::string(bytes.begin(), bytes.end()))
                             .remove(QRegularExpression("<[^>]*>"))
                             .replace("&lt;", "<")
                             .replace("&gt;", ">")
                             .replace("&quot;", "\"")
                             .replace("&amp;", "&")
                             .toStdString();
    bytes = test_read_file(ORVANE_MAN_PAGE);
    // Removes the man page's \fB, \fI, \fR and \& escapes, and turns "\-" into "-" and "\e" into a
    // backslash.
    std::string page = QString::fromStdString(std::string(bytes.begin(), bytes.end()))
                           .remove(QRegularExpression("\\\\f[BIR]|\\\\&"))
                           .replace("\\-", "-")
                           .replace("\\e", "\\")
                           .toStdString();
    manual = words(manual);
    page = words(page);
    QVERIFY(!manual.empty() && !page.empty());
    int labels = 0;
    // Visits every action of a menu and recurses into submenus. Separators are skipped, as is
    // every id from ID_RECENT_MODEL_1 up to ID_RECENT_PAK_1 + 3, whose items show paths.
    std::function<void(QWidget*)> walk = [&](QWidget* menu) {
      for (QAction* a : menu->actions()) {
        const int id = a->property("orvane_id").toInt();
        if (a->isSeparator() || (id >= ID_RECENT_MODEL_1 && id < ID_RECENT_PAK_1 + 4)) continue;
        // Removes each "&" not followed by another, so "&&" becomes a single "&".
        QString label = a->text().remove(QRegularExpression("&(?!&)"));
        // "Load Model..." is looked up as "Load Model".
        if (label.endsWith("...")) label.chop(3);
        ++labels;
        QVERIFY2(manual.find(label.toStdString()) != std::string::npos, qPrintable("not in the manual: " + label));
        QVERIFY2(page.find(label.toStdString()) != std::string::npos, qPrintable("not in orvane(1): " + label));
        if (a->menu()) walk(a->menu());
      }
    };
    walk(w->menuBar->bar());
    // More than 30 labels must have been checked, so a walk that reached only a few menus fails.
    QVERIFY(labels > 30);
  }

  void aboutBoxLines() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    choose(w, ID_ABOUT);
    QCOMPARE(ui.boxes.size(), size_t(1));
    QCOMPARE(ui.boxes[0].caption, std::string("About Orvane"));
    QCOMPARE(ui.boxes[0].icon, ICON_INFO);
    QStringList lines = QString::fromStdString(ui.boxes[0].text).split('\n');
    // The about text has exactly 12 lines, with blank lines at 1, 7 and 10 separating its groups.
    QCOMPARE(lines.size(), 12);
    QVERIFY(lines[0].startsWith("Orvane 1.1"));
    QVERIFY(lines[0].contains("2002"));
    QVERIFY(lines[0].contains("the Orvane developers"));
    QVERIFY(lines[1].isEmpty());
    QVERIFY(lines[2].startsWith("Thanks"));
    QVERIFY(lines[3].startsWith("Thanks"));
    QCOMPARE(lines[4], QString("Left-drag to rotate."));
    QCOMPARE(lines[5], QString("Right-drag to zoom."));
    QCOMPARE(lines[6], QString("Shift-left-drag to x-y-pan."));
    QVERIFY(lines[7].isEmpty());
    // The build line is "Build:", a tab and a date in YYYY-MM-DD form.
    QVERIFY(QRegularExpression("^Build:\\t\\d{4}-\\d{2}-\\d{2}$").match(lines[8]).hasMatch());
    QVERIFY(lines[9].startsWith("Email:\t"));
    QVERIFY(lines[10].isEmpty());
    QVERIFY(lines[11].startsWith("Web:\t"));
  }

  void homepageOpensTheManual() {
    namespace fs = std::filesystem;
    // Installed layout: bin/orvane and share/doc/orvane/manual.html.
    std::string root = dir() + "/prefix";
    fs::create_directories(root + "/bin");
    fs::create_directories(root + "/share/doc/orvane");
    // With neither layout present, findManual returns an empty string.
    QCOMPARE(findManual(root + "/bin"), std::string());
    test_write_file(root + "/share/doc/orvane/manual.html", {'<', 'p', '>'});
    QCOMPARE(findManual(root + "/bin"), root + "/share/doc/orvane/manual.html");
    // In the build tree it sits beside the program and wins.
    test_write_file(root + "/bin/manual.html", {'<', 'p', '>'});
    QCOMPARE(findManual(root + "/bin"), root + "/bin/manual.html");

    ScriptedDialogs ui;
    MainWindow* w = start();
    // The manual beside the test program is created only if missing, and removed again at the end
    // of the case.
    std::string beside = sys_executable_folder() + "/manual.html";
    bool made = !fs::exists(beside);
    if (made) test_write_file(beside, {'<', 'p', '>'});
    {
      // No browser to be found (nothing on PATH, none named): a box says
      // so, with the manual's address, instead of a line on standard error.
      const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
      fs::create_directories(dir() + "/no-programs");
      // PATH points at an empty folder and both browser variables are cleared, so no browser can
      // be found.
      qputenv("PATH", QByteArray::fromStdString(dir() + "/no-programs"));
      qunsetenv("BROWSER");
      qunsetenv("DEFAULT_BROWSER");
      choose(w, ID_HOMEPAGE);
      // Restored straight after the command and before any check, so a failing QCOMPARE cannot
      // leave PATH changed for the following cases.
      qputenv("PATH", path);
      if (!browser.isEmpty()) qputenv("BROWSER", browser);
      QCOMPARE(ui.boxes.size(), size_t(1));
      QCOMPARE(ui.boxes[0].caption, std::string("Orvane"));
      QCOMPARE(ui.boxes[0].icon, ICON_ERROR);
      QVERIFY(ui.boxes[0].text.find("No web browser") == 0);
      // The box holds the manual's file address, built from the canonical path.
      QVERIFY(ui.boxes[0].text.find("file://" + fs::weakly_canonical(beside).string()) != std::string::npos);
      ui.boxes.clear();
    }
    // With the recorder installed, Homepage hands over one URL, and About shows that same URL on
    // its last line.
    sys_set_url_opener(record_url);
    choose(w, ID_HOMEPAGE);
    choose(w, ID_ABOUT);
    if (made) fs::remove(beside);
    // Removes the recorder before the checks.
    sys_set_url_opener(nullptr);
    QCOMPARE(opened_urls.size(), size_t(1));
    QCOMPARE(opened_urls[0], "file://" + fs::weakly_canonical(beside).string());
    QVERIFY(QString::fromStdString(ui.boxes[0].text).endsWith(QString::fromStdString("Web:\t" + opened_urls[0])));
  }

  // "Open Demo" finds the demo where it is installed (share/orvane/demo
  // beside bin) or in the build tree, and opens it as the demo command does:
  // the model in its skin, the archive in the panel.
  void openDemoFromTheInstalledOrBuildFolder() {
    namespace fs = std::filesystem;
    const std::string root = dir() + "/demo-prefix";
    fs::create_directories(root + "/bin");
    // A bin folder with no demo beside it gives an empty string.
    QCOMPARE(findDemo(root + "/bin"), std::string());
    fs::create_directories(root + "/share/orvane/demo");
    // Once demo.mdx is present in share/orvane/demo, that folder is found.
    test_write_file(root + "/share/orvane/demo/demo.mdx", {'I', 'D', 'P', 'X'});
    QCOMPARE(findDemo(root + "/bin"), root + "/share/orvane/demo");

    const std::string demo = ORVANE_DEMO_DIR;
    // The rest needs the build's demo content and is skipped without it.
    if (!fs::exists(demo + "/demo.mdx")) QSKIP("no demo content");
    // The tests run from a folder beside the build's demo, as bin/ is.
    QCOMPARE(findDemo(sys_executable_folder()), fs::weakly_canonical(demo).string());
    ScriptedDialogs ui;
    MainWindow* w = start();
    // Open Demo asks for no file: it loads the model with its skin, turns the mode textured and
    // puts the archive in the panel.
    choose(w, ID_OPEN_DEMO);
    QVERIFY(ui.boxes.empty());
    QVERIFY(w->modelView->model(0));
    QVERIFY(w->modelView->textures[0] != 0);
    QCOMPARE(w->renderModeChoice->selectedIndex(), int(RENDER_TEXTURED));
    QCOMPARE(w->pakBrowser->pakPath, fs::weakly_canonical(demo).string() + "/demo.pak");
    QVERIFY(ui.files.empty());
  }

  void theDemoFigureWithItsWeaponSkinsAndScenery() {
    const std::string demo = ORVANE_DEMO_DIR;
    if (!std::filesystem::exists(demo + "/demo.mdx")) QSKIP("no demo content");
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(demo + "/demo.mdx");
    choose(w, ID_LOAD_MODEL);
    ui.answerFile(demo + "/weapon.mdx");
    choose(w, ID_MERGE_MODEL);
    const std::pair<int, const char*> pictures[] = {{ID_LOAD_MAIN_SKIN, "demo.tga"},
                                                    {ID_LOAD_SKIN_2, "weapon.tga"},
                                                    {ID_LOAD_BACKGROUND, "background.tga"},
                                                    {ID_LOAD_WATER, "water.tga"}};
    for (auto [id, name] : pictures) {
      ui.answerFile(demo + "/" + name);
      choose(w, id);
    }
    QVERIFY(ui.boxes.empty());
    QCOMPARE(w->modelCount(), 2);
    // Slots 1 to 4 hold the two skins, the background and the water.
    for (int slot : {1, 2, 3, 4}) QVERIFY(w->modelView->textures[slot - 1] != 0);
    QVERIFY(w->modelView->hasFlag(VIEW_BACKGROUND | VIEW_WATER));
    QVERIFY(w->animationChoice->count() > 2);  // the figure's named animations
    const mdx_model_t* figure = w->modelView->model(0);
    // The frame range covers all of the figure's frames.
    QCOMPARE(w->modelView->endFrame, int(figure->frames.size()) - 1);

    // The chosen name has no extension, so the file is written as demo-figure.md2.
    ui.answerFile(dir() + "/demo-figure");
    choose(w, ID_SAVE_MD2);
    QVERIFY(ui.boxes.empty());
    QVERIFY(starts_with(test_read_file(dir() + "/demo-figure.md2"), "IDP2"));
    // Normals and centring also run on real content; centring must leave a positive distance.
    choose(w, ID_LIGHT_NORMALS);
    choose(w, ID_CENTER_MODEL);
    QVERIFY(w->modelView->distance > 0);
  }

  void droppedFilesLoadMergeAndSkin() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // Builds a drop event for path and hands it to the view, with modifiers choosing between load
    // and merge.
    auto drop = [w](const std::string& path, int modifiers) {
      Event e;
      e.type = EV_DROP;
      e.text = path;
      e.modifiers = modifiers;
      w->modelView->dispatch(e);  // as the view's canvas hands it on
    };
    drop(model_file("m0.mdx"), 0);
    QCOMPARE(w->modelCount(), 1);
    QVERIFY(w->modelView->model(0));
    // With MOD_CTRL the drop merges into slot 1; a plain drop loads and resets, as the next drop
    // shows by clearing slot 1.
    drop(model_file("m1.mdx"), MOD_CTRL);
    QCOMPARE(w->modelCount(), 2);
    QVERIFY(w->modelView->model(1));
    QCOMPARE(recent(0), "[m] " + model_file("m1.mdx"));
    drop(model_file("m2.mdx"), 0);
    QCOMPARE(w->modelCount(), 1);
    QCOMPARE(w->modelView->model(1), nullptr);
    // A dropped picture goes into the main skin slot and turns the mode textured.
    drop(picture_file("skin.tga"), 0);
    QVERIFY(w->modelView->textures[0] != 0);
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    // A missing model gives the same "Error reading model" box as the menu does, and no file
    // dialog is opened.
    drop(dir() + "/broken.mdx", 0);
    QCOMPARE(ui.boxes.size(), size_t(1));
    QVERIFY(ui.boxes[0].text.rfind("Error reading model: " + dir() + "/broken.mdx\n", 0) == 0);
    QVERIFY(ui.files.empty());
  }

  // Quake II models and skins open like Kingpin's, by menu and by drop.
  void md2ModelsAndPcxSkinsOpen() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // Reads a generated model and writes it as an .md2 file, which must then load through the same
    // dialog and filter.
    const mdx_model_ptr source = mdx_read_model(model_file("src.mdx", 2).c_str());
    QVERIFY(source);
    const std::string md2 = dir() + "/thug.md2";
    QCOMPARE(md2_write_model(md2.c_str(), source.get()), 1);

    ui.answerFile(md2);
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(ui.files.back().pattern, std::string("*.mdx *.md2"));
    QVERIFY(w->modelView->model(0));
    QCOMPARE(w->modelView->model(0)->header.num_frames, 40);
    QCOMPARE(w->animationChoice->count(), 3);  // <All Animations>, stand, run
    QCOMPARE(recent(0), "[m] " + md2);

    // A 2×2 picture whose four pixels all use palette index 1, written by the fixture as a .pcx
    // file.
    pcx_fixture_t p;
    p.width = 2, p.height = 2;
    p.indices = {1, 1, 1, 1};
    p.palette[3] = 200;
    const std::string pcx = dir() + "/thug.pcx";
    test_write_file(pcx, pcx_fixture_bytes(p));
    ui.answerFile(pcx);
    choose(w, ID_LOAD_MAIN_SKIN);
    QCOMPARE(ui.files.back().pattern, std::string("*.tga *.pcx *.png *.jpg *.jpeg"));
    QVERIFY(w->modelView->textures[0] != 0);

    // A Ctrl-drop of the .md2 file merges it into slot 1 with no box.
    Event e;
    e.type = EV_DROP;
    e.text = md2;
    e.modifiers = MOD_CTRL;
    w->modelView->dispatch(e);
    QVERIFY(w->modelView->model(1));
    QVERIFY(ui.boxes.empty());
  }
};

// QTEST_MAIN supplies main(), which creates the application and runs each slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CommandsMenuTest)
#include "test_commands_menu.moc"
