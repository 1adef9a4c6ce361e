// SPDX-License-Identifier: GPL-3.0-or-later
// "Export Model..." in the main window, answered through the scripted
// dialogs: the models, skins, sub-objects and hit boxes as shown, a
// character's parts, OBJ at the frame on show, the progress box's Cancel
// and a file that cannot be written.
#include <QtTest>
#include <filesystem>

#include "commands_support.h"
#include "fixtures/parts_fixture.h"
#include "gltf_test_reader.h"
#include "scripted_dialogs.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string g_dir;
const std::string DEMO = ORVANE_DEMO_DIR;

using cmdtest::choose;

bool load_skin(MainWindow* w, const std::string& path, int slot) {
  std::string text = path;
  return w->modelView->loadTexture(text.data(), skin_texture_slot(slot)) != 0;
}

}  // namespace

class ExportModelTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { g_dir = test_temp_dir("gui-export-model"); }

  // The main model with its merged one and their skins; a name without an
  // extension gets ".glb"; playing without interpolation steps the frames.
  void exportsTheModelsAsShown() {
    ScriptedDialogs ui;
    MainWindow* w = open_main_window();
    QVERIFY(w->loadModel((DEMO + "/demo.mdx").c_str(), 0));
    QVERIFY(w->loadModel((DEMO + "/weapon.mdx").c_str(), 1));
    QVERIFY(load_skin(w, DEMO + "/demo.tga", 0));
    QVERIFY(load_skin(w, DEMO + "/weapon.tga", 1));
    w->modelView->setFlag(VIEW_INTERPOLATE, false);
    ui.answerFile(g_dir + "/shown");
    choose(w, ID_EXPORT_MODEL);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(ui.files.size(), size_t(1));
    QVERIFY(ui.files[0].save);
    QCOMPARE(ui.files[0].pattern, std::string("*.glb *.gltf *.obj"));
    const json doc = gltf_read_json_file(g_dir + "/shown.glb");
    QCOMPARE(gltf_scene_node_names(doc), (std::vector<std::string>{"demo", "model 2"}));
    QCOMPARE(doc["images"].size(), size_t(2));
    QCOMPARE(doc["animations"][0]["samplers"][0]["interpolation"], "STEP");
    QVERIFY(ui.progresses.empty());
    delete w;
  }

  // Sub-objects hidden on the "Objects" page stay out, with their hit boxes;
  // boxes go out while "Show Hit Boxes" shows them. OBJ holds the frame on
  // show.
  void hiddenObjectsBoxesAndTheFrameOnShow() {
    ScriptedDialogs ui;
    MainWindow* w = open_main_window();
    const std::string parts = g_dir + "/parts.mdx";
    QVERIFY(mdx_fixture_write(parts, parts_fixture()));
    QVERIFY(w->loadModel(parts.c_str(), 0));
    w->modelView->setObjectHidden(0, 0, true);
    w->modelView->setFlag(VIEW_HITBOXES, true);
    w->modelView->setFrameState(0, 6, 5, 6, 0);
    ui.answerFile(g_dir + "/boxes.glb");
    ui.answerFile(g_dir + "/frame.obj");
    choose(w, ID_EXPORT_MODEL);
    choose(w, ID_EXPORT_MODEL);
    QVERIFY(ui.boxes.empty());
    const json doc = gltf_read_json_file(g_dir + "/boxes.glb");
    QCOMPARE(doc["meshes"][0]["primitives"].size(), size_t(1));
    QCOMPARE(doc["meshes"][0]["primitives"][0]["extras"]["name"], "object 2");
    QCOMPARE(doc["nodes"][0]["children"].size(), size_t(1));
    const std::vector<uint8_t> obj = test_read_file(g_dir + "/frame.obj");
    QVERIFY(std::string(obj.begin(), obj.end()).rfind("# parts, frame 5 (pain101)\n", 0) == 0);
    delete w;
  }

  // The character on show: one scene of its parts (the window arms it with
  // its first weapon), each with its skin.
  void aCharacterIsOneSceneOfItsParts() {
    ScriptedDialogs ui;
    MainWindow* w = open_main_window();
    QVERIFY(w->loadCharacter(DEMO + "/players/demo/body.mdx", ""));
    ui.answerFile(g_dir + "/demo.gltf");
    choose(w, ID_EXPORT_MODEL);
    QVERIFY(ui.boxes.empty());
    const json doc = gltf_read_json_file(g_dir + "/demo.gltf");
    QCOMPARE(gltf_scene_node_names(doc), (std::vector<std::string>{"body", "head", "legs", "w_pistol"}));
    QCOMPARE(doc["images"].size(), size_t(4));
    QVERIFY(fs::exists(g_dir + "/demo_head.png"));
    delete w;
  }

  // A long export shows its progress; Cancel leaves no file and no message.
  // One that cannot be written says why.
  void cancelAndFailure() {
    ScriptedDialogs ui;
    MainWindow* w = open_main_window();
    QVERIFY(w->loadModel((DEMO + "/demo.mdx").c_str(), 0));
    ui.cancelProgressAt(3);
    export_notes_t notes;
    std::string reason = "untouched";
    QVERIFY(!w->exportModel(g_dir + "/cancelled.glb", &notes, &reason, 0));
    QCOMPARE(reason, std::string());
    QCOMPARE(ui.progresses.size(), size_t(1));
    QCOMPARE(ui.progresses[0].total, 24);
    QCOMPARE(ui.progresses[0].steps.back(), 3);
    QVERIFY(!fs::exists(g_dir + "/cancelled.glb"));

    ui.answerFile(g_dir + "/no/such/folder/x.glb");
    choose(w, ID_EXPORT_MODEL);
    QCOMPARE(ui.boxes.size(), size_t(1));
    QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[0].text,
             "Error exporting model.\n" + g_dir + "/no/such/folder/x.glb: No such file or directory");
    delete w;
  }
};

QTEST_MAIN(ExportModelTest)
#include "test_export_model.moc"
