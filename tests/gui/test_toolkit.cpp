// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit layer on a real display: windows, menus, controls, the tree,
// the tab control and the dialog seam.
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "scripted_dialogs.h"
#include "platform/tab_control.h"
#include "platform/tree_view.h"
#include "platform/window.h"
#include "testing.h"
#include <fstream>
#include <functional>
#include <memory>

namespace {
// Holds the fields of one Event as the Recorder saw it, so a test can check type, id, sender,
// client size, tree flags and position after the event has been handled.
struct Seen {
  EventType type;
  int id;
  Widget* sender;
  int width, height, treeFlags, x, y;
};

// A top window that stores a Seen for every event it receives, in arrival order; tests read `seen`
// for sizes and idles and use actions() when only control and menu commands matter.
class Recorder : public TopWindow {
public:
  Recorder() : TopWindow("Recorder") {}
  // Copies the event's fields into a Seen and appends it, returning 1 for every event whatever its
  // type.
  int handleEvent(const Event& e) override {
    seen.push_back({e.type, e.id, e.sender, e.width, e.height, e.treeFlags, e.x, e.y});
    return 1;
  }
  // Builds a fresh list of only the EV_ACTION entries, in the order they came. Clearing `seen`
  // before a step means the next call counts only that step's actions.
  std::vector<Seen> actions() const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.type == EV_ACTION) out.push_back(s);
    return out;
  }
  std::vector<Seen> seen;
};

// Records the order in which widgets go.
std::vector<std::string> g_destroyed;
// A child window that appends its name to the shared g_destroyed in its destructor, so a test can
// read the order in which widgets were destroyed; a test that uses it clears g_destroyed first.
class Tracked : public ChildWindow {
public:
  Tracked(Widget* parent, std::string name) : ChildWindow(parent), name_(std::move(name)) {}
  ~Tracked() override { g_destroyed.push_back(name_); }

private:
  std::string name_;
};
// Acts on the next modal dialog of type T once it is open.
template <class T, class F>
void when_open(F act) {
  // Polls every 20 ms for an active modal widget of type T and hands the first one found to `act`.
  // It must be started before the call that opens the dialog, because the dialog's own modal event
  // loop is what keeps this timer firing while that call blocks.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    // qobject_cast yields null for a modal widget of any other type, so such widgets are passed
    // over and polling goes on.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopping before `act` keeps the timer from matching the same dialog again while `act`
      // runs, and deleteLater is used because this code is running inside the timer's own timeout
      // slot.
      timer->stop();
      timer->deleteLater();
      act(dialog);
    }
  });
  timer->start();
}
}  // namespace

// Qt Test runs each private slot below as one test, calling cleanup() after each.
class ToolkitTest : public QObject {
  Q_OBJECT

private slots:
  // The tests create their windows with new and never delete them; destroying every widget after
  // each slot gives the next test an empty toolkit.
  void cleanup() { widget_destroy_all(); }

