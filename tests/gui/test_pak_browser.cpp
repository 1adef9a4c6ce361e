// SPDX-License-Identifier: GPL-3.0-or-later
// The PAK panel: the tree of an archive, loading models, skins and pictures
// from it by popup menu and double-click, extraction, the archive commands
// of the "Model" menu, and the filter.
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "fixtures/jpeg_fixture.h"
#include "fixtures/pcx_writer.h"
#include "image/png.h"
#include "model/md2.h"
#include "model/md2_read.h"
#include "pak_browser_support.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "scripted_dialogs.h"
#include "platform/tab_control.h"
#include "view/model_view.h"

using namespace pak_test;
namespace fs = std::filesystem;

namespace {
std::string g_dir;

std::string archive(const std::string& name, const std::vector<pak_fixture_entry>& entries) {
  const std::string path = g_dir + "/" + name;
  pak_fixture_write(path, entries);
  return path;
}

std::vector<uint8_t> pcx_bytes() {
  pcx_fixture_t p;
  p.width = 5;
  p.height = 3;
  for (int i = 0; i < 15; ++i) p.indices.push_back(uint8_t(i % 3));
  p.palette[0] = 255;  // red, green, blue at 0, 1, 2
  p.palette[4] = 255;
  p.palette[8] = 255;
  return pcx_fixture_bytes(p);
}

// A model with its skin beside it, another whose skin is missing, pictures,
// and odd names.
std::string model_archive() {
  return archive("models.pak", {
                                   {"models/a/tris.mdx", model_bytes({"models/a/skin.tga"}, 3)},
                                   {"models/a/skin.tga", picture_bytes(6, 5)},
                                   {"models/b/tris.mdx", model_bytes({"models/b/gone.tga"}, 4)},
                                   {"models/c/tris.mdx", model_bytes({}, 5)},
                                   {"models/a/A.MDX", model_bytes({}, 2)},
                                   {"models/a.mdx.old.tga", picture_bytes(8, 8)},
                                   {"pics/back.tga", picture_bytes(4, 4)},
                                   {"pics/broken.tga", text_bytes("not a picture")},
                                   {"models/bad.mdx", text_bytes("IDPX and nothing more")},
                                   {"readme.txt", text_bytes("hello")},
                                   {"pics/pal.pcx", pcx_bytes()},
                                   {"models/q/tris.mdx", model_bytes({"models/q/skin.pcx"}, 2)},
                                   {"models/q/skin.pcx", pcx_bytes()},
                               });
}

const ScriptedDialogs::Box& only_box(const ScriptedDialogs& ui) {
  if (ui.boxes.size() != 1) qWarning("%d message boxes", int(ui.boxes.size()));
  return ui.boxes.at(0);
}

bool enabled(const ScriptedDialogs::PopupRequest& popup, int id) {
  for (const MenuItem& item : popup.items)
    if (item.id == id) return item.enabled;
  return false;
}
}  // namespace

class PakBrowserTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    g_dir = test_temp_dir("pak_browser");
    // Scratch files go below the test's own folder.
    ::setenv("TMPDIR", g_dir.c_str(), 1);
    // No settings of an earlier run.
    ::setenv("XDG_CONFIG_HOME", (g_dir + "/config").c_str(), 1);
  }
  void cleanup() {
    widget_destroy_all();
    // Each test starts with no folder remembered from the one before.
    fs::remove(preferencesFilePath());
  }

  void panelHoldsTheTabAndTheTree() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    QCOMPARE(b->tabs->pageCount(), 1);
    QCOMPARE(b->tabs->pageTitle(0), std::string("PAK"));
    QCOMPARE(b->tree->id(), 1001);
    QVERIFY(b->pakPath.empty());
    QVERIFY(b->entryPath.empty());
    QVERIFY(b->tree->itemChildren(nullptr).empty());
    // The tab control fills the 170-pixel column; the tree sits under the
    // filter field.
    QTRY_COMPARE(b->tabs->width(), 170);
    QCOMPARE(b->tabs->height(), b->height());
    QVERIFY(b->tree->isVisible());
    QVERIFY(b->filterEdit->isVisible());
    QVERIFY(b->tree->y() >= b->filterEdit->y() + b->filterEdit->height());
    QVERIFY(b->tree->height() > 100);
    const std::vector<MenuItem> items = b->popupMenu->items();
    QCOMPARE(items.size(), size_t(10));
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Load Model"}, {2, "Merge Model"}, {6, "Load Character"}, {0, ""}, {7, "Load as Main Model Skin"},
        {0, "Load as Merged Model Skin"}, {3, "Load Background"}, {4, "Load Water"}, {0, ""}, {5, "Extract..."}};
    for (size_t i = 0; i < items.size(); ++i) {
      QCOMPARE(items[i].id, expected[i].first);
      QCOMPARE(items[i].text, expected[i].second);
      QCOMPARE(items[i].separator, expected[i].second.empty());
    }
    QCOMPARE(items[5].submenu, b->mergedSkinMenu);
  }

  void treeFollowsTheSortedListing() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    const std::string path = archive("order.pak", {{"pics/x.pcx", text_bytes("x")},
                                                   {"a.txt", text_bytes("first")},
                                                   {"models/b/c.mdx", text_bytes("c")},
                                                   {"models/b.tga", text_bytes("b")},
                                                   {"a.txt", text_bytes("second")}});
    QVERIFY(b->openArchive(path.c_str()));
    QCOMPARE(b->pakPath, path);
    // Folders first, collapsed; equal names give one item.
    const std::vector<std::string> expected = {"models +", "  b.tga", "  b +", "    c.mdx", "pics +", "  x.pcx",
                                               "a.txt"};
    QCOMPARE(shape(b->tree), expected);

    // The entry path is rebuilt from the selection; a folder gives its path.
    ScriptedDialogs ui;
    for (const char* entry : {"models/b/c.mdx", "models/b", "a.txt"}) {
      right_click(b, entry);
      QCOMPARE(b->entryPath, std::string(entry));
    }
    // Double-clicking a folder neither loads nor expands it.
    const bool wasExpanded = b->tree->isExpanded(item_at(b->tree, "models/b"));
    double_click(b, "models/b");
    QCOMPARE(b->tree->isExpanded(item_at(b->tree, "models/b")), wasExpanded);
    QVERIFY(ui.boxes.empty());
    // Of two records with one name, the first stored is the one copied out.
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(g_dir + "/a-copy.txt");
    right_click(b, "a.txt");
    QCOMPARE(test_read_file(g_dir + "/a-copy.txt"), text_bytes("first"));

    // Another archive replaces the tree; closing empties it and keeps entryPath.
    QVERIFY(b->openArchive(model_archive().c_str()));
    QCOMPARE(b->tree->itemChildren(nullptr).size(), size_t(3));
    w->command(ID_CLOSE_PAK);
    QVERIFY(b->pakPath.empty());
    QVERIFY(b->tree->itemChildren(nullptr).empty());
    QCOMPARE(b->entryPath, std::string("a.txt"));
  }

  void oddNamesStayReachable() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    std::string deep;
    for (int i = 0; i < 27; ++i) deep += "d/";
    deep += "x";  // 28 levels in 55 characters, the most a name holds
    const std::string longName = "folder-with-a-name-of-forty-characters/x";
    const std::vector<pak_fixture_entry> entries = {
        {"/lead.txt", text_bytes("lead")},    {"x//y.txt", text_bytes("doubled")}, {"z/", text_bytes("trail")},
        {deep, text_bytes("deep")},          {longName, text_bytes("long")},      {"//", text_bytes("nothing")},
        {"e" + std::string(40, '/') + "f", text_bytes("slashes")},  // 42 levels counting empty ones
    };
    QVERIFY(b->openArchive(archive("odd.pak", entries).c_str()));
    // Empty components are skipped; whole components are kept at any depth.
    QVERIFY(item_at(b->tree, "lead.txt"));
    QVERIFY(item_at(b->tree, "x/y.txt"));
    QVERIFY(item_at(b->tree, "z"));
    QVERIFY(item_at(b->tree, "folder-with-a-name-of-forty-characters/x"));
    QVERIFY(item_at(b->tree, deep));
    QVERIFY(item_at(b->tree, "e/f"));
    // Every file item copies out its own record, stored name and all.
    ScriptedDialogs ui;
    const std::vector<std::pair<std::string, std::string>> items = {
        {"lead.txt", "lead"}, {"x/y.txt", "doubled"}, {"z", "trail"}, {deep, "deep"}, {longName, "long"}, {"e/f", "slashes"}};
    int n = 0;
    for (const auto& [label, data] : items) {
      const std::string out = g_dir + "/odd-" + std::to_string(n++);
      ui.answerPopup(PAK_EXTRACT);
      ui.answerFile(out);
      right_click(b, label);
      QCOMPARE(test_read_file(out), text_bytes(data));
    }
    QVERIFY(ui.boxes.empty());
  }

  void doubleClickLoadsTheModelWithItsSkin() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(model_archive().c_str()));
    // A real double-click on the item, through the toolkit.
    auto* qtree = static_cast<QTreeWidget*>(b->tree->native());
    TreeItem* item = item_at(b->tree, "models/a/tris.mdx");
    qtree->expandAll();
    QCoreApplication::processEvents();
    auto* qitem = reinterpret_cast<QTreeWidgetItem*>(item);
    qtree->scrollToItem(qitem);
    const QPoint at = qtree->visualItemRect(qitem).center();
    QTest::mouseDClick(qtree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(w->modelView->model(0) != nullptr);

    QCOMPARE(b->entryPath, std::string("models/a/tris.mdx"));
    QCOMPARE(w->modelView->model(0)->header.num_frames, 3);
    QVERIFY(w->modelView->picture(1));
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    QCOMPARE(w->renderModeChoice->selectedIndex(), 3);
    QVERIFY(w->animationChoice->count() > 0);
    QVERIFY(w->infoLabel->text().find("Frames: 3") != std::string::npos);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(w->modelCount(), 0);  // this route leaves the shell's count alone
    // Save dialogs propose the entry's own name, not the scratch copy's.
    QCOMPARE(w->proposedSaveName(".md2"), std::string("tris.md2"));

    // The scratch copies lie in a folder only this user can enter.
    const std::string scratch = PakBrowser::scratchPath("orvane.mdx0");
    QVERIFY(fs::exists(scratch));
    QVERIFY(fs::exists(PakBrowser::scratchPath("orvane.tga0")));
    QCOMPARE(fs::path(scratch).filename().string(), std::string("orvanetemporvane.mdx0"));
    struct stat st;
    QCOMPARE(::lstat(fs::path(scratch).parent_path().c_str(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    // Beside the session's runtime folder when there is one (a Wayland
    // session always has one), else in TMPDIR.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string scratch_parent = runtime && *runtime ? runtime : g_dir;
    QCOMPARE(fs::path(scratch).parent_path().parent_path().string(), fs::path(scratch_parent).string());

    // A model whose skin is not in the archive loads without a word, and the
    // skin slot keeps the previous model's skin.
    double_click(b, "models/b/tris.mdx");
    QCOMPARE(w->modelView->model(0)->header.num_frames, 4);
    QVERIFY(w->modelView->picture(1));
    QVERIFY(ui.boxes.empty());

    // A model entry that is no model leaves the model, its skin, the pages
    // and the figures as they were, and the box says why.
    const mdx_model_t* shown = w->modelView->model(0);
    const std::string figures = w->infoLabel->text();
    const int animations = w->animationChoice->count();
    const int mode = w->modelView->renderMode;
    const std::string name = w->proposedSaveName(".md2");
    // The second line is the reader's own reason.
    const std::string bad = g_dir + "/bad.mdx";
    test_write_file(bad, text_bytes("IDPX and nothing more"));
    std::string reason;
    QVERIFY(!model_read_file(bad.c_str(), &reason));
    QVERIFY(!reason.empty());
    double_click(b, "models/bad.mdx");
    QCOMPARE(only_box(ui).text, "Error loading model.\n" + reason);
    QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[0].icon, ICON_ERROR);
    QCOMPARE(ui.boxes[0].owner, static_cast<Widget*>(b));
    QCOMPARE(w->modelView->model(0), shown);
    QVERIFY(w->modelView->picture(1));
    QCOMPARE(w->infoLabel->text(), figures);
    QCOMPARE(w->animationChoice->count(), animations);
    QCOMPARE(w->modelView->renderMode, mode);
    QCOMPARE(w->proposedSaveName(".md2"), name);
    // Merged, the same: slot 1 keeps what it held.
    const mdx_model_t* merged = w->modelView->model(1);
    ui.clearRecords();
    ui.answerPopup(PAK_MERGE_MODEL);
    right_click(b, "models/bad.mdx");
    QCOMPARE(only_box(ui).text, "Error loading model.\n" + reason);
    QCOMPARE(w->modelView->model(1), merged);
    QCOMPARE(w->infoLabel->text(), figures);
  }

  void mergeModelFillsSlotOneEachTime() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(model_archive().c_str()));
    double_click(b, "models/c/tris.mdx");
    mdx_model_t* main = w->modelView->model(0);
    for (const char* entry : {"models/a/tris.mdx", "models/b/tris.mdx"}) {
      ui.answerPopup(PAK_MERGE_MODEL);
      right_click(b, entry);
    }
    QCOMPARE(w->modelView->model(0), main);
    QVERIFY(w->modelView->model(1) != nullptr);
    QCOMPARE(w->modelView->model(1)->header.num_frames, 4);
    QCOMPARE(w->modelView->model(2), nullptr);
    // The first merge brought its skin into texture slot 2; the second had
    // none and left it.
    QVERIFY(w->modelView->picture(2));
    QCOMPARE(w->modelView->textures[0], 0u);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(ui.popups.size(), size_t(2));
    QVERIFY(fs::exists(PakBrowser::scratchPath("orvane.mdx1")));
  }

  // A folder's entry whose name climbs out with ".." stays in the archive;
  // the rest of the folder comes out and the failure is told, with why.
  void aFolderComesOutOnlyInsideTheChosenFolder() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(
        archive("climb.pak", {{"f/ok.txt", text_bytes("ok")}, {"f/../../escape.txt", text_bytes("x")}}).c_str()));
    const std::string out = g_dir + "/climb/out";
    fs::create_directories(g_dir + "/climb");
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(out);
    right_click(b, "f");
    QCOMPARE(test_read_file(out + "/ok.txt"), text_bytes("ok"));
    QVERIFY(!fs::exists(g_dir + "/escape.txt"));
    QVERIFY(!fs::exists(g_dir + "/climb/escape.txt"));
    QCOMPARE(only_box(ui).text, std::string("Error extracting from PAK file.\n1 of 2 entries did not come out; entry "
                                            "\"f/../../escape.txt\": its path would leave the destination folder"));
  }

  // A real right-click on a row that is not selected acts on that row.
  void rightClickActsOnTheRowUnderThePointer() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(model_archive().c_str()));
    double_click(b, "models/c/tris.mdx");
    auto* qtree = static_cast<QTreeWidget*>(b->tree->native());
    qtree->expandAll();
    QCoreApplication::processEvents();
    auto* other = reinterpret_cast<QTreeWidgetItem*>(item_at(b->tree, "models/b/tris.mdx"));
    qtree->scrollToItem(other);
    ui.answerPopup(PAK_MERGE_MODEL);
    QTest::mouseClick(qtree->viewport(), Qt::RightButton, Qt::NoModifier, qtree->visualItemRect(other).center());
    QCOMPARE(b->entryPath, std::string("models/b/tris.mdx"));
    QVERIFY(w->modelView->model(1) != nullptr);
    QCOMPARE(w->modelView->model(1)->header.num_frames, 4);
    QCOMPARE(w->modelView->model(0)->header.num_frames, 5);
  }

  // Quake II models in an archive open like Kingpin's, with their PCX skin.
  void md2EntriesOpenLikeMdx() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    const std::vector<uint8_t> mdx = model_bytes({"models/r/skin.pcx"}, 6);
    const mdx_model_ptr source = mdx_read_model_from_bytes(mdx.data(), mdx.size());
    QVERIFY(source);
    std::vector<uint8_t> md2;
    QVERIFY(md2_encode_model(source.get(), md2));
    const std::string path = archive("md2.pak", {{"models/r/tris.md2", md2},
                                                 {"models/r/skin.pcx", pcx_bytes()},
                                                 {"models/s/tris.md2", md2}});
    QVERIFY(b->openArchive(path.c_str()));

    double_click(b, "models/r/tris.md2");
    QVERIFY(w->modelView->model(0) != nullptr);
    QCOMPARE(w->modelView->model(0)->header.num_frames, 6);
    QVERIFY(w->modelView->picture(1));
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));

    ui.answerPopup(PAK_MERGE_MODEL);
    right_click(b, "models/s/tris.md2");
    QVERIFY(enabled(ui.popups.back(), PAK_LOAD_MODEL));
    QVERIFY(enabled(ui.popups.back(), PAK_MERGE_MODEL));
    QVERIFY(w->modelView->model(1) != nullptr);
    QVERIFY(ui.boxes.empty());
  }

  void popupEnablesItemsByExactSubstring() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(model_archive().c_str()));

    // Nothing selected at start: entryPath stays empty, only "Extract..." is
    // on, and it fails once a name is chosen. The first dialog starts in the
    // archive's folder.
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(g_dir + "/nothing.out");
    click(b, nullptr, TREE_RIGHT_CLICK);
    QVERIFY(b->entryPath.empty());
    QCOMPARE(ui.files.back().folder, fs::path(b->pakPath).parent_path().string() + "/");
    for (int id : {1, 2, 3, 4}) QVERIFY(!enabled(ui.popups.back(), id));
    QVERIFY(enabled(ui.popups.back(), PAK_EXTRACT));
    // The reader's reason on the second line.
    QCOMPARE(only_box(ui).text, std::string("Error extracting from PAK file.\nno entry named \"\""));
    QVERIFY(!fs::exists(g_dir + "/nothing.out"));
    ui.boxes.clear();

    // The popup tests the extension in any letter case, as the double-click does.
    right_click(b, "models/a/A.MDX");
    QVERIFY(enabled(ui.popups.back(), PAK_LOAD_MODEL));
    QVERIFY(enabled(ui.popups.back(), PAK_MERGE_MODEL));
    double_click(b, "models/a/A.MDX");
    QVERIFY(w->modelView->model(0) != nullptr);
    QCOMPARE(w->modelView->model(0)->header.num_frames, 2);

    // ".mdx" inside the name is no model: a picture is offered as a picture only.
    ui.answerPopup(PAK_LOAD_MODEL);
    right_click(b, "models/a.mdx.old.tga");
    for (int id : {PAK_LOAD_MODEL, PAK_MERGE_MODEL, PAK_LOAD_CHARACTER}) QVERIFY(!enabled(ui.popups.back(), id));
    for (int id : {PAK_LOAD_BACKGROUND, PAK_LOAD_WATER, PAK_EXTRACT}) QVERIFY(enabled(ui.popups.back(), id));
    QVERIFY(ui.boxes.empty());

    // A folder comes out whole, as a folder of its entries; the dialog
    // proposes its name in the folder last saved into.
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(g_dir + "/folder.out");
    right_click(b, "models/a");
    QCOMPARE(b->entryPath, std::string("models/a"));
    QVERIFY(ui.boxes.empty());
    QCOMPARE(test_read_file(g_dir + "/folder.out/tris.mdx"), model_bytes({"models/a/skin.tga"}, 3));
    QCOMPARE(test_read_file(g_dir + "/folder.out/A.MDX"), model_bytes({}, 2));
    QVERIFY(fs::is_regular_file(g_dir + "/folder.out/skin.tga"));
    QCOMPARE(std::distance(fs::directory_iterator(g_dir + "/folder.out"), fs::directory_iterator()), 3);
    QCOMPARE(ui.files.back().folder, g_dir + "/a");
    QCOMPARE(ui.files.back().pattern, std::string("*.*"));
    QVERIFY(ui.files.back().save);
    QCOMPARE(ui.files.back().owner, static_cast<Widget*>(b));

    // Cancelled save dialog and dismissed popup: nothing at all.
    ui.answerPopup(PAK_EXTRACT);
    ui.cancelFile();
    right_click(b, "readme.txt");
    right_click(b, "readme.txt");  // no answer queued: dismissed
    QVERIFY(ui.boxes.empty());
    // Extraction copies the bytes to the name as typed.
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(g_dir + "/readme");
    right_click(b, "readme.txt");
    QCOMPARE(ui.files.back().folder, g_dir + "/readme.txt");
    QCOMPARE(test_read_file(g_dir + "/readme"), text_bytes("hello"));
  }

  // A whole extraction says what it wrote on the main window's status line,
  // with no box; a cancelled or failed one says nothing of the kind. The
  // next run's "Extract..." starts in the folder the last one went to.
  void extractionSaysWhatItWroteAndTheNextRunStartsThere() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(model_archive().c_str()));
    const std::string out = g_dir + "/said";
    fs::create_directories(out);
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(out + "/readme.txt");
    right_click(b, "readme.txt");
    QCOMPARE(w->statusLine->text(), "Wrote " + out + "/readme.txt (5 bytes)");
    QVERIFY(w->statusLine->isVisible());
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(out + "/a");
    right_click(b, "models/a");
    const std::string folderTold = w->statusLine->text();
    QVERIFY2(folderTold.rfind("Wrote " + out + "/a (3 files, ", 0) == 0, folderTold.c_str());
    ui.answerPopup(PAK_EXTRACT);
    ui.cancelFile();
    right_click(b, "readme.txt");
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(out + "/no/such/folder/x");
    right_click(b, "pics/back.tga");
    QCOMPARE(ui.boxes.size(), size_t(1));  // the failure's own box
    QCOMPARE(w->statusLine->text(), folderTold);
    QVERIFY(ui.notes.empty());
    QCOMPARE(test_read_file(out + "/readme.txt"), text_bytes("hello"));

    // The next run starts in the folder chosen last.
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(out + "/back.tga");
    right_click(b, "pics/back.tga");
    QVERIFY(w->statusLine->text().rfind("Wrote " + out + "/back.tga (", 0) == 0);
    QCOMPARE(ui.boxes.size(), size_t(1));
    widget_destroy_all();
    w = start();
    b = w->pakBrowser;
    QVERIFY(b->openArchive(model_archive().c_str()));
    ui.answerPopup(PAK_EXTRACT);
    ui.cancelFile();
    right_click(b, "models/a/skin.tga");
    QCOMPARE(ui.files.back().folder, out + "/skin.tga");
  }

  // With no private scratch folder to be had, the message box and the error
  // log say which paths were refused and why.
  void missingScratchFolderSaysWhy() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(model_archive().c_str()));
    const std::string runtime = g_dir + "/runtime-file";
    test_write_file(runtime, text_bytes("x"));
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // This run's scratch folder goes, and no other can be made.
    fs::remove_all(sys_private_temp_folder());
    ::setenv("TMPDIR", (g_dir + "/no-such-folder").c_str(), 1);
    fs::remove(errorLogPath());

    double_click(b, "models/a/A.MDX");
    ui.answerPopup(PAK_LOAD_BACKGROUND);
    right_click(b, "pics/back.tga");
    const std::string reason = "No private scratch folder: " + runtime + ": not a folder; " + g_dir +
                               "/no-such-folder/orvane-XXXXXX: No such file or directory";
    QCOMPARE(ui.boxes.size(), size_t(2));
    for (const auto& box : ui.boxes) QCOMPARE(box.text, "Error extracting from PAK file.\n" + reason);
    QVERIFY(w->modelView->model(0) == nullptr);
    const auto log = test_read_file(errorLogPath());
    QCOMPARE(std::string(log.begin(), log.end()), reason + "\n" + reason + "\n");

    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", g_dir.c_str(), 1);
    ui.boxes.clear();
    double_click(b, "models/a/A.MDX");
    QVERIFY(w->modelView->model(0) != nullptr);
    QVERIFY(ui.boxes.empty());
  }

  // A model read with warnings writes them to the log once: double-clicking
  // it again, or loading it from the popup, does not repeat them.
  void anEntrysWarningsAreLoggedOnce() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    mdx_fixture_t m;
    m.frames.push_back(mdx_fixture_frame_from_points("stand1", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 5}}));
    m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}}};
    m.tris = mdx_fixture_triangles_of(m.cmds);
    m.tris.push_back({0, 1, 7});
    const std::string pak = archive("warned.pak", {{"models/w/tris.mdx", mdx_fixture_bytes(m)}});
    QVERIFY(b->openArchive(pak.c_str()));
    fs::remove(errorLogPath());
    double_click(b, "models/w/tris.mdx");
    double_click(b, "models/w/tris.mdx");
    ui.answerPopup(PAK_MERGE_MODEL);
    right_click(b, "models/w/tris.mdx");
    QVERIFY(ui.boxes.empty());
    QVERIFY(w->modelView->model(1) != nullptr);
    const auto log = test_read_file(errorLogPath());
    QCOMPARE(std::string(log.begin(), log.end()),
             pak + "/models/w/tris.mdx: 1 triangle names a missing vertex and was left out\n");
  }

  void picturesBecomeBackgroundAndWater() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(model_archive().c_str()));
    ui.answerPopup(PAK_LOAD_WATER);
    right_click(b, "pics/back.tga");
    QVERIFY(w->modelView->picture(4));
    QVERIFY(w->waterCheck->isTicked());
    QVERIFY(w->modelView->hasFlag(VIEW_WATER));
    QVERIFY(fs::exists(PakBrowser::scratchPath("4.tga")));
    QVERIFY(!w->backgroundCheck->isTicked());
    // A double-click on a picture makes it the background.
    double_click(b, "pics/back.tga");
    QVERIFY(w->modelView->picture(3));
    QVERIFY(w->backgroundCheck->isTicked());
    QVERIFY(w->modelView->hasFlag(VIEW_BACKGROUND));
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    QVERIFY(ui.boxes.empty());

    // A broken picture: the reader's own box, then the browser's; the slot
    // keeps its picture.
    ui.answerPopup(PAK_LOAD_BACKGROUND);
    right_click(b, "pics/broken.tga");
    QVERIFY(!ui.boxes.empty());
    QCOMPARE(ui.boxes.back().text, std::string("Error loading skin."));
    QCOMPARE(ui.boxes.back().caption, std::string("ERROR"));
    QVERIFY(w->modelView->picture(3));
    // PCX pictures are offered and loaded as well, also as a model's skin.
    ui.boxes.clear();
    ui.answerPopup(PAK_LOAD_WATER);
    w->modelView->textures[3] = 0;
    right_click(b, "pics/pal.pcx");
    QVERIFY(enabled(ui.popups.back(), PAK_LOAD_BACKGROUND));
    QVERIFY(!enabled(ui.popups.back(), PAK_LOAD_MODEL));
    QVERIFY(w->modelView->picture(4));
    QVERIFY(fs::exists(PakBrowser::scratchPath("4.pcx")));
    double_click(b, "models/q/tris.mdx");
    QVERIFY(w->modelView->picture(1));
    QVERIFY(fs::exists(PakBrowser::scratchPath("orvane.pcx0")));
    QVERIFY(ui.boxes.empty());
    // Other extensions do nothing on a double-click.
    ui.boxes.clear();
    double_click(b, "readme.txt");
    QVERIFY(ui.boxes.empty());
    // And the PNG and JPEG pictures of later engines, under scratch names of
    // their own kind.
    image_t png_picture;
    png_picture.create(4, 4, 24);
    const std::string png_path = g_dir + "/skin.png";
    QVERIFY(png_write_image(png_path.c_str(), &png_picture));
    const std::vector<uint8_t> png = test_read_file(png_path);
    const std::vector<uint8_t> jpeg = jpeg_fixture_bytes(4, 4, png_picture.pixels, false, 90, false);
    QVERIFY(b->openArchive(archive("later.pak", {{"pics/glow.png", png},
                                                  {"pics/photo.JPG", jpeg},
                                                  {"models/p/tris.mdx", model_bytes({"models/p/skin.png"}, 2)},
                                                  {"models/p/skin.png", png}})
                               .c_str()));
    w->modelView->textures[3] = 0;
    ui.answerPopup(PAK_LOAD_WATER);
    right_click(b, "pics/glow.png");
    QVERIFY(w->modelView->picture(4));
    QVERIFY(fs::exists(PakBrowser::scratchPath("4.png")));
    w->modelView->textures[3] = 0;
    ui.answerPopup(PAK_LOAD_WATER);
    right_click(b, "pics/photo.JPG");
    QVERIFY(w->modelView->picture(4));
    QVERIFY(fs::exists(PakBrowser::scratchPath("4.jpg")));
    w->modelView->textures[0] = 0;
    double_click(b, "models/p/tris.mdx");
    QVERIFY(w->modelView->picture(1));
    QVERIFY(fs::exists(PakBrowser::scratchPath("orvane.png0")));
    QVERIFY(ui.boxes.empty());
  }

  void openPakFileCommandKeepsTheArchiveOnFailure() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    const std::string good = model_archive();
    const std::string bad = g_dir + "/bad.pak";
    test_write_file(bad, text_bytes("PAC? not an archive"));

    ui.answerFile(good);
    w->command(ID_OPEN_PAK);
    QCOMPARE(b->pakPath, good);
    QCOMPARE(ui.files.back().pattern, std::string("*.pak"));
    QVERIFY(!ui.files.back().save);
    QCOMPARE(ui.files.back().owner, static_cast<Widget*>(w));
    // No game folder on this machine: the dialog starts at home.
    QCOMPARE(ui.files.back().folder, std::string(std::getenv("HOME")));
    QCOMPARE(w->recentFiles().entry(4), good);
    MenuItem recent;
    QVERIFY(w->menuBar->findItem(ID_RECENT_PAK_1, &recent));
    QCOMPARE(recent.text, good);
    QVERIFY(recent.enabled);
    const std::vector<std::string> before = shape(b->tree);

    ui.answerFile(bad);
    w->command(ID_OPEN_PAK);
    // The reason on the second line.
    QVERIFY(only_box(ui).text.rfind("Error loading PAK file\n", 0) == 0);
    QVERIFY(ui.boxes[0].text.size() > std::string("Error loading PAK file\n").size());
    QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[0].icon, ICON_ERROR);
    QCOMPARE(ui.boxes[0].owner, static_cast<Widget*>(w));
    QCOMPARE(b->pakPath, good);
    QCOMPARE(shape(b->tree), before);
    QCOMPARE(w->recentFiles().entry(5), std::string());
    // Cancelled: nothing.
    ui.cancelFile();
    w->command(ID_OPEN_PAK);
    QCOMPARE(ui.boxes.size(), size_t(1));
    // A dropped archive goes the same way.
    const std::string other = archive("dropped.pak", {{"one.txt", text_bytes("1")}});
    Event drop;
    drop.type = EV_DROP;
    drop.text = other;
    w->modelView->dispatch(drop);
    QCOMPARE(b->pakPath, other);
    QCOMPARE(w->recentFiles().entry(4), other);
    QCOMPARE(w->recentFiles().entry(5), good);
  }

  void recentPakItemsExchangeWithTheTop() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    std::vector<std::string> paks;
    for (const char* name : {"p.pak", "q.pak", "r.pak", "s.pak"}) {
      paks.push_back(archive(name, {{std::string(name) + ".txt", text_bytes(name)}}));
      w->openPakFile(paks.back());
    }
    auto list = [w] {
      std::vector<std::string> out;
      for (int i = 4; i < 8; ++i) out.emplace_back(w->recentFiles().entry(i));
      return out;
    };
    QCOMPARE(list(), (std::vector<std::string>{paks[3], paks[2], paks[1], paks[0]}));
    // The third item (q) swaps places with the top; the others stay.
    w->command(ID_RECENT_PAK_1 + 2);
    QCOMPARE(b->pakPath, paks[1]);
    QVERIFY(item_at(b->tree, "q.pak.txt"));
    QCOMPARE(list(), (std::vector<std::string>{paks[1], paks[2], paks[3], paks[0]}));
    // A reopening that fails says nothing, keeps the archive on show, and
    // still swaps.
    test_write_file(paks[2], {'P', 'A', 'C', 'K'});
    w->command(ID_RECENT_PAK_1 + 1);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(b->pakPath, paks[1]);
    QCOMPARE(list(), (std::vector<std::string>{paks[2], paks[1], paks[3], paks[0]}));
    // An archive gone since: the question; "Yes" drops the entry.
    fs::remove(paks[3]);
    ui.answerYesNo(true);
    w->command(ID_RECENT_PAK_1 + 2);
    QCOMPARE(ui.questions.size(), size_t(1));
    QCOMPARE(ui.questions[0].text, "File not found: " + paks[3] + "\nRemove it from the recent list?");
    QVERIFY(ui.boxes.empty());
    QCOMPARE(b->pakPath, paks[1]);
    QCOMPARE(list(), (std::vector<std::string>{paks[2], paks[1], paks[0], ""}));
  }

  void filterShowsMatchingEntriesWithTheirFolders() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    QVERIFY(b->openArchive(archive("filter.pak", {{"pics/x.pcx", text_bytes("x")},
                                                  {"a.txt", text_bytes("a")},
                                                  {"models/b/c.MDX", text_bytes("c")},
                                                  {"models/b.tga", text_bytes("b")},
                                                  {"sound/b/step.wav", text_bytes("s")}})
                                   .c_str()));
    // Typed into the field, as a person would.
    auto* edit = static_cast<QLineEdit*>(b->filterEdit->native());
    edit->setFocus();
    QTest::keyClicks(edit, ".mdx");
    // Every match is on show: its folders are open ("-").
    QCOMPARE(shape(b->tree), (std::vector<std::string>{"models -", "  b -", "    c.MDX"}));
    edit->clear();
    QTest::keyClicks(edit, "B/");
    QCOMPARE(shape(b->tree), (std::vector<std::string>{"models -", "  b -", "    c.MDX", "sound -", "  b -",
                                                       "    step.wav"}));
    int x = 0, y = 0;
    QVERIFY(b->tree->labelPosition(item_at(b->tree, "sound/b/step.wav"), &x, &y));
    // Entry paths come out whole from a filtered tree.
    ScriptedDialogs ui;
    right_click(b, "sound/b/step.wav");
    QCOMPARE(b->entryPath, std::string("sound/b/step.wav"));
    QTest::keyClicks(edit, "nothing-like-this");
    QVERIFY(b->tree->itemChildren(nullptr).empty());
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Space);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(b->tree->itemChildren(nullptr).size(), size_t(4));
  }
};

QTEST_MAIN(PakBrowserTest)
#include "test_pak_browser.moc"
