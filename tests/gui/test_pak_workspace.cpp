// SPDX-License-Identifier: GPL-3.0-or-later
// The PAK panel as a workspace: pictures put on the main and merged models,
// a model's bare skin name found beside it, folders copied out whole, the
// rows' tooltips, and the bar that makes the panel wider or narrower.
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <map>

#include "pak_browser_support.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/tab_control.h"
#include "scripted_dialogs.h"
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

bool enabled(const ScriptedDialogs::PopupRequest& popup, int id) {
  for (const MenuItem& item : popup.items) {
    if (item.id == id) return item.enabled;
    MenuItem inner;
    if (item.submenu && item.submenu->findItem(id, &inner)) return item.enabled && inner.enabled;
  }
  return false;
}

// The size of the picture a texture slot shows, as "WxH", or "none".
std::string shown(MainWindow* w, int textureSlot) {
  const image_t* p = w->modelView->picture(textureSlot);
  return p ? std::to_string(p->width) + "x" + std::to_string(p->height) : "none";
}

// A real double-click on the row of an entry.
void mouse_double_click(PakBrowser* b, const std::string& path) {
  auto* qtree = static_cast<QTreeWidget*>(b->tree->native());
  qtree->expandAll();
  QCoreApplication::processEvents();
  auto* qitem = reinterpret_cast<QTreeWidgetItem*>(item_at(b->tree, path));
  QVERIFY2(qitem, path.c_str());
  qtree->scrollToItem(qitem);
  QTest::mouseDClick(qtree->viewport(), Qt::LeftButton, Qt::NoModifier, qtree->visualItemRect(qitem).center());
}

// The text of the tooltip a resting pointer brings up over an entry's row.
QString tooltip_over(PakBrowser* b, const std::string& path) {
  auto* qtree = static_cast<QTreeWidget*>(b->tree->native());
  qtree->expandAll();
  QCoreApplication::processEvents();
  auto* qitem = reinterpret_cast<QTreeWidgetItem*>(item_at(b->tree, path));
  if (!qitem) return "(no row " + QString::fromStdString(path) + ")";
  qtree->scrollToItem(qitem);
  const QPoint at = qtree->visualItemRect(qitem).center();
  QHelpEvent help(QEvent::ToolTip, at, qtree->viewport()->mapToGlobal(at));
  QApplication::sendEvent(qtree->viewport(), &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Drags the bar between the view and the panel by dx pixels with the left
// button, as a hand would.
void drag_splitter(MainWindow* w, int dx) {
  QWidget* bar = w->pakSplitter->native();
  const QPoint from(bar->width() / 2, 100);
  const QPoint pressed = bar->mapToGlobal(from);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
  // The bar follows the pointer, so each step is placed on the screen.
  for (int step = 1; step <= 4; ++step) {
    const QPoint global = pressed + QPoint(dx * step / 4, 0);
    QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  }
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(pressed + QPoint(dx, 0)));
}
}  // namespace

class PakWorkspaceTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    g_dir = test_temp_dir("pak_workspace");
    ::setenv("TMPDIR", g_dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_dir + "/config").c_str(), 1);
  }
  void cleanup() {
    widget_destroy_all();
    fs::remove(preferencesFilePath());
  }

  // "Load as Main Model Skin" and "Load as Merged Model Skin" put a picture
  // on whichever model is loaded, and only on one; a double-click does the
  // first once a main model is loaded. A picture that cannot be read leaves
  // the skin on show and says why.
  void aPictureGoesOnAnyLoadedModel() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(archive("skins.pak", {{"models/a/tris.mdx", model_bytes({"models/a/skin.tga"}, 3)},
                                                 {"models/a/skin.tga", picture_bytes(4, 4)},
                                                 {"models/b/tris.mdx", model_bytes({}, 2)},
                                                 {"pics/red.tga", picture_bytes(6, 5)},
                                                 {"pics/wide.tga", picture_bytes(8, 2)},
                                                 {"pics/broken.tga", text_bytes("no picture at all")}})
                               .c_str()));

    // No model yet: the skin items are greyed, and a double-click makes the
    // picture the background.
    right_click(b, "pics/red.tga");
    QVERIFY(!enabled(ui.popups.back(), PAK_LOAD_MAIN_SKIN));
    for (int id = PAK_LOAD_MERGED_SKIN; id < PAK_LOAD_MERGED_SKIN + 5; ++id) QVERIFY(!enabled(ui.popups.back(), id));
    mouse_double_click(b, "pics/red.tga");
    QTRY_COMPARE(shown(w, TEXTURE_BACKGROUND), std::string("6x5"));
    QCOMPARE(shown(w, 1), std::string("none"));

    // With a main model, a double-click puts the picture on it.
    double_click(b, "models/b/tris.mdx");
    w->modelView->setRenderMode(RENDER_WIREFRAME);
    mouse_double_click(b, "pics/wide.tga");
    QTRY_COMPARE(shown(w, 1), std::string("8x2"));
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    QCOMPARE(shown(w, TEXTURE_BACKGROUND), std::string("6x5"));
    QVERIFY(fs::exists(PakBrowser::scratchPath("orvane.tga0")));

    // A merged model (its own skin comes along) takes one from the submenu;
    // only its row there is on.
    ui.answerPopup(PAK_MERGE_MODEL);
    right_click(b, "models/a/tris.mdx");
    QCOMPARE(shown(w, 2), std::string("4x4"));
    ui.answerPopup(PAK_LOAD_MERGED_SKIN);
    right_click(b, "pics/red.tga");
    QVERIFY(enabled(ui.popups.back(), PAK_LOAD_MAIN_SKIN));
    QVERIFY(enabled(ui.popups.back(), PAK_LOAD_MERGED_SKIN));
    for (int id = PAK_LOAD_MERGED_SKIN + 1; id < PAK_LOAD_MERGED_SKIN + 5; ++id)
      QVERIFY(!enabled(ui.popups.back(), id));
    QCOMPARE(shown(w, 2), std::string("6x5"));
    QCOMPARE(shown(w, 1), std::string("8x2"));
    // The items' labels and the submenu's, in their place among the others.
    std::vector<std::string> labels;
    for (const MenuItem& item : ui.popups.back().items) labels.push_back(item.text);
    QCOMPARE(labels, (std::vector<std::string>{"Load Model", "Merge Model", "Load Character", "",
                                               "Load as Main Model Skin", "Load as Merged Model Skin",
                                               "Load Background", "Load Water", "", "Extract..."}));
    MenuItem model2;
    QVERIFY(b->mergedSkinMenu->findItem(PAK_LOAD_MERGED_SKIN, &model2));
    QCOMPARE(model2.text, std::string("Model 2"));
    // A model is never offered as a skin.
    right_click(b, "models/a/tris.mdx");
    QVERIFY(!enabled(ui.popups.back(), PAK_LOAD_MAIN_SKIN));
    QVERIFY(!enabled(ui.popups.back(), PAK_LOAD_MERGED_SKIN));
    QVERIFY(ui.boxes.empty());

    // Read before anything goes: the reader's reason, then the panel's box.
    ui.answerPopup(PAK_LOAD_MAIN_SKIN);
    right_click(b, "pics/broken.tga");
    QCOMPARE(ui.boxes.size(), size_t(2));
    QVERIFY(ui.boxes[0].text.find("orvanetemporvane.tga0") != std::string::npos);
    QCOMPARE(ui.boxes[1].text, std::string("Error loading skin."));
    QCOMPARE(ui.boxes[1].caption, std::string("ERROR"));
    QCOMPARE(shown(w, 1), std::string("8x2"));
    QVERIFY(w->modelView->picture(1));  // the slot still shows its own texture
  }

  // A skin stored as a bare file name is found in the model's own folder of
  // the archive, as on disk, before the folders above it and the root; a
  // name with a folder is taken from the root as stored.
  void aBareSkinNameIsFoundBesideTheModel() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    QVERIFY(b->openArchive(archive("bare.pak", {{"models/thug/tris.mdx", model_bytes({"thug.tga"}, 2)},
                                                {"models/thug/thug.tga", picture_bytes(6, 5)},
                                                {"thug.tga", picture_bytes(4, 4)},
                                                {"models/lone/deep/tris.mdx", model_bytes({"top.tga"}, 2)},
                                                {"models/top.tga", picture_bytes(8, 2)},
                                                {"models/far/tris.mdx", model_bytes({"far/skin.tga"}, 2)},
                                                {"models/far/far/skin.tga", picture_bytes(2, 2)}})
                               .c_str()));
    double_click(b, "models/thug/tris.mdx");
    QCOMPARE(shown(w, 1), std::string("6x5"));
    ui.answerPopup(PAK_MERGE_MODEL);
    right_click(b, "models/lone/deep/tris.mdx");
    QCOMPARE(shown(w, 2), std::string("8x2"));
    // "far/skin.tga" names a folder: only the root's is taken, and there is
    // none; the slot keeps its skin.
    ui.answerPopup(PAK_MERGE_MODEL);
    right_click(b, "models/far/tris.mdx");
    QCOMPARE(shown(w, 2), std::string("8x2"));
    QVERIFY(ui.boxes.empty());
  }

  // "Extract..." on a folder row writes every file under it, subfolders and
  // all, byte for byte.
  void aFolderComesOutByteForByte() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    const std::map<std::string, std::vector<uint8_t>> inside = {
        {"tris.mdx", model_bytes({"skin.tga"}, 3)},
        {"skin.tga", picture_bytes(6, 5)},
        {"sub/deeper/note.txt", text_bytes("deep")},
        {"sub/empty.bin", {}},
    };
    std::vector<pak_fixture_entry> entries = {{"models/x.tga", picture_bytes(2, 2)}, {"readme.txt", text_bytes("r")}};
    for (const auto& [name, bytes] : inside) entries.push_back({"models/thug/" + name, bytes});
    QVERIFY(b->openArchive(archive("folder.pak", entries).c_str()));
    const std::string out = g_dir + "/thug-out";
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(out);
    right_click(b, "models/thug");
    std::map<std::string, std::vector<uint8_t>> got;
    for (const auto& f : fs::recursive_directory_iterator(out))
      if (f.is_regular_file()) got[f.path().lexically_relative(out).generic_string()] = test_read_file(f.path());
    QCOMPARE(got, inside);
    QVERIFY(ui.boxes.empty());
    const std::string told = w->statusLine->text();
    QVERIFY2(told.rfind("Wrote " + out + " (4 files, ", 0) == 0, told.c_str());
  }

  // Resting the pointer on a row shows its full path, size and offset; a
  // folder's, what it holds; a greyed row's, also why.
  void aRowsTooltipSaysWhereItsDataLies() {
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    std::vector<uint8_t> bytes = pak_fixture_bytes(
        {{"models/a/tris.mdx", text_bytes("12345")}, {"models/a/skin.tga", text_bytes("123")}, {"cut.txt", {'x'}}});
    mdx_fixture_patch_i32(bytes, pak_fixture_record_offset(bytes, 2) + 4, 4096);
    const std::string path = g_dir + "/tips.pak";
    test_write_file(path, bytes);
    QVERIFY(b->openArchive(path.c_str()));
    QCOMPARE(tooltip_over(b, "models/a/tris.mdx"), QString("models/a/tris.mdx\n5 bytes at offset 12"));
    QCOMPARE(tooltip_over(b, "models/a/skin.tga"), QString("models/a/skin.tga\n3 bytes at offset 17"));
    QCOMPARE(tooltip_over(b, "models"), QString("models/\n2 entries, 8 bytes"));
    QCOMPARE(tooltip_over(b, "cut.txt"),
             QString::fromStdString("cut.txt\n4096 bytes at offset 20\n4096 bytes at offset 20 run past the end of the "
                                    "archive (" + std::to_string(bytes.size()) + " bytes)"));
    QVERIFY(b->tree->isGreyed(item_at(b->tree, "cut.txt")));
  }

  // The bar between the view and the panel gives the panel the width it is
  // dragged to, within bounds, and the next run starts with it.
  void theSplitterSizesThePanelAndIsRemembered() {
    MainWindow* w = start();
    QTRY_COMPARE(w->pakBrowser->x(), w->clientWidth() - 170);
    QCOMPARE(w->pakSplitter->x(), w->pakBrowser->x() - PAK_SPLITTER_WIDTH);
    QCOMPARE(w->pakSplitter->native()->cursor().shape(), Qt::SplitHCursor);
    const int viewBefore = w->modelView->width();

    drag_splitter(w, -60);
    QCOMPARE(w->pakColumnWidth(), 230);
    QCOMPARE(w->pakBrowser->width(), 230);
    QCOMPARE(w->pakBrowser->x(), w->clientWidth() - 230);
    QCOMPARE(w->pakSplitter->x(), w->pakBrowser->x() - PAK_SPLITTER_WIDTH);
    QCOMPARE(w->modelView->width(), viewBefore - 60);
    QCOMPARE(w->pakBrowser->tabs->width(), 230);
    // Never narrower than its least, nor leaving the view less than its own.
    drag_splitter(w, 400);
    QCOMPARE(w->pakColumnWidth(), int(PAK_MIN_WIDTH));
    drag_splitter(w, -2000);
    QCOMPARE(w->pakColumnWidth(), w->clientWidth() - PAK_SPLITTER_WIDTH - VIEW_MIN_WIDTH);
    QVERIFY(w->modelView->width() >= VIEW_MIN_WIDTH);
    drag_splitter(w, w->pakColumnWidth() - 250);
    QCOMPARE(w->pakColumnWidth(), 250);

    // Kept in the preferences file at exit, and taken up at the next start.
    widget_destroy_all();
    const std::vector<uint8_t> kept = test_read_file(preferencesFilePath());
    QVERIFY(std::string(kept.begin(), kept.end()).find("pak_panel_width=250\n") != std::string::npos);
    w = start();
    QCOMPARE(w->pakColumnWidth(), 250);
    QTRY_COMPARE(w->pakBrowser->width(), 250);
    QCOMPARE(w->pakBrowser->x(), w->clientWidth() - 250);
    // A value that is no width, or out of bounds, gives the first width.
    for (const char* bad : {"wide", "99", "250px", "-300", "99999999999"}) {
      widget_destroy_all();
      test_write_file(preferencesFilePath(), text_bytes(std::string("pak_panel_width=") + bad + "\n"));
      w = start();
      QCOMPARE(w->pakColumnWidth(), 170);
    }
  }
};

QTEST_MAIN(PakWorkspaceTest)
#include "test_pak_workspace.moc"
