// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the program builds it: title and geometry, the menu
// tree, the page controls, the layout, start-up models and the model figures.
#include <QRegularExpression>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "io/report.h"
#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/tga_fixture.h"
#include "orvane/main_window.h"
#include "orvane/pak_browser.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "scripted_dialogs.h"
#include "screen_shot.h"
#include "platform/tab_control.h"
#include "platform/tree_view.h"
#include "testing.h"
#include "view/model_view.h"
#include "window_support.h"

namespace {
// Four vertices, two triangles in one strip, frames "stand1", "stand2",
// "run1".."run3": two animations.
mdx_fixture_t animated_model(int skins) {
  mdx_fixture_t m;
  for (int i = 0; i < skins; ++i) m.skins.push_back("models/a/skin" + std::to_string(i) + ".tga");
  std::vector<std::array<float, 3>> points = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 5}};
  for (const char* name : {"stand1", "stand2", "run1", "run2", "run3"})
    m.frames.push_back(mdx_fixture_frame_from_points(name, points));
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  return m;
}

std::string g_dir;
std::string model_file(const std::string& name, int skins) {
  std::string path = g_dir + "/" + name;
  if (!std::filesystem::exists(path)) mdx_fixture_write(path, animated_model(skins));
  return path;
}

std::string info(int skins, int verts, int tris, int cmds, int frames) {
  char text[200];
  std::snprintf(text, sizeof text, "Skins: %d\nVertices: %d\nTriangles: %d\nGlCommands: %d\nFrames: %d\n", skins,
                verts, tris, cmds, frames);
  return text;
}

// Builds the window the way the entry does.
MainWindow* start(const std::string& modelPath = "") { return open_main_window(modelPath); }

// The usual keys of viewers, shown beside their items.
const char* shortcut_of(int id) {
  switch (id) {
    case ID_LOAD_MODEL: return "Ctrl+O";
    case ID_MERGE_MODEL: return "Ctrl+M";
    case ID_LOAD_CHARACTER: return "Ctrl+Shift+O";
    case ID_SAVE_MD2: return "Ctrl+S";
    case ID_SCREENSHOT: return "F12";
    case ID_EXIT: return "Ctrl+Q";
    default: return "";
  }
}

