// SPDX-License-Identifier: GPL-3.0-or-later
// "Reload When Changed": files on show rewritten on disk, by another process
// as an editor would, while the window shows them, on real file-system
// events and the window's own message loop.
#include <QtTest>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "commands_support.h"
#include "fixtures/character_fixture.h"
#include "fixtures/pak_writer.h"
#include "pak_browser_support.h"
#include "platform/file_watcher.h"
#include "platform/tab_control.h"
#include "platform/tree_view.h"
#include "scripted_dialogs.h"

using namespace cmdtest;

namespace {

// Long enough for any settled change to have been told on a busy machine.
constexpr int RELOAD_WAIT_MS = 10000;

// Two quads side by side facing the viewer, sub-objects 1 and 2, `side`
// units across, over the forty frames of forty_frames(); a saved change of
// side shows.
mdx_fixture_t two_quads(float side) {
  mdx_fixture_t m;
  m.skins = {"models/a/skin.tga"};
  for (const std::string& name : forty_frames()) {
    std::vector<std::array<float, 3>> points;
    for (float x0 : {0.0f, side + 2}) {
      for (auto [dx, dz] : {std::pair{0.0f, 0.0f}, {0.0f, side}, {side, 0.0f}, {side, side}})
        points.push_back({x0 + dx, 0, dz});
    }
    m.frames.push_back(mdx_fixture_frame_from_points(name, points));
  }
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}, 0},
            {false, {{0, 0, 4}, {1, 0, 5}, {0, 1, 6}, {1, 1, 7}}, 1}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  return m;
}

// Writes bytes to a file beside path and renames it over path, as most
// editors save.
void save_by_rename(const std::string& path, const std::vector<uint8_t>& bytes) {
  test_write_file(path + ".part", bytes);
  QCOMPARE(std::rename((path + ".part").c_str(), path.c_str()), 0);
}

// A second process saves src over path in three steps: it empties the file,
// writes a piece of the new contents into it, then renames a whole copy over
// it. The steps come closer together than the quiet period.
TestProcess* save_in_steps(const std::string& path, const std::string& src) {
  const std::string line = ": > '" + path + "' && sleep 0.05 && head -c 100 '" + src + "' > '" + path +
                           "' && sleep 0.05 && cp '" + src + "' '" + path + ".new' && mv '" + path + ".new' '" +
                           path + "'";
  return new TestProcess(test_shell(line));
}

// Lets the message loop run for ms milliseconds.
void run_loop(int ms) { QTest::qWait(ms); }

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

float first_x_span(const mdx_model_t* m) {
  bounds_t box{};
  return m && mdx_frame_bounds(m, box) ? box.maxX - box.minX : -1;
}

bool item_checked(MainWindow* w, int id) {
  MenuItem item;
  return w->menuBar->findItem(id, &item) && item.checked;
}

}  // namespace

class ReloadTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    setUp("reload");
    ::setenv("TMPDIR", dir().c_str(), 1);
  }
  void cleanup() { widget_destroy_all(); }

  void modelSavedByAnotherProcessShowsWithTheSceneKept() {
    const std::string path = dir() + "/quads.mdx", next = dir() + "/quads-next.mdx";
    QVERIFY(mdx_fixture_write(path, two_quads(10)));
    QVERIFY(mdx_fixture_write(next, two_quads(16)));
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(path);
    choose(w, ID_LOAD_MODEL);
    ModelView* v = w->modelView;
    const mdx_model_t* before = v->model(0);
    QVERIFY(before);
    QCOMPARE(before->file, path);

    // The scene as a person leaves it: turned, closer, flat shaded, the
    // "run" animation paused at its frame 15, the second sub-object hidden,
    // the "Objects" page on top.
    v->rotationY = 40;
    v->distance *= 0.8f;
    const float distance = v->distance, panX = v->panX;
    w->renderModeChoice->select(RENDER_FLAT);
    act(w->renderModeChoice);
    w->animationChoice->select(2);
    act(w->animationChoice);
    act(w->pauseButton);
    w->frameEdit->setText("15");
    act(w->setFrameButton);
    QCOMPARE(v->currentFrame, 15);
    w->objectChecks[1]->setTicked(false);
    act(w->objectChecks[1]);
    w->tabs->selectPage(3);
    image_t shown;
    QVERIFY(v->readPixels(shown));
    QVERIFY(std::any_of(shown.pixels.begin(), shown.pixels.end(), [](uint8_t b) { return b != 0; }));

    std::unique_ptr<TestProcess> writer(save_in_steps(path, next));
    QTRY_VERIFY_WITH_TIMEOUT(first_x_span(v->model(0)) > 30, RELOAD_WAIT_MS);
    QCOMPARE(writer->finish().status, 0);

    QCOMPARE(v->rotationY, 40.0f);
    QCOMPARE(v->distance, distance);
    QCOMPARE(v->panX, panX);
    QVERIFY(v->hasFlag(VIEW_PAUSED));
    QCOMPARE(v->currentFrame, 15);
    QCOMPARE(w->frameEdit->text(), std::string("15"));
    QCOMPARE(w->animationChoice->selectedIndex(), 2);
    QCOMPARE(v->renderMode, int(RENDER_FLAT));
    QCOMPARE(w->renderModeChoice->selectedIndex(), int(RENDER_FLAT));
    QVERIFY(v->objectHidden(0, 1));
    QVERIFY(!w->objectChecks[1]->isTicked());
    QCOMPARE(w->tabs->selectedPage(), 3);
    QCOMPARE(w->progressBar->message(), std::string());
    QVERIFY(ui.boxes.empty());
    // The picture on screen is the new model's.
    image_t reloaded;
    QTRY_VERIFY(v->readPixels(reloaded) && reloaded.pixels != shown.pixels);
    // Still watched, under the same path: the next save shows as well.
    save_by_rename(path, mdx_fixture_bytes(two_quads(4)));
    QTRY_VERIFY_WITH_TIMEOUT(first_x_span(v->model(0)) < 15, RELOAD_WAIT_MS);
  }

  void framesBeyondTheNewModelAreClamped() {
    const std::string path = dir() + "/short.mdx";
    QVERIFY(mdx_fixture_write(path, two_quads(10)));
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(path);
    choose(w, ID_LOAD_MODEL);
    ModelView* v = w->modelView;
    act(w->pauseButton);
    w->frameEdit->setText("35");
    act(w->setFrameButton);

    mdx_fixture_t shorter = two_quads(12);
    shorter.frames.resize(20);
    save_by_rename(path, mdx_fixture_bytes(shorter));
    QTRY_COMPARE_WITH_TIMEOUT(v->model(0)->frames.size(), size_t(20), RELOAD_WAIT_MS);
    QCOMPARE(v->currentFrame, 19);
    QCOMPARE(v->endFrame, 19);
    QCOMPARE(w->frameEdit->text(), std::string("19"));
    // Playing again goes back to the range the pause began in, clamped.
    act(w->pauseButton);
    QVERIFY(v->startFrame <= 19 && v->endFrame <= 19);
  }

  void brokenSaveKeepsTheModelAndSaysWhyUntilAGoodOne() {
    const std::string path = dir() + "/broken.mdx";
    QVERIFY(mdx_fixture_write(path, two_quads(10)));
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(path);
    choose(w, ID_LOAD_MODEL);
    const mdx_model_t* before = w->modelView->model(0);

    std::vector<uint8_t> cut = mdx_fixture_bytes(two_quads(16));
    cut.resize(cut.size() / 2);
    save_by_rename(path, cut);
    QTRY_VERIFY_WITH_TIMEOUT(!w->progressBar->message().empty(), RELOAD_WAIT_MS);
    const std::string message = w->progressBar->message();
    QVERIFY2(message.rfind("Not reloaded: " + path + ": ", 0) == 0, message.c_str());
    QCOMPARE(w->modelView->model(0), before);
    QCOMPARE(first_x_span(before), 22.0f);
    QVERIFY(ui.boxes.empty());
    QVERIFY(file_text(errorLogPath()).find(message) != std::string::npos);

    save_by_rename(path, mdx_fixture_bytes(two_quads(16)));
    QTRY_COMPARE_WITH_TIMEOUT(first_x_span(w->modelView->model(0)), 34.0f, RELOAD_WAIT_MS);
    QCOMPARE(w->progressBar->message(), std::string());
  }

  void switchedOffNothingReloadsAndTheChoiceIsRemembered() {
    const std::string path = dir() + "/off.mdx";
    QVERIFY(mdx_fixture_write(path, two_quads(10)));
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(item_checked(w, ID_RELOAD_WHEN_CHANGED));
    ui.answerFile(path);
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(w->fileWatcher()->watched(), std::vector<std::string>{path});

    choose(w, ID_RELOAD_WHEN_CHANGED);
    QVERIFY(!item_checked(w, ID_RELOAD_WHEN_CHANGED));
    QVERIFY(w->fileWatcher()->watched().empty());
    save_by_rename(path, mdx_fixture_bytes(two_quads(16)));
    run_loop(5 * FileWatcher::DEFAULT_QUIET_MS);
    QCOMPARE(first_x_span(w->modelView->model(0)), 22.0f);

    // The next run starts with it off.
    widget_destroy_all();
    w = start(true);
    QVERIFY(!item_checked(w, ID_RELOAD_WHEN_CHANGED));
    QVERIFY(file_text(preferencesFilePath()).find("reload_when_changed=0") != std::string::npos);
    ui.answerFile(path);
    choose(w, ID_LOAD_MODEL);
    QVERIFY(w->fileWatcher()->watched().empty());
    // On again: changes from then on show.
    choose(w, ID_RELOAD_WHEN_CHANGED);
    QCOMPARE(w->fileWatcher()->watched(), std::vector<std::string>{path});
    save_by_rename(path, mdx_fixture_bytes(two_quads(20)));
    QTRY_COMPARE_WITH_TIMEOUT(first_x_span(w->modelView->model(0)), 42.0f, RELOAD_WAIT_MS);
  }

  void skinsAndPicturesReloadInTheirSlots() {
    const std::string model = dir() + "/dressed.mdx";
    QVERIFY(mdx_fixture_write(model, two_quads(10)));
    struct {
      int item, textureSlot;
      const char* name;
    } cases[] = {{ID_LOAD_MAIN_SKIN, skin_texture_slot(0), "skin.tga"},
                 {ID_LOAD_BACKGROUND, TEXTURE_BACKGROUND, "back.tga"},
                 {ID_LOAD_WATER, TEXTURE_WATER, "water.tga"}};
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(model);
    choose(w, ID_LOAD_MODEL);
    for (const auto& c : cases) {
      const std::string path = dir() + "/" + c.name;
      test_write_file(path, pak_test::picture_bytes(6, 5));
      ui.answerFile(path);
      choose(w, c.item);
      QCOMPARE(w->modelView->textureFile(c.textureSlot), path);
    }
    const int renderMode = w->modelView->renderMode;
    for (const auto& c : cases) {
      const std::string path = dir() + "/" + c.name;
      save_by_rename(path, pak_test::picture_bytes(4, 3));
      QTRY_COMPARE_WITH_TIMEOUT(w->modelView->picture(c.textureSlot)->width, 4, RELOAD_WAIT_MS);
      QCOMPARE(w->modelView->picture(c.textureSlot)->height, 3);
      QCOMPARE(w->modelView->textureFile(c.textureSlot), path);
    }
    QCOMPARE(w->modelView->renderMode, renderMode);

    // A picture that cannot be read keeps the one on show, without a box.
    const std::string skin = dir() + "/skin.tga";
    save_by_rename(skin, pak_test::text_bytes("not a picture"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->progressBar->message().empty(), RELOAD_WAIT_MS);
    QVERIFY2(w->progressBar->message().rfind("Not reloaded: " + skin + ": ", 0) == 0,
             w->progressBar->message().c_str());
    QCOMPARE(w->modelView->picture(skin_texture_slot(0))->width, 4);
    QVERIFY(ui.boxes.empty());
  }

  void mergedModelAndCharacterPartsKeepTheirPlaces() {
    const std::string root = dir() + "/disk";
    character_fixture_t thug;
    thug.head_skins = {1};
    thug.body_skins = {1};
    thug.legs_skins = {1};
    QVERIFY(character_fixture_write_folder(root, thug));
    const std::string head = root + "/players/thug/head.mdx";
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(root + "/players/thug/body.mdx");
    choose(w, ID_LOAD_CHARACTER);
    QVERIFY(w->shownCharacter().active);
    const int pages = w->tabs->pageCount();
    const std::string info = w->infoLabel->text();
    const mdx_model_t* body = w->modelView->model(CHARACTER_BODY_SLOT);
    const mdx_model_t* oldHead = w->modelView->model(CHARACTER_HEAD_SLOT);
    const unsigned headSkin = w->modelView->textures[skin_texture_slot(CHARACTER_HEAD_SLOT) - 1];

    // The head saved again, unchanged in shape: a new read, the same place.
    const std::vector<uint8_t> bytes = test_read_file(head);
    save_by_rename(head, bytes);
    QTRY_VERIFY_WITH_TIMEOUT(w->modelView->model(CHARACTER_HEAD_SLOT) != oldHead, RELOAD_WAIT_MS);
    QVERIFY(w->shownCharacter().active);
    QCOMPARE(w->tabs->pageCount(), pages);
    QCOMPARE(w->modelView->model(CHARACTER_BODY_SLOT), body);
    QCOMPARE(w->modelView->textures[skin_texture_slot(CHARACTER_HEAD_SLOT) - 1], headSkin);
    // The figures add up as before, not twice over.
    QCOMPARE(w->infoLabel->text(), info);
  }

  void archiveKeepsItsOpenFoldersAndSelection() {
    const std::string pak = dir() + "/pak0.pak";
    std::vector<pak_fixture_entry> entries = {{"models/a/one.mdx", pak_test::model_bytes({"models/a/one.tga"})},
                                              {"models/b/two.mdx", pak_test::model_bytes({"models/b/two.tga"})},
                                              {"pics/back.tga", pak_test::picture_bytes()}};
    QVERIFY(pak_fixture_write(pak, entries));
    ScriptedDialogs ui;
    MainWindow* w = start();
    ui.answerFile(pak);
    choose(w, ID_OPEN_PAK);
    TreeView* tree = w->pakBrowser->tree;
    tree->setExpanded(pak_test::item_at(tree, "models"), true);
    tree->setExpanded(pak_test::item_at(tree, "models/a"), true);
    tree->selectItem(pak_test::item_at(tree, "models/a/one.mdx"));

    entries.push_back({"models/a/three.mdx", pak_test::model_bytes({"models/a/three.tga"})});
    std::vector<uint8_t> bytes;
    QVERIFY(pak_fixture_write(pak + ".next", entries));
    save_by_rename(pak, test_read_file(pak + ".next"));
    QTRY_VERIFY_WITH_TIMEOUT(pak_test::item_at(tree, "models/a/three.mdx"), RELOAD_WAIT_MS);
    QCOMPARE(pak_test::shape(tree), (std::vector<std::string>{"models -", "  a -", "    one.mdx", "    three.mdx",
                                                               "  b +", "    two.mdx", "pics +", "  back.tga"}));
    QCOMPARE(tree->itemText(tree->selectedItem()), std::string("one.mdx"));
    QCOMPARE(w->pakBrowser->pakPath, pak);

    // A broken archive leaves the listing on show.
    save_by_rename(pak, pak_test::text_bytes("PACK"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->progressBar->message().empty(), RELOAD_WAIT_MS);
    QVERIFY(pak_test::item_at(tree, "models/a/three.mdx"));
    QVERIFY(ui.boxes.empty());
  }
};

QTEST_MAIN(ReloadTest)
#include "test_reload.moc"