  // move() sets the outer geometry, and the menu bar is taken out of the client height only: with
  // a bar 30 pixels high, 690 x 550 gives a 690 x 520 client area.
  void topWindowTakesOuterGeometryAndReportsClientSize() {
    auto* w = new Recorder;
    auto* bar = new MenuBar(w);
    auto* menu = new Menu(w);
    menu->appendItem("Item", 7);
    bar->appendMenu("Menu", menu);
    w->move(20, 20, 690, 550);
    QCOMPARE(w->text(), std::string("Recorder"));
    QCOMPARE(w->frame()->windowTitle(), QString("Recorder"));
    QCOMPARE(w->x(), 20);
    QCOMPARE(w->y(), 20);
    QCOMPARE(w->width(), 690);
    QCOMPARE(w->height(), 550);
    // The menu bar lies outside the client area.
    int barHeight = bar->bar()->height();
    QVERIFY(barHeight > 0);
    QCOMPARE(w->clientWidth(), 690);
    QCOMPARE(w->clientHeight(), 550 - barHeight);
    // The size event comes at once, while the window is still hidden.
    QVERIFY(!w->isVisible());
    // The EV_SIZE already sits at the end of `seen` even though show() has not been called, so the
    // size is reported when move() is called.
    QVERIFY(!w->seen.empty());
    QCOMPARE(w->seen.back().type, EV_SIZE);
    QCOMPARE(w->seen.back().width, 690);
    QCOMPARE(w->seen.back().height, 550 - barHeight);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->frame()));
    QVERIFY(w->isVisible());
    // Resizing the Qt frame of a shown window reaches the Recorder through the event loop, hence
    // QTRY_COMPARE; the client height again excludes the bar, 300 minus its height.
    w->frame()->resize(400, 300);
    QTRY_COMPARE(w->seen.back().width, 400);
    QCOMPARE(w->seen.back().height, 300 - barHeight);
  }

  // Closing the frame ends app_run() with 0, clears the idle target and destroys every widget
  // newest first: made in the order page, inner, panel, they go panel, inner, page, so a child can
  // go before its parent.
  void closeBoxQuitsTheLoopAndDestroysNewestFirst() {
    g_destroyed.clear();
    auto* w = new Recorder;
    auto* page = new Tracked(w, "page");
    new Tracked(page, "inner");
    new Tracked(w, "panel");
    w->move(20, 20, 300, 200);
    w->show();
    // w receives EV_IDLE while the loop runs; the single shot counts them after 50 ms and then
    // closes the frame from inside app_run().
    app_set_idle_target(w);
    int idles = 0;
    QTimer::singleShot(50, [&] {
      for (const Seen& s : w->seen) idles += s.type == EV_IDLE;
      w->frame()->close();
    });
    // Blocks until the close above ends the loop.
    QCOMPARE(app_run(), 0);
    QVERIFY(idles > 0);
    QCOMPARE(app_idle_target(), nullptr);
    QCOMPARE(widget_count(), 0);
    QCOMPARE(g_destroyed, (std::vector<std::string>{"panel", "inner", "page"}));
  }

  void menuItemsCarryIdsAndSendThemToTheOwner() {
    auto* w = new Recorder;
    auto* bar = new MenuBar(w);
    auto* file = new Menu(w);
    auto* recent = new Menu(w);
    // Two items with the same label, used below to show that each label gets its own mnemonic
    // letter.
    recent->appendItem("(empty)", 1008);
    recent->appendItem("(empty)", 1009);
    file->appendItem("Load Model...", 1001);
    file->appendSeparator();
    file->appendSubmenu("Recent Models", recent);
    file->appendItem("A & B", 1016);
    bar->appendMenu("Model", file);

    // The separator counts as an item, so four entries come back in order, and the submenu entry
    // carries the Menu it opens.
    std::vector<MenuItem> items = file->items();
    QCOMPARE(items.size(), size_t(4));
    QCOMPARE(items[0].id, 1001);
    QCOMPARE(items[0].text, std::string("Load Model..."));
    QVERIFY(items[1].separator);
    QCOMPARE(items[2].text, std::string("Recent Models"));
    QCOMPARE(items[2].submenu, recent);
    QCOMPARE(items[3].text, std::string("A & B"));  // no mnemonic made of '&'

    // The Qt side carries the ids too.
    QList<QAction*> top = bar->bar()->actions();
    QCOMPARE(top.size(), 1);
    // The top-level title takes its first letter as mnemonic, giving "&Model".
    QCOMPARE(top[0]->text(), QString("&Model"));
    // Each item's mnemonic is a letter no other item of its menu has; a '&'
    // of the label is shown as it is.
    const QList<QAction*> shown = top[0]->menu()->actions();
    // Worked example: "Load Model..." takes L and "A & B" takes A, its literal '&' doubled to
    // "&&". In the recent menu the first "(empty)" takes e, so the second moves on to m, giving
    // "(e&mpty)".
    QCOMPARE(shown[0]->text(), QString("&Load Model..."));
    QCOMPARE(shown[3]->text(), QString("&A && B"));
    QCOMPARE(recent->menu()->actions()[1]->text(), QString("(e&mpty)"));
    // Each QAction also carries the item's id in the "orvane_id" property.
    QCOMPARE(top[0]->menu()->actions()[0]->property("orvane_id").toInt(), 1001);

    // Lookups by id through the bar reach items inside submenus, since 1008 and 1009 live in
    // `recent`.
    bar->enableItem(1009, false);
    bar->setItemText(1008, "[m] /x/a.mdx");
    MenuItem item;
    QVERIFY(bar->findItem(1008, &item));
    QCOMPARE(item.text, std::string("[m] /x/a.mdx"));
    QVERIFY(bar->findItem(1009, &item));
    QVERIFY(!item.enabled);
    // Replacing 1009 gives the item a new id and text; afterwards 1009 is gone, and 1010 is found
    // enabled even though 1009 had been greyed.
    QVERIFY(bar->replaceItem(1009, 1010, "x"));
    QVERIFY(!bar->findItem(1009, &item));
    QVERIFY(bar->findItem(1010, &item));
    QVERIFY(item.enabled);
    // An unknown id changes nothing and returns false.
    QVERIFY(!bar->setItemText(4242, "none"));

    // Triggering the QActions sends EV_ACTION to the owning window with the item's id; the sender
    // is the Menu, not the bar, and an item of a submenu reaches the window the same way.
    top[0]->menu()->actions()[0]->trigger();
    recent->menu()->actions()[0]->trigger();
    std::vector<Seen> got = w->actions();
    QCOMPARE(got.size(), size_t(2));
    QCOMPARE(got[0].id, 1001);
    QCOMPARE(got[0].sender, static_cast<Widget*>(file));
    QCOMPARE(got[1].id, 1008);

    // A checkable item flips its tick when chosen, before its event arrives.
    QVERIFY(!file->items()[0].checkable);
    QVERIFY(bar->setItemChecked(1001, false));
    QVERIFY(!bar->setItemChecked(4242, true));
    QVERIFY(bar->findItem(1001, &item));
    QVERIFY(item.checkable && !item.checked);
    top[0]->menu()->actions()[0]->trigger();
    QVERIFY(bar->findItem(1001, &item));
    QVERIFY(item.checked);
    QCOMPARE(w->actions().size(), size_t(3));
    // Checking through the Menu itself works as well as through the bar.
    QVERIFY(file->setItemChecked(1001, false));
    QVERIFY(!file->items()[0].checked);
  }

  // Popups go through the dialog seam: each call takes the next queued answer. An answer naming a
  // greyed item, here id 1, returns 0, as does an empty queue, which also raises `unanswered`.
  // Every request is recorded with its position and items, the separator at index 1 included, and
  // none of them sends an action to the window.
  void popupMenuGoesThroughTheSeam() {
    ScriptedDialogs ui;
    auto* w = new Recorder;
    auto* popup = new Menu(w);
    popup->appendItem("Load Model", 1);
    popup->appendSeparator();
    popup->appendItem("Extract...", 5);
    popup->enableItem(1, false);
    ui.answerPopup(5);
    ui.answerPopup(1);  // greyed: dismisses
    QCOMPARE(popup->popup(w, 10, 20), 5);
    QCOMPARE(popup->popup(w, 10, 20), 0);
    QCOMPARE(popup->popup(w, 10, 20), 0);  // nothing queued
    QCOMPARE(ui.unanswered, 1);
    QCOMPARE(ui.popups.size(), size_t(3));
    QCOMPARE(ui.popups[0].x, 10);
    QCOMPARE(ui.popups[0].y, 20);
    QVERIFY(!ui.popups[0].items[0].enabled);
    QVERIFY(ui.popups[0].items[2].enabled);
    QVERIFY(w->actions().empty());
  }

  void controlEventsClimbThroughThePageToTheWindow() {
    auto* w = new Recorder;
    auto* page = new ChildWindow(w);
    auto* choice = new ChoiceList(page, 5, 5, 200, 22, 2001);
    auto* check = new CheckBox(page, 5, 30, 100, 22, "Enable Water", 2002);
    auto* slider = new Slider(page, 162, 35, 100, 16, 2004);
    auto* button = new PushButton(page, 210, 5, 79, 22, "Pause", 3005);
    // A line edit is made without an id, so its id reads 0.
    auto* edit = new LineEdit(page, 232, 30, 35, 22, "0");
    auto* label = new Label(page, 5, 5, 150, 125, "No Model.");
    page->move(0, 0, 300, 150);
    w->move(0, 0, 400, 300);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->frame()));

    // Positions are within the page's client area.
    QCOMPARE(slider->x(), 162);
    QCOMPARE(slider->y(), 35);
    QCOMPARE(slider->width(), 100);
    QCOMPARE(slider->height(), 16);
    QCOMPARE(check->text(), std::string("Enable Water"));
    QCOMPARE(button->text(), std::string("Pause"));
    QCOMPARE(label->text(), std::string("No Model."));
    QCOMPARE(edit->id(), 0);
    // findById searches through the page to reach the slider.
    QCOMPARE(w->findById(2004), static_cast<Widget*>(slider));

    // The program's own changes send nothing.
    choice->add("Wireframe");
    QCOMPARE(choice->selectedIndex(), -1);
    choice->add("Flat shaded");
    choice->select(0);
    check->setTicked(true);
    check->setTicked(false);
    slider->setRange(0, 100);
    slider->setPosition(5);
    edit->setText("12");
    QVERIFY(w->actions().empty());

    // The user's changes do, each with the control's id and the control.
    QTest::mouseClick(check->native(), Qt::LeftButton);
    QVERIFY(check->isTicked());
    QTest::mouseClick(button->native(), Qt::LeftButton);
    choice->native()->setFocus();
    QTest::keyClick(choice->native(), Qt::Key_Down);
    QCOMPARE(choice->selectedIndex(), 1);
    slider->native()->setFocus();
    QTest::keyClick(slider->native(), Qt::Key_Right);
    QCOMPARE(slider->position(), 6);
    std::vector<Seen> got = w->actions();
    QCOMPARE(got.size(), size_t(4));
    QCOMPARE(got[0].id, 2002);
    QCOMPARE(got[0].sender, static_cast<Widget*>(check));
    QCOMPARE(got[1].id, 3005);
    QCOMPARE(got[2].id, 2001);
    QCOMPARE(got[3].id, 2004);

    // Dragging the thumb reports while it moves and once more at the end.
    w->seen.clear();
    auto* qs = static_cast<QSlider*>(slider->native());
    qs->setSliderDown(true);
    qs->setSliderPosition(50);
    qs->setSliderPosition(60);
    qs->setSliderDown(false);
    QCOMPARE(w->actions().size(), size_t(3));
    QCOMPARE(slider->position(), 60);

    // A disabled control takes no input.
    button->enable(false);
    w->seen.clear();
    QTest::mouseClick(button->native(), Qt::LeftButton);
    QVERIFY(w->actions().empty());
    QVERIFY(!button->isEnabled());

    // The edit gives what was typed, cut to 255 characters.
    edit->setText(std::string(300, '7'));
    QCOMPARE(edit->text().size(), size_t(255));
    label->setText("Skins: 1\nVertices: 2\n");
    QCOMPARE(label->text(), std::string("Skins: 1\nVertices: 2\n"));
    // clear() empties the list and resets the selection to -1.
    choice->clear();
    QCOMPARE(choice->count(), 0);
    QCOMPARE(choice->selectedIndex(), -1);
  }

  // The position is clamped to the range: with 0..10, asking for 12 gives 10 and -1 gives 0. An
  // empty range 0..0 is accepted and holds position 0.
  void progressBarKeepsItsPositionInRange() {
    auto* w = new Recorder;
    auto* bar = new ProgressBar(w, 0, 0, 300, 20);
    bar->setRange(0, 0);
    bar->setPosition(0);
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(bar->position(), 0);
    bar->setRange(0, 10);
    bar->setPosition(12);
    QCOMPARE(bar->position(), 10);
    bar->setPosition(-1);
    QCOMPARE(bar->position(), 0);
  }

  // A sunken edge is drawn inside the panel, so the client width falls below the 100-pixel outer
  // width.
  void tooltipsAndSunkenBorders() {
    auto* w = new Recorder;
    auto* slider = new Slider(w, 0, 0, 100, 16, 1);
    slider->setTooltip("Brightness");
    QCOMPARE(slider->native()->toolTip(), QString("Brightness"));
    auto* panel = new ChildWindow(w);
    panel->move(0, 0, 100, 100);
    panel->setSunken(true);
    QVERIFY(panel->isSunken());
    QVERIFY(panel->clientWidth() < 100);  // the edge takes its pixels
  }

  // The first page added is selected and visible while the other is hidden. The page fills the tab
  // control's width, and the row of tabs takes part of the 120-pixel height. A later move is
  // applied through events, hence QTRY_VERIFY.
  void tabControlShowsTheSelectedPageInItsDisplayArea() {
    auto* w = new Recorder;
    auto* tabs = new TabControl(w);
    auto* view = new ChildWindow(w);
    auto* anim = new ChildWindow(w);
    tabs->addPage(view, "View");
    tabs->addPage(anim, "Animation");
    tabs->move(0, 100, 300, 120);
    w->move(0, 0, 400, 300);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->frame()));
    QCOMPARE(tabs->selectedPage(), 0);
    QCOMPARE(tabs->pageTitle(1), std::string("Animation"));
    QVERIFY(view->isVisible());
    QVERIFY(!anim->isVisible());
    // The page fills the area under the tab row.
    QVERIFY(view->width() > 280 && view->width() <= 300);
    QVERIFY(view->height() > 60 && view->height() < 120);
    tabs->move(0, 100, 200, 120);
    QTRY_VERIFY(view->width() <= 200);
    // Events of a page's controls still climb to the page's parent.
    auto* button = new PushButton(anim, 0, 0, 20, 20, ">", 3007);
    tabs->selectPage(1);
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button->native(), Qt::LeftButton);
    QCOMPARE(w->actions().size(), size_t(1));
    QCOMPARE(w->actions()[0].id, 3007);
  }

  void treeViewClicks() {
    auto* w = new Recorder;
    auto* tree = new TreeView(w, 1001);
    tree->move(0, 0, 200, 300);
    // A null parent means top level; itemChildren(nullptr) lists the top-level items in insertion
    // order, and new folders start collapsed.
    TreeItem* models = tree->insertItem(nullptr, "models");
    TreeItem* a = tree->insertItem(models, "a.mdx");
    TreeItem* b = tree->insertItem(models, "b.tga");
    TreeItem* top = tree->insertItem(nullptr, "pak0.wav");
    QCOMPARE(tree->itemChildren(nullptr), (std::vector<TreeItem*>{models, top}));
    QCOMPARE(tree->itemChildren(models), (std::vector<TreeItem*>{a, b}));
    QCOMPARE(tree->itemParent(b), models);
    QCOMPARE(tree->itemParent(models), nullptr);
    QCOMPARE(tree->itemText(b), std::string("b.tga"));
    QVERIFY(!tree->isExpanded(models));
    QCOMPARE(tree->selectedItem(), nullptr);
    w->move(0, 0, 300, 300);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->frame()));
    auto* qt = static_cast<QTreeWidget*>(tree->native());

    // A right-click selects the row under the pointer and reports its label;
    // on empty space the selection stands.
    tree->selectItem(top);
    // The test treats a TreeItem* as the underlying QTreeWidgetItem* to find the row's rectangle
    // on screen.
    QRect modelsRect = qt->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(models));
    QTest::mouseClick(qt->viewport(), Qt::RightButton, {}, modelsRect.center());
    QCOMPARE(tree->selectedItem(), models);
    int x, y;
    // labelPosition gives the point just under the row's lower-left corner, bottom() + 1, mapped
    // from the viewport into the tree widget's own coordinates; the right-click action carries
    // exactly that point.
    QVERIFY(tree->labelPosition(models, &x, &y));
    QPoint expected = qt->viewport()->mapTo(qt, QPoint(modelsRect.left(), modelsRect.bottom() + 1));
    QCOMPARE(x, expected.x());
    QCOMPARE(y, expected.y());
    std::vector<Seen> got = w->actions();
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(got[0].id, 1001);
    QCOMPARE(got[0].treeFlags, int(TREE_RIGHT_CLICK));
    QCOMPARE(got[0].x, x);
    QCOMPARE(got[0].y, y);

    tree->selectItem(top);
    // With models collapsed only two rows show, so a click 3 pixels above the viewport's bottom
    // hits empty space and top stays selected.
    QTest::mouseClick(qt->viewport(), Qt::RightButton, {}, QPoint(5, qt->viewport()->height() - 3));
    QCOMPARE(tree->selectedItem(), top);

    // Double-click selects a folder without opening it.
    w->seen.clear();
    // The last action of a double-click carries TREE_DOUBLE_CLICK, and the folder is selected but
    // stays collapsed.
    QTest::mouseDClick(qt->viewport(), Qt::LeftButton, {}, modelsRect.center());
    QCOMPARE(tree->selectedItem(), models);
    QVERIFY(!tree->isExpanded(models));
    got = w->actions();
    QVERIFY(!got.empty());
    QCOMPARE(got.back().treeFlags, int(TREE_DOUBLE_CLICK));

    // An item inside a closed folder has no label on show.
    tree->selectItem(a);
    qt->collapseItem(reinterpret_cast<QTreeWidgetItem*>(models));
    QVERIFY(!tree->labelPosition(a, &x, &y));
    // deleteAll removes every item and clears the selection.
    tree->deleteAll();
    QVERIFY(tree->itemChildren(nullptr).empty());
    QCOMPARE(tree->selectedItem(), nullptr);

    // A fill: the top-level items and what lies under them join the tree
    // together at its end, in the order inserted.
    tree->beginFill();
    TreeItem* pics = tree->insertItem(nullptr, "pics");
    TreeItem* sky = tree->insertItem(pics, "sky.tga");
    TreeItem* readme = tree->insertItem(nullptr, "readme.txt");
    QVERIFY(tree->itemChildren(nullptr).empty());
    tree->endFill();
    QCOMPARE(tree->itemChildren(nullptr), (std::vector<TreeItem*>{pics, readme}));
    QCOMPARE(tree->itemChildren(pics), std::vector<TreeItem*>{sky});
    QCOMPARE(tree->itemParent(sky), pics);
    QVERIFY(tree->labelPosition(readme, &x, &y));
  }

  // A window-wide key goes to the focused control when the control acts on
  // it, and to the window's command when the control has no use for it.
  void focusedControlKeepsTheKeysItUses() {
    // The ids run 9001 to 9005 in this order; the range check in the loop below relies on
    // KEY_PAUSE being first and KEY_LAST last.
    enum { KEY_PAUSE = 9001, KEY_PREV, KEY_NEXT, KEY_FIRST, KEY_LAST };
    auto* w = new Recorder;
    auto* page = new ChildWindow(w);
    auto* check = new CheckBox(page, 5, 5, 100, 22, "Interpolate", 3002);
    auto* button = new PushButton(page, 110, 5, 79, 22, "Set", 3006);
    auto* choice = new ChoiceList(page, 5, 30, 150, 22, 3001);
    auto* slider = new Slider(page, 5, 60, 100, 16, 3004);
    auto* edit = new LineEdit(page, 110, 60, 60, 22, "");
    auto* tree = new TreeView(page, 1001);
    tree->move(5, 90, 200, 150);
    for (const char* text : {"stand", "run", "jump"}) choice->add(text);
    slider->setRange(0, 100);
    TreeItem* first = tree->insertItem(nullptr, "a.mdx");
    tree->insertItem(nullptr, "b.mdx");
    TreeItem* last = tree->insertItem(nullptr, "c.tga");
    page->move(0, 0, 300, 260);
    w->move(0, 0, 320, 280);
    w->addShortcut("Space", KEY_PAUSE);
    w->addShortcut(",", KEY_PREV);
    w->addShortcut(".", KEY_NEXT);
    w->addShortcut("Home", KEY_FIRST);
    w->addShortcut("End", KEY_LAST);
    w->show();
    w->frame()->activateWindow();
    // Shortcuts and focus need an active window, so the test is skipped where the platform refuses
    // to activate it.
    if (!QTest::qWaitForWindowActive(w->frame())) QSKIP("the window cannot be made active here");
    auto* combo = static_cast<QComboBox*>(choice->native());

    // One key on one focused control: `before` sets the state, `controlActed` checks the control's
    // own effect, and `command` is the shortcut id expected to reach the window. For example, the
    // slider has no use for Space, so it stays at 40 and KEY_PAUSE is sent.
    struct Case {
      const char* what;
      Widget* control;
      Qt::Key key;
      std::function<void()> before;
      std::function<bool()> controlActed;
      int command;  // the window's command the key sends, 0 for none
    };
    const std::vector<Case> cases = {
        {"box Space", check, Qt::Key_Space, [&] { check->setTicked(false); }, [&] { return check->isTicked(); }, 0},
        {"box Home", check, Qt::Key_Home, [] {}, [] { return true; }, KEY_FIRST},
        {"box .", check, Qt::Key_Period, [] {}, [] { return true; }, KEY_NEXT},
        {"button Space", button, Qt::Key_Space, [] {},
         [&] { return !w->actions().empty() && w->actions()[0].id == 3006; }, 0},
        {"button End", button, Qt::Key_End, [] {}, [] { return true; }, KEY_LAST},
        {"list Home", choice, Qt::Key_Home, [&] { choice->select(1); }, [&] { return choice->selectedIndex() == 0; }, 0},
        {"list End", choice, Qt::Key_End, [&] { choice->select(1); }, [&] { return choice->selectedIndex() == 2; }, 0},
        {"list Space", choice, Qt::Key_Space, [] {}, [&] { return combo->view()->isVisible(); }, 0},
        {"slider Home", slider, Qt::Key_Home, [&] { slider->setPosition(40); }, [&] { return slider->position() == 0; }, 0},
        {"slider End", slider, Qt::Key_End, [&] { slider->setPosition(40); }, [&] { return slider->position() == 100; }, 0},
        {"slider Space", slider, Qt::Key_Space, [&] { slider->setPosition(40); }, [&] { return slider->position() == 40; },
         KEY_PAUSE},
        {"edit ,", edit, Qt::Key_Comma, [&] { edit->setText("1"); }, [&] { return edit->text() == "1,"; }, 0},
        {"edit .", edit, Qt::Key_Period, [&] { edit->setText("1"); }, [&] { return edit->text() == "1."; }, 0},
        {"edit Space", edit, Qt::Key_Space, [&] { edit->setText("1"); }, [&] { return edit->text() == "1 "; }, 0},
        {"edit Home", edit, Qt::Key_Home, [&] { edit->setText("12"); },
         [&] { return static_cast<QLineEdit*>(edit->native())->cursorPosition() == 0; }, 0},
        {"tree End", tree, Qt::Key_End, [&] { tree->selectItem(first); }, [&] { return tree->selectedItem() == last; }, 0},
        {"tree Home", tree, Qt::Key_Home, [&] { tree->selectItem(last); }, [&] { return tree->selectedItem() == first; }, 0},
    };
    // Only ids in the shortcut range are collected, so a control's own action, such as the
    // button's 3006, is not mistaken for a shortcut. hidePopup closes the list that "list Space"
    // opens, so it cannot hold focus in the cases that follow.
    for (const Case& c : cases) {
      c.before();
      c.control->native()->setFocus();
      // Focus moves through the event loop, so the test waits for it before sending the key.
      QTRY_COMPARE(QApplication::focusWidget(), c.control->native());
      w->seen.clear();
      QTest::keyClick(c.control->native(), c.key);
      std::vector<int> commands;
      for (const Seen& s : w->actions())
        if (s.id >= KEY_PAUSE && s.id <= KEY_LAST) commands.push_back(s.id);
      QVERIFY2(c.controlActed(), c.what);
      QVERIFY2(commands == (c.command ? std::vector<int>{c.command} : std::vector<int>{}), c.what);
      combo->hidePopup();
    }
  }

  // Making a ScriptedDialogs installs it as the seam. Its queue answers in order: the open call
  // gets the path, the save call gets the cancel, and the third finds the queue empty, returns
  // false, leaves the path alone and counts one unanswered. Every request is recorded with its
  // save flag, pattern and folder.
  void scriptedDialogsAnswerFromQueuesAndRecord() {
    auto* w = new Recorder;
    {
      ScriptedDialogs ui;
      QCOMPARE(&ui_dialogs(), static_cast<Dialogs*>(&ui));
      ui.answerFile("/tmp/a.mdx");
      ui.cancelFile();
      ui.answerColor(1, 2, 3);
      std::string path = "unchanged";
      QVERIFY(ui_open_file(w, "", "*.mdx", &path));
      QCOMPARE(path, std::string("/tmp/a.mdx"));
      QVERIFY(!ui_save_file(w, "", "*.md2", &path));
      QVERIFY(!ui_open_file(nullptr, "/x", "*.pak", &path));  // queue empty
      QCOMPARE(path, std::string("/tmp/a.mdx"));
      QCOMPARE(ui.unanswered, 1);
      QCOMPARE(ui.files.size(), size_t(3));
      QVERIFY(ui.files[1].save);
      QCOMPARE(ui.files[1].pattern, std::string("*.md2"));
      QCOMPARE(ui.files[2].folder, std::string("/x"));

      // The colour passed in is recorded as the request, and the queued 1, 2, 3 is written back
      // into it; with the queue then empty the next call returns false and leaves the array as it
      // was.
      int rgb[3] = {254, 0, 128};
      QVERIFY(ui_choose_color(w, rgb));
      QCOMPARE(rgb[2], 3);
      QCOMPARE(ui.colors[0].rgb, (std::array<int, 3>{254, 0, 128}));
      QVERIFY(!ui_choose_color(w, rgb));
      QCOMPARE(rgb[0], 1);

      // Idle events stop while a person is being asked.
      struct Probe : ScriptedDialogs {
        bool modal = false;
        void messageBox(Widget*, const std::string&, const std::string&, MessageIcon) override {
          modal = app_in_modal();
        }
      };
      {
        Probe probe;
        ui_message_box(nullptr, "x", "y", ICON_INFO);
        QVERIFY(probe.modal);
      }
      QVERIFY(!app_in_modal());

      // Sets ui as the seam again after Probe's scope, so the box below is recorded in ui.boxes
      // with its owner.
      ui_set_dialogs(&ui);
      ui_message_box(w, "Error reading model: /a", "ERROR", ICON_ERROR);
      QCOMPARE(ui.boxes.size(), size_t(1));
      QCOMPARE(ui.boxes[0].text, std::string("Error reading model: /a"));
      QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
      QCOMPARE(ui.boxes[0].icon, ICON_ERROR);
      QCOMPARE(ui.boxes[0].owner, static_cast<Widget*>(w));
    }
    // Once ui is gone the seam still gives a Dialogs, one that is not a ScriptedDialogs.
    QVERIFY(&ui_dialogs() != nullptr);
    QVERIFY(dynamic_cast<ScriptedDialogs*>(&ui_dialogs()) == nullptr);
  }

  // The real colour dialog opens on the colour passed in. Accepting it writes the chosen 10, 20,
  // 30 back, and rejecting it returns false and leaves the array as it was. Custom colour slot 0
  // keeps its value from one dialog to the next.
  void qtColorAndFileDialogsPassTheirArguments() {
    auto* w = new Recorder;
    w->move(0, 0, 300, 200);
    w->show();
    QColor initial;
    when_open<QColorDialog>([&](QColorDialog* dialog) {
      initial = dialog->currentColor();
      QColorDialog::setCustomColor(0, QColor(1, 2, 3));
      dialog->setCurrentColor(QColor(10, 20, 30));
      dialog->accept();
    });
    int rgb[3] = {254, 0, 128};
    QVERIFY(ui_choose_color(w, rgb));
    QCOMPARE(initial, QColor(254, 0, 128));
    QCOMPARE(rgb[0], 10);
    QCOMPARE(rgb[1], 20);
    QCOMPARE(rgb[2], 30);
    // Cancelled: the colour stays; the custom colour chosen before is kept.
    QColor custom;
    when_open<QColorDialog>([&](QColorDialog* dialog) {
      custom = QColorDialog::customColor(0);
      dialog->reject();
    });
    QVERIFY(!ui_choose_color(w, rgb));
    QCOMPARE(rgb[0], 10);
    QCOMPARE(custom, QColor(1, 2, 3));

    // A real folder with one file, for the file dialog to list.
    std::string folder = test_temp_dir("toolkit_dialogs");
    std::ofstream(folder + "/a.mdx") << "x";
    QString shownFolder;
    QStringList filters;
    // Accepting a name in the real dialog races with its background listing
    // of the folder, so the dialog is only looked at and cancelled here; the
    // answers themselves are covered through the scripted dialogs.
    when_open<QFileDialog>([&](QFileDialog* dialog) {
      shownFolder = dialog->directory().absolutePath();
      filters = dialog->nameFilters();
      QMetaObject::invokeMethod(dialog, "reject");
    });
    std::string path = "unchanged";
    QVERIFY(!ui_open_file(w, folder, "*.mdx", &path));
    // The dialog opened on the given folder with the single given pattern as its only filter, and
    // a cancel leaves the path as it was.
    QCOMPARE(shownFolder, QString::fromStdString(folder));
    QCOMPARE(filters, QStringList("*.mdx"));
    QCOMPARE(path, std::string("unchanged"));
    filters.clear();
    when_open<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      QMetaObject::invokeMethod(dialog, "reject");
    });
    QVERIFY(!ui_save_file(w, folder, "*.md2", &path));
    QCOMPARE(filters, QStringList("*.md2"));
    QCOMPARE(path, std::string("unchanged"));
  }

  // The real box is open and app_in_modal() is true while it waits; pressing its OK button ends
  // ui_message_box, after which the caption and text read from it are checked.
  void qtMessageBoxIsModalWithOk() {
    // The real box, answered by pressing its OK button.
    auto* w = new Recorder;
    w->move(0, 0, 300, 200);
    w->show();
    QString caption, text;
    bool modal = false;
    when_open<QMessageBox>([&](QMessageBox* box) {
      caption = box->windowTitle();
      text = box->text();
      modal = app_in_modal();
      box->button(QMessageBox::Ok)->click();
    });
    ui_message_box(w, "Error loading texture.", "Orvane", ICON_ERROR);
    QCOMPARE(caption, QString("Orvane"));
    QCOMPARE(text, QString("Error loading texture."));
    QVERIFY(modal);
  }
};

// Supplies main(): it builds the Qt application and runs every private slot of ToolkitTest in
// order.
QTEST_MAIN(ToolkitTest)
#include "test_toolkit.moc"