struct MenuRow {
  const char* text;  // null: separator
  int id;
};
}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    g_dir = test_temp_dir("main_window");
    // The windows write their settings at quit: never into the user's own.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(g_dir + "/config"));
  }
  void cleanup() {
    widget_destroy_all();
    QCOMPARE(mainWindow, nullptr);
  }

  // A Wayland compositor places windows itself and tells a program no
  // position: there only the size is the program's.
  static bool placesWindows() { return QGuiApplication::platformName() != "wayland"; }

  void opensAsTheEmptyMainWindow() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QCOMPARE(mainWindow, w);
    QCOMPARE(w->frame()->windowTitle(), QString("Orvane 1.1"));
    if (placesWindows()) {
      QCOMPARE(w->x(), 20);
      QCOMPARE(w->y(), 20);
    }
    QCOMPARE(w->placedWidth(), 690);
    QCOMPARE(w->placedHeight(), 550);
    QVERIFY(w->isVisible());
    QCOMPARE(w->tabs->pageCount(), 6);
    QCOMPARE(w->tabs->pageTitle(0), std::string("View"));
    QCOMPARE(w->tabs->pageTitle(1), std::string("Animation"));
    QCOMPARE(w->tabs->pageTitle(2), std::string("Model Info"));
    QCOMPARE(w->tabs->pageTitle(3), std::string("Objects"));
    QCOMPARE(w->tabs->pageTitle(4), std::string("Skin Layout"));
    QCOMPARE(w->tabs->pageTitle(5), std::string("Problems"));
    QCOMPARE(w->tabs->selectedPage(), 0);
    QCOMPARE(w->infoLabel->text(), std::string("No Model."));
    QCOMPARE(w->animationChoice->count(), 0);
    QCOMPARE(w->animationChoice->selectedIndex(), -1);
    QCOMPARE(w->modelView->model(0), nullptr);
    QCOMPARE(w->modelCount(), 0);
    QVERIFY(w->pakBrowser->isVisible());
    // Once shown, the window is laid out again with the panel's column.
    QTRY_COMPARE(w->pakBrowser->x(), w->clientWidth() - 170);
    QCOMPARE(w->pakBrowser->height(), w->clientHeight());
    QCOMPARE(w->modelView->width() % 2, 0);
    QCOMPARE(w->modelView->height(), w->clientHeight() - 120);
    QVERIFY(ui.boxes.empty());
  }

  void menuTreeHasEveryItemWithItsId() {
    MainWindow* w = start();
    const std::vector<std::pair<const char*, std::vector<MenuRow>>> expected = {
        {"Model",
         {{"Load Model...", 1001}, {"Merge Model...", 1002}, {"Load Character...", 1004}, {nullptr, 0},
          {"Unload Models", 1003},
          {nullptr, 0}, {"Open PAK file...", 1005}, {"Close PAK file", 1007}, {nullptr, 0},
          {"Recent Models", 0}, {"Recent PAK files", 0}, {nullptr, 0}, {"Save as MD2", 1017},
          {"Export Model...", 1061}, {nullptr, 0}, {"Exit", 1016}}},
        {"Skin",
         {{"Load Main Model Skin...", 1021}, {"Load Model 2 Skin...", 1022}, {"Load Model 3 Skin...", 1026},
          {"Load Model 4 Skin...", 1027}, {"Load Model 5 Skin...", 1028}, {"Load Model 6 Skin...", 1029},
          {nullptr, 0}, {"Find Model Skins", 1050}, {nullptr, 0}, {"Load Background Texture...", 1023}, {"Load Water Texture...", 1024}, {nullptr, 0},
          {"Make Screenshot...", 1025}, {"Make AVI File...", 1030}, {"Export Animation...", 1060}}},
        {"Options",
         {{"Background Color...", 1031}, {"Wireframe Color...", 1032}, {"Shade Color...", 1033},
          {"Light Color...", 1034}, {nullptr, 0}, {"Center Model", 1035}, {"View", 0}, {"Generate Light Normals", 1036},
          {nullptr, 0}, {"Show Hit Boxes", 1053}, {"Reload When Changed", 1063}}},
        {"Help", {{"Open Demo", 1062}, {"Goto Homepage...", 1051}, {nullptr, 0}, {"About", 1052}}},
    };
    // Walk the Qt menu bar itself: what a person sees.
    QList<QAction*> bar = w->menuBar->bar()->actions();
    QCOMPARE(bar.size(), int(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
      QCOMPARE(bar[m]->text().remove(QRegularExpression("&(?!&)")), QString(expected[m].first));
      QList<QAction*> items = bar[m]->menu()->actions();
      const std::vector<MenuRow>& rows = expected[m].second;
      QCOMPARE(items.size(), int(rows.size()));
      for (size_t i = 0; i < rows.size(); ++i) {
        QAction* a = items[i];
        QCOMPARE(a->isSeparator(), rows[i].text == nullptr);
        if (!rows[i].text) continue;
        // As shown: the mnemonic's '&' is not drawn.
        QCOMPARE(a->text().remove(QRegularExpression("&(?!&)")), QString(rows[i].text));
        QCOMPARE(a->property("orvane_id").toInt(), rows[i].id);
        QCOMPARE(a->isCheckable(), rows[i].id == ID_FIND_MODEL_SKINS || rows[i].id == ID_SHOW_HIT_BOXES ||
                     rows[i].id == ID_RELOAD_WHEN_CHANGED);
        QCOMPARE(a->shortcut().toString(), QString(shortcut_of(rows[i].id)));
      }
    }
    // The two recent submenus: four "(empty)" items each.
    QList<QAction*> model = bar[0]->menu()->actions();
    for (int s = 0; s < 2; ++s) {
      QMenu* sub = model[9 + s]->menu();
      QVERIFY(sub);
      QCOMPARE(sub->actions().size(), 4);
      for (int i = 0; i < 4; ++i) {
        QCOMPARE(sub->actions()[i]->text().remove(QRegularExpression("&(?!&)")), QString("(empty)"));
        QCOMPARE(sub->actions()[i]->property("orvane_id").toInt(), 1008 + 4 * s + i);
      }
    }
  }

  void pageControlsStartAsListed() {
    MainWindow* w = start();
    struct Row {
      int page;
      int id;  // 0: found by text
      const char* text;
      int x, y, w, h;
      bool enabled;
      const char* tooltip;
    };
    const Row rows[] = {
        {0, 2001, "", 5, 5, 200, 22, true, ""},
        {0, 2002, "Enable Water", 5, 30, 100, 22, true, ""},
        {0, 2003, "Enable Light", 5, 55, 100, 22, true, ""},
        {0, 0, "Brightness", 105, 34, 62, 16, true, ""},
        {0, 2004, "", 170, 35, -1, 16, true, "Brightness of the skins and pictures"},
        {0, 2005, "Shininess", 105, 55, 100, 22, true, ""},
        {0, 2006, "Background", 205, 55, 100, 22, true, ""},
        {0, 2007, "", 210, 5, 60, 22, true, "Choose Texture Size Limit"},
        {1, 3001, "", 5, 5, 200, 22, true, ""},
        {1, 3002, "Interpolate", 65, 30, 100, 22, true, ""},
        {1, 0, "Speed", 293, 34, 38, 16, true, ""},
        {1, 3004, "", 333, 31, -1, 22, true, "Frame Animation Speed (Pitch)"},
        {1, 3005, "Pause", 210, 5, 79, 22, true, ""},
        {1, 3008, "<", 211, 31, 20, 20, false, "Decrease Current Frame"},
        {1, 0, "0", 232, 30, 35, 22, false, "Current Frame"},
        {1, 3006, "Set", 232, 53, 35, 20, false, "Set Current Frame"},
        {1, 3007, ">", 268, 31, 20, 20, false, "Increase Current Frame"},
        {1, 0, "Frame", 293, 58, 38, 16, true, ""},
        {1, 3010, "", 333, 55, -1, 22, true, "Scrub Through the Frames"},
        {2, 0, "No Model.", 5, 5, 150, 70, true, ""},
    };
    for (const Row& r : rows) {
      Widget* page = w->tabs->page(r.page);
      Widget* c = nullptr;
      for (Widget* child : page->children())
        if (r.id ? child->id() == r.id : child->text() == r.text) c = child;
      QVERIFY2(c, r.text);
      QCOMPARE(c->text(), std::string(r.text));
      QCOMPARE(c->x(), r.x);
      QCOMPARE(c->y(), r.y);
      if (r.w >= 0) QCOMPARE(c->width(), r.w);  // -1: grows with the window
      QCOMPARE(c->height(), r.h);
      QCOMPARE(c->isEnabled(), r.enabled);
      QCOMPARE(c->tooltip(), std::string(r.tooltip));
    }
    QVERIFY(w->findById(3003) == nullptr);
    // The line edit sends nothing: it has no id.
    QCOMPARE(w->frameEdit->id(), 0);

    auto* render = static_cast<ChoiceList*>(w->findById(2001));
    QCOMPARE(render->count(), 4);
    QCOMPARE(render->entry(1), std::string("Flat shaded"));
    QCOMPARE(render->entry(2), std::string("Smooth Shaded"));
    QCOMPARE(render->entry(3), std::string("Textured"));
    QCOMPARE(render->selectedIndex(), 0);
    auto* limit = static_cast<ChoiceList*>(w->findById(2007));
    QCOMPARE(limit->count(), 3);
    QCOMPARE(limit->entry(2), std::string("128"));
    QCOMPARE(limit->selectedIndex(), 0);
    for (int id : {2002, 2003, 2005, 2006}) QVERIFY(!static_cast<CheckBox*>(w->findById(id))->isTicked());
    QVERIFY(static_cast<CheckBox*>(w->findById(3002))->isTicked());
    auto* brightness = static_cast<Slider*>(w->findById(2004));
    QCOMPARE(brightness->minimum(), 0);
    QCOMPARE(brightness->maximum(), 100);
    QCOMPARE(brightness->position(), 5);
    auto* speed = static_cast<Slider*>(w->findById(3004));
    QCOMPARE(speed->minimum(), 1);
    QCOMPARE(speed->maximum(), 200);
    QCOMPARE(speed->position(), 125);
    QVERIFY(w->tabs->isSunken());
    QVERIFY(w->progressBar->isSunken());
    QVERIFY(w->modelView->isSunken());
    QCOMPARE(w->progressBar->position(), 0);
  }

  void layoutGivesThePanelItsColumnAndKeepsTheViewEven() {
    MainWindow* w = start();
    struct Case {
      int width, height;
      int panelX, viewW, progressW;
    };
    // The view ends at the bar before the panel, 6 pixels wide.
    const Case cases[] = {
        {501, 400, 331, 326, 325},  // odd after the column: one more
        {500, 400, 330, 324, 323},
        {690, 500, 520, 514, 513},
        {171, 300, 1, 0, 0},
    };
    for (const Case& c : cases) {
      w->layout(c.width, c.height);
      QCOMPARE(w->pakBrowser->x(), c.panelX);
      QCOMPARE(w->pakBrowser->y(), 0);
      QCOMPARE(w->pakBrowser->width(), 170);
      QCOMPARE(w->pakBrowser->height(), c.height);
      QCOMPARE(w->pakSplitter->x(), c.panelX - PAK_SPLITTER_WIDTH);
      QCOMPARE(w->pakSplitter->height(), c.height);
      QCOMPARE(w->modelView->x(), 0);
      QCOMPARE(w->modelView->y(), 0);
      QCOMPARE(w->modelView->width(), c.viewW);
      QCOMPARE(w->modelView->height(), c.height - 120);
      QCOMPARE(w->progressBar->y(), c.height - 120);
      QCOMPARE(w->progressBar->width(), c.progressW);
      QCOMPARE(w->progressBar->height(), 15);
      QCOMPARE(w->tabs->y(), c.height - 104);
      QCOMPARE(w->tabs->width(), c.viewW);
      QCOMPARE(w->tabs->height(), 104);
    }

    // A real resize of the window gives the same layout.
    int barHeight = w->menuBar->bar()->height();
    w->frame()->resize(501, 430 + barHeight);
    QTRY_COMPARE(w->clientWidth(), 501);
    QTRY_COMPARE(w->pakBrowser->x(), 331);
    QCOMPARE(w->modelView->width(), 326);
    QCOMPARE(w->modelView->height(), 310);

    // While hidden, the panel has no column.
    w->frame()->hide();
    w->layout(501, 400);
    QCOMPARE(w->modelView->width(), 502);
    QCOMPARE(w->tabs->width(), 502);
    QCOMPARE(w->progressBar->width(), 501);
  }

  // The sliders and the scrubber reach the right edge of their page at
  // any width, never shorter than at first; each follows its label on the
  // same row.
  void slidersGrowWithTheWindowAfterTheirLabels() {
    MainWindow* w = start();
    Slider* sliders[] = {w->brightnessSlider, w->speedSlider, w->frameSlider};
    const int minimum[] = {100, 120, 120};
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = sliders[i]->width();
    const int barHeight = w->menuBar->bar()->height();
    w->frame()->resize(1000, 550 + barHeight);
    QTRY_COMPARE(w->clientWidth(), 1000);
    for (int i = 0; i < 3; ++i) {
      Slider* s = sliders[i];
      QCOMPARE(s->width() - before[i], 1000 - 690);
      QCOMPARE(s->x() + s->width(), w->tabs->width() - 12);
      // Its label ends left of it, on its row.
      Label* label = nullptr;
      for (Widget* c : s->parent()->children())
        if (auto* l = dynamic_cast<Label*>(c); l && l->x() + l->width() <= s->x() && l->y() >= s->y() - 4 &&
                                             l->y() <= s->y() + s->height() && !l->text().empty())
          label = l;
      QVERIFY2(label, std::to_string(s->id()).c_str());
    }
    w->frame()->resize(300, 550 + barHeight);
    QTRY_COMPARE(w->clientWidth(), 300);
    for (int i = 0; i < 3; ++i) QCOMPARE(sliders[i]->width(), minimum[i]);
  }

  // Until a model is loaded the view says how to open one, in a line of its
  // own above the view's picture; the model takes it away, unloading brings
  // it back.
  void theEmptyViewSaysHowToOpenAModel() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->viewHint->isVisible());
    QCOMPARE(w->viewHint->text(), std::string(VIEW_HINT));
    for (const char* way : {"Load Model", "drop", "PAK"})
      QVERIFY(w->viewHint->text().find(way) != std::string::npos);
    // Inside the view, across its middle, and on screen over its picture:
    // the grabbed screen shows light text where the view is black.
    const QRect hint = w->viewHint->native()->geometry();
    const QRect view = w->modelView->native()->geometry();
    QVERIFY(view.contains(hint));
    QVERIFY(std::abs(hint.center().y() - view.center().y()) <= 2);
    QVERIFY(QTest::qWaitForWindowExposed(w->viewHint->native()));
    // The view cleared to a colour nothing else has, found on the screen as
    // the display server shows it; the hint's place follows from the view's.
    const QColor background(26, 178, 77);
    w->modelView->setBackgroundColor(background.redF(), background.greenF(), background.blueF());
    w->modelView->redraw();
    QTest::qWait(200);
    const QImage shot = screen_shot();
    QVERIFY(!shot.isNull());
    const QRect onScreen = screen_area_of(shot, background);
    QVERIFY(!onScreen.isEmpty());
    const QPoint at = onScreen.topLeft() + (hint.topLeft() - view.topLeft());
    int light = 0;
    for (int y = 0; y < hint.height(); ++y)
      for (int x = 0; x < hint.width(); ++x)
        if (shot.valid(at.x() + x, at.y() + y)) light += qGray(shot.pixel(at.x() + x, at.y() + y)) > 150;
    QVERIFY2(light > 50, std::to_string(light).c_str());

    ui.answerFile(model_file("hint.mdx", 1));
    w->command(ID_LOAD_MODEL);
    QVERIFY(w->modelView->model(0));
    QVERIFY(!w->viewHint->isVisible());
    w->command(ID_UNLOAD_MODELS);
    QVERIFY(w->viewHint->isVisible());
    // A model named at start-up: no hint from the first picture on.
    widget_destroy_all();
    w = start(model_file("hint.mdx", 1));
    QVERIFY(!w->viewHint->isVisible());
  }

  // The window comes back where it was and as large as it was, never
  // smaller than at the first run.
  void theWindowsPlaceAndSizeAreRemembered() {
    std::filesystem::remove(preferencesFilePath());
    MainWindow* w = start();
    QCOMPARE(w->placedWidth(), 690);
    w->move(60, 70, 800, 640);
    QTRY_COMPARE(w->width(), 800);
    widget_destroy_all();
    w = start();
    if (placesWindows()) {
      QCOMPARE(w->x(), 60);
      QCOMPARE(w->y(), 70);
    }
    QCOMPARE(w->width(), 800);
    QCOMPARE(w->height(), 640);
    // Made small by hand: the next run is at least the first run's size.
    const int barHeight = w->menuBar->bar()->height();
    w->frame()->resize(400, 300 + barHeight);
    QTRY_COMPARE(w->clientWidth(), 400);
    widget_destroy_all();
    w = start();
    if (placesWindows()) QCOMPARE(w->x(), 60);
    QCOMPARE(w->placedWidth(), 690);
    QCOMPARE(w->placedHeight(), 550);
    // A damaged line is no place.
    widget_destroy_all();
    test_write_file(preferencesFilePath(), {'w', 'i', 'n', 'd', 'o', 'w', '=', '9', ',', 'x', '\n'});
    w = start();
    if (placesWindows()) QCOMPARE(w->x(), 20);
    QCOMPARE(w->placedWidth(), 690);
    widget_destroy_all();
    std::filesystem::remove(preferencesFilePath());
  }

  void loadsTheModelNamedAtStartUp() {
    ScriptedDialogs ui;
    std::string path = model_file("start.mdx", 2);
    MainWindow* w = start(path);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(w->modelCount(), 1);
    QVERIFY(w->modelView->model(0) != nullptr);
    // 4 vertices, 2 triangles, 1 strip of 4 corners: 2 + 4 * 3 words and the 0.
    QCOMPARE(w->infoLabel->text(), info(2, 4, 2, 15, 5));
    QCOMPARE(w->animationChoice->count(), 3);
    QCOMPARE(w->animationChoice->entry(0), std::string("<All Animations>"));
    QCOMPARE(w->animationChoice->entry(1), std::string("stand"));
    QCOMPARE(w->animationChoice->entry(2), std::string("run"));
    QCOMPARE(w->animationChoice->selectedIndex(), 0);
    QCOMPARE(w->modelView->startFrame, 0);
    QCOMPARE(w->modelView->endFrame, 4);
    QCOMPARE(w->modelView->renderMode, int(RENDER_WIREFRAME));
  }

  // A triangle naming a missing vertex is left out: the model loads, and the
  // "Problems" page and the error log say so.
  void aTolerantlyReadModelShowsItsWarning() {
    ScriptedDialogs ui;
    mdx_fixture_t m = animated_model(1);
    m.tris.push_back({0, 1, 4});
    const std::string path = g_dir + "/tolerant.mdx";
    QVERIFY(mdx_fixture_write(path, m));
    MainWindow* w = start(path);
    QVERIFY(ui.boxes.empty());
    QVERIFY(w->modelView->model(0) != nullptr);
    const std::string warning = "1 triangle names a missing vertex and was left out";
    QCOMPARE(w->infoLabel->text(), info(1, 4, 3, 15, 5));
    QCOMPARE(w->tabs->pageTitle(5).rfind("Problems (", 0), 0u);
    const auto* rows = static_cast<QTreeWidget*>(w->problemsList->native());
    QVERIFY(rows->findItems(QString::fromStdString("error: " + warning + " [TRIANGLE_MISSING_VERTEX]"), Qt::MatchExactly)
                .size() == 1);
    const std::vector<uint8_t> log = test_read_file(errorLogPath());
    QVERIFY(std::string(log.begin(), log.end()).find(path + ": " + warning) != std::string::npos);
  }

  // Several files on the command line: the first model is the main model,
  // the next is merged, the skin (named first) dresses the main model, and
  // the archive opens in the panel.
  void severalStartUpFilesEachTakeTheirPlace() {
    ScriptedDialogs ui;
    const std::string skin = g_dir + "/start-skin.tga";
    tga_fixture_write(skin, tga_fixture_file(2, 6, 5, 24, tga_fixture_picture(6, 5)));
    const std::string pak = g_dir + "/start.pak";
    QVERIFY(pak_fixture_write(pak, {{"models/a.mdx", test_read_file(model_file("in-pak.mdx", 1))}}));
    auto* w = new MainWindow({skin, model_file("body.mdx", 2), pak, model_file("weapon.mdx", 1)});
    QVERIFY(ui.boxes.empty());
    QCOMPARE(w->modelCount(), 2);
    QVERIFY(w->modelView->model(0) && w->modelView->model(1));
    QCOMPARE(w->infoLabel->text(), info(3, 8, 4, 30, 5));
    QVERIFY(w->modelView->textures[0] != 0);
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    QCOMPARE(w->pakBrowser->pakPath, pak);
  }

  void aBadStartUpModelLeavesAUsableEmptyWindow() {
    ScriptedDialogs ui;
    std::string bad = g_dir + "/not-a-model.mdx";
    {
      std::ofstream(bad) << "IDPX but nothing more";
    }
    MainWindow* w = start(bad);
    QCOMPARE(ui.boxes.size(), size_t(1));
    // The reader's reason on the second line.
    QCOMPARE(ui.boxes[0].text, "Error reading model: " + bad +
                                   "\nskin names (101 x 64 bytes at offset 0) lie outside the file of 21 bytes");
    QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[0].icon, ICON_ERROR);
    QCOMPARE(ui.boxes[0].owner, static_cast<Widget*>(w));
    QCOMPARE(w->modelCount(), 0);
    QCOMPARE(w->modelView->model(0), nullptr);
    QCOMPARE(w->infoLabel->text(), std::string("No Model."));
    QCOMPARE(w->animationChoice->count(), 0);
    QVERIFY(w->isVisible());
    // The next model goes into the main slot.
    QVERIFY(w->loadModel(model_file("good.mdx", 1).c_str(), w->modelCount()));
    QVERIFY(w->modelView->model(0) != nullptr);
  }

  void modelFiguresAddUpMergedModels() {
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file("main.mdx", 2).c_str(), 0));
    QCOMPARE(w->infoLabel->text(), info(2, 4, 2, 15, 5));
    QVERIFY(w->loadModel(model_file("merged.mdx", 1).c_str(), 1));
    // Frames stay the main model's.
    QCOMPARE(w->infoLabel->text(), info(3, 8, 4, 30, 5));
    QCOMPARE(w->modelTotals().vertices, 8);
    // A failed read leaves the slot and the figures alone and says why.
    std::string reason;
    QVERIFY(!w->loadModel((g_dir + "/missing.mdx").c_str(), 1, &reason));
    QVERIFY(w->modelView->model(1));
    QVERIFY2(reason.find("No such file") != std::string::npos, reason.c_str());
    QCOMPARE(w->infoLabel->text(), info(3, 8, 4, 30, 5));
    w->updateModelInfo(nullptr, 2);
    QCOMPARE(w->infoLabel->text(), info(3, 8, 4, 30, 5));
    w->updateModelInfo(nullptr, 0);
    QCOMPARE(w->infoLabel->text(), std::string("No Models."));
    QCOMPARE(w->modelInfoText(), std::string("No Models."));
    QVERIFY(!w->loadModel(model_file("main.mdx", 2).c_str(), 6));
  }

  void animationListAndRenderMode() {
    MainWindow* w = start(model_file("anim.mdx", 0));
    mdx_model_t* model = w->modelView->model(0);
    w->fillAnimationList(model, 1);  // "run"
    QCOMPARE(w->animationChoice->count(), 3);
    QCOMPARE(w->animationChoice->selectedIndex(), 2);
    QCOMPARE(w->modelView->startFrame, 2);
    QCOMPARE(w->modelView->endFrame, 4);
    w->fillAnimationList(nullptr, -1);
    QCOMPARE(w->animationChoice->count(), 0);
    QCOMPARE(w->modelView->startFrame, 2);  // untouched without a model

    w->selectRenderMode(RENDER_TEXTURED);
    QCOMPARE(w->renderModeChoice->selectedIndex(), 3);
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));
    w->selectRenderMode(-1);
    w->selectRenderMode(4);
    QCOMPARE(w->renderModeChoice->selectedIndex(), 3);
    QCOMPARE(w->modelView->renderMode, int(RENDER_TEXTURED));

    int first = 7, last = 9;
    animationRange(nullptr, 0, &first, &last);
    QCOMPARE(first, 7);
    QCOMPARE(last, 9);
    animationRange(model, 0, &first, &last);
    QCOMPARE(first, 0);
    QCOMPARE(last, 1);
    animationRange(model, 5, &first, &last);
    QCOMPARE(first, 0);
    QCOMPARE(last, 0);
  }

  void readerMessagesBecomeMessageBoxes() {
    ScriptedDialogs ui;
    start();
    report_message("Invalid Image", "ERROR", REPORT_ERROR);
    QCOMPARE(ui.boxes.size(), size_t(1));
    QCOMPARE(ui.boxes[0].text, std::string("Invalid Image"));
    QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
    // Over the main window, not somewhere on the screen.
    QCOMPARE(ui.boxes[0].owner, static_cast<Widget*>(mainWindow));
    // The readers' other captions ("Invalid Image", the recording's "Orvane")
    // give way to the one for errors; information keeps its own.
    report_message("TGA file be type 2 or type 10 ", "Invalid Image", REPORT_ERROR);
    report_message("Error writing screenshot.", "Orvane", REPORT_ERROR);
    report_message("Done.", "Orvane", REPORT_INFO);
    QCOMPARE(ui.boxes.size(), size_t(4));
    QCOMPARE(ui.boxes[1].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[2].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[3].caption, std::string("Orvane"));
    QCOMPARE(ui.boxes[3].icon, ICON_INFO);
  }

  void draggingInTheViewTurnsTheCamera() {
    MainWindow* w = start(model_file("drag.mdx", 0));
    QWidget* view = w->modelView->native();
    QTRY_VERIFY(w->modelView->hasContext());
    float rx = w->modelView->rotationX, ry = w->modelView->rotationY;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), view->mapToGlobal(QPointF(60, 70)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 70));
    QCOMPARE(w->modelView->rotationX, rx + 20);
    QCOMPARE(w->modelView->rotationY, ry + 10);
  }

  void exitAndTheCloseBoxEndTheLoopWithZero() {
    for (bool closeBox : {false, true}) {
      MainWindow* w = start();
      QTimer::singleShot(20, [w, closeBox] {
        if (closeBox) {
          w->frame()->close();
        } else {
          MenuItem exit;
          QVERIFY(w->menuBar->findItem(ID_EXIT, &exit));
          for (QAction* a : w->menuBar->bar()->actions()[0]->menu()->actions())
            if (a->property("orvane_id").toInt() == ID_EXIT) a->trigger();
        }
      });
      QCOMPARE(app_run(), 0);
      QCOMPARE(app_idle_target(), nullptr);
      QCOMPARE(widget_count(), 0);
      QCOMPARE(mainWindow, nullptr);
    }
  }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
