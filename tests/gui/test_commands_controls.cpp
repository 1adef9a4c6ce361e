// SPDX-License-Identifier: GPL-3.0-or-later
// The "View" and "Animation" pages and the playback keys, worked as the
// toolkit delivers them.
#include "commands_support.h"
#include "image/image.h"
#include "platform/tab_control.h"
#include "platform/tree_view.h"
#include "scripted_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>

using namespace cmdtest;

namespace {
// Starts a window and loads forty.mdx as model 0; the model count is set to 1 only when the load
// succeeds, so a failed load shows up in the test's own checks rather than here.
MainWindow* start_with_model() {
  MainWindow* w = start();
  if (w->loadModel(model_file("forty.mdx").c_str(), 0)) w->setModelCount(1);
  return w;
}

// Snapshot of the four playback fields of a ModelView, in the same order setFrameState takes them,
// so one QCOMPARE checks the whole state and prints all four on a mismatch.
struct Frames {
  int start, end, current, next;
};
Frames frames_of(const ModelView* v) { return {v->startFrame, v->endFrame, v->currentFrame, v->nextFrame}; }
// QCOMPARE needs this to compare two Frames; all four fields must match.
bool operator==(const Frames& a, const Frames& b) {
  return a.start == b.start && a.end == b.end && a.current == b.current && a.next == b.next;
}
// QTest picks up this overload to print a Frames value when a QCOMPARE on it fails;
// QTest::toString gives back a heap string that QTest frees itself.
char* toString(const Frames& f) {
  return QTest::toString(QString("start %1 end %2 current %3 next %4").arg(f.start).arg(f.end).arg(f.current).arg(f.next));
}

// Two squares side by side: sub-object 0 on the left, 1 on the right, each
// with a hit box around it.
std::string two_object_model() {
  // Written under dir() each time it is called, so every call overwrites the same file.
  const std::string path = dir() + "/objects.mdx";
  mdx_fixture_t m;
  // Eight points at y 0 and z of plus or minus 3: points 0 to 3 span x from -7 to -1 (the left
  // square), points 4 to 7 span x from 1 to 7 (the right square).
  m.frames.push_back(mdx_fixture_frame_from_points(
      "pair", {{-7, 0, -3}, {-7, 0, 3}, {-1, 0, -3}, {-1, 0, 3}, {1, 0, -3}, {1, 0, 3}, {7, 0, -3}, {7, 0, 3}}));
  for (int o = 0; o < 2; ++o) {
    // v is the first of object o's four points: 0 for object 0 and 4 for object 1, so the third
    // number of each entry runs v to v + 3 and each square uses only its own points.
    const int v = 4 * o;
    m.cmds.push_back({false, {{0, 1, v}, {0, 0, v + 1}, {1, 1, v + 2}, {1, 0, v + 3}}, o});
  }
  // Triangles are derived from the commands so the two lists agree.
  m.tris = mdx_fixture_triangles_of(m.cmds);
  m.num_sub_objects = 2;
  // Each box is six floats, the min corner then the max corner, half a unit wider than its square
  // in x and z and one unit either side of y 0: the left box runs x -7.5 to -0.5, the right 0.5 to
  // 7.5.
  m.boxes = {{-7.5f, -1, -3.5f, -0.5f, 1, 3.5f}, {0.5f, -1, -3.5f, 7.5f, 1, 3.5f}};
  mdx_fixture_write(path, m);
  return path;
}

// Until the reader reads hit boxes, the test gives the loaded model its own.
void give_hit_boxes(mdx_model_t* m) {
  // Leaves the model untouched when it is null or already has hit boxes, so boxes that came from
  // the file are kept.
  if (!m || !m->hit_boxes.empty()) return;
  // The sub-object count is set to match the two boxes added next.
  m->header.num_sub_objects = 2;
  // The same two boxes two_object_model writes, here as min and max corner pairs.
  m->hit_boxes = {{{-7.5f, -1, -3.5f}, {-0.5f, 1, 3.5f}}, {{0.5f, -1, -3.5f}, {7.5f, 1, 3.5f}}};
}

image_t shown_picture(MainWindow* w) {
  image_t img;
  // A failed read only logs a warning; the test goes on with img as it stands.
  if (!w->modelView->readPixels(img)) qWarning("no picture read back");
  return img;
}

// A click on a check box's own square, as the user gives it.
void click(CheckBox* box) {
  // The press lands 8 pixels in from the left edge at half the height, on the box's square rather
  // than its label.
  QWidget* q = box->native();
  QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(8, q->height() / 2));
  // Lets the toolkit deliver queued events so the box's handlers have run before the caller checks
  // anything.
  QCoreApplication::processEvents();
}
// The scrubber's thumb where the style draws it.
QRect thumb_of(QSlider* q) {
  // The style option mirrors the slider's current state so subControlRect returns the handle
  // rectangle exactly where it is painted.
  QStyleOptionSlider opt;
  opt.initFrom(q);
  opt.orientation = q->orientation();
  opt.minimum = q->minimum();
  opt.maximum = q->maximum();
  opt.sliderPosition = q->sliderPosition();
  opt.sliderValue = q->value();
  opt.subControls = QStyle::SC_All;
  return q->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, q);
}

// Presses the thumb, moves the mouse to x (in the slider's pixels, the
// button held) and lets go there, as a person drags.
void drag_thumb(Slider* slider, int x) {
  // QVERIFY in a void helper returns from the helper only; the caller then goes on and fails on
  // its own checks.
  auto* q = qobject_cast<QSlider*>(slider->native());
  QVERIFY(q);
  // The press starts on the thumb's centre so the slider grabs the handle instead of paging.
  const QPoint from = thumb_of(q).center();
  QTest::mousePress(q, Qt::LeftButton, {}, from);
  // Four moves at quarter steps toward x, each built by hand so it reports the left button as
  // held; from x 20 to x 100 the moves land at 40, 60, 80 and 100.
  for (int step = 1; step <= 4; ++step) {
    const QPoint at(from.x() + (x - from.x()) * step / 4, from.y());
    QMouseEvent move(QEvent::MouseMove, at, q->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(q, &move);
  }
  // The release comes at the target x on the row the press started on.
  QTest::mouseRelease(q, Qt::LeftButton, {}, QPoint(x, from.y()));
  QCoreApplication::processEvents();
}

// What the label beside the frame box says for a frame of forty.mdx.
std::string numbered(int frame) { return std::to_string(frame) + ": " + forty_frames()[frame]; }
}  // namespace

// The private slots below run as Qt test functions in the order they are declared, each starting
// from a fresh window.
class CommandsControlsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs once before any test; the name is passed to the shared setUp.
  void initTestCase() { setUp("commands_controls"); }
  // Runs after every test, destroying all widgets so the next test's start() builds its window
  // from nothing.
  void cleanup() { widget_destroy_all(); }

  void viewPageSetsTheView() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    auto* render = control<ChoiceList>(w, ID_RENDER_MODE);
    // Entry 2 of the render list gives RENDER_SMOOTH.
    render->select(2);
    act(render);
    QCOMPARE(v->renderMode, int(RENDER_SMOOTH));

    struct Check {
      int id, flag;
    };
    // Each box is ticked and then unticked, and its view flag is checked after both, so both
    // directions of each box are covered.
    for (Check c : {Check{ID_WATER, VIEW_WATER}, Check{ID_LIGHT, VIEW_LIGHT}, Check{ID_SHININESS, VIEW_SHININESS},
                    Check{ID_BACKGROUND, VIEW_BACKGROUND}}) {
      auto* box = control<CheckBox>(w, c.id);
      box->setTicked(true);
      act(box);
      QVERIFY(v->hasFlag(c.flag));
      box->setTicked(false);
      act(box);
      QVERIFY(!v->hasFlag(c.flag));
    }

    auto* brightness = control<Slider>(w, ID_BRIGHTNESS);
    // The slider position is taken as a percentage: position 40 gives brightness 0.4.
    brightness->setPosition(40);
    act(brightness);
    QCOMPARE(v->brightness, 0.4f);
    brightness->setPosition(5);
    act(brightness);

    auto* limit = control<ChoiceList>(w, ID_TEXTURE_LIMIT);
    // Entries 2, 1 and 0 give limits of 128, 256 and 512 pixels, each step down the list doubling
    // the limit.
    for (auto [entry, pixels] : {std::pair{2, 128}, std::pair{1, 256}, std::pair{0, 512}}) {
      limit->select(entry);
      act(limit);
      QCOMPARE(v->textureSizeLimit, pixels);
    }
  }

  // The skin on show takes a new brightness as the slider moves, without
  // being loaded again: the slider dragged by the mouse, the picture read
  // back.
  void brightnessChangesTheSkinOnShowAtOnce() {
    // ScriptedDialogs answers the file dialogs; its boxes list is checked empty at the end, so
    // neither the skin load nor the drag raised a message box.
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->loadModel(two_object_model().c_str(), 0));  // two squares facing the camera
    // Grey, so a brighter upload shows in every channel.
    const std::string grey = dir() + "/grey.tga";
    // An 8 by 8 picture of 64 identical pixels, each 60, 60, 60 with full alpha.
    tga_fixture_write(grey, tga_fixture_file(2, 8, 8, 24, std::vector<tga_rgba>(64, tga_rgba{60, 60, 60, 255})));
    ui.answerFile(grey);
    choose(w, ID_LOAD_MAIN_SKIN);
    // A non-zero texture in slot 0 shows the skin was uploaded before the picture is read.
    QVERIFY(w->modelView->textures[0] != 0);
    w->tabs->selectPage(0);
    QCoreApplication::processEvents();
    const image_t before = shown_picture(w);
    auto* q = static_cast<QSlider*>(w->brightnessSlider->native());
    const QRect thumb = thumb_of(q);
    // Press on the thumb, drag to 2 pixels short of the right edge, release there; the position
    // must then be past 50.
    QTest::mousePress(q, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(q, QPoint(q->width() - 2, thumb.center().y()));
    QTest::mouseRelease(q, Qt::LeftButton, {}, QPoint(q->width() - 2, thumb.center().y()));
    QCoreApplication::processEvents();
    QVERIFY(w->brightnessSlider->position() > 50);
    const image_t after = shown_picture(w);
    // Each picture's bytes are summed; a brighter skin on show gives a larger sum, and a failure
    // message prints both sums.
    long sumBefore = 0, sumAfter = 0;
    for (uint8_t b : before.pixels) sumBefore += b;
    for (uint8_t b : after.pixels) sumAfter += b;
    QVERIFY2(sumAfter > sumBefore, (std::to_string(sumBefore) + " -> " + std::to_string(sumAfter)).c_str());
    QVERIFY(ui.boxes.empty());
  }

  void unloadingEmptiesTheFrameLabel() {
    MainWindow* w = start_with_model();
    // Pausing and stepping gives the label a frame name, so the check after unloading proves it
    // was emptied.
    act(w->pauseButton);
    act(w->nextFrameButton);
    QVERIFY(!w->frameNameLabel->text().empty());
    choose(w, ID_UNLOAD_MODELS);
    QCOMPARE(w->frameNameLabel->text(), std::string());
  }

  void animationPageInterpolationAndSpeed() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    auto* interpolate = control<CheckBox>(w, ID_INTERPOLATE);
    // Interpolation is turned off and then on again, with the flag checked after each change.
    interpolate->setTicked(false);
    act(interpolate);
    QVERIFY(!v->hasFlag(VIEW_INTERPOLATE));
    interpolate->setTicked(true);
    act(interpolate);
    QVERIFY(v->hasFlag(VIEW_INTERPOLATE));
    auto* speed = control<Slider>(w, ID_SPEED);
    // The speed slider's position is taken directly as frameTime: 17 gives 17.0.
    speed->setPosition(17);
    act(speed);
    QCOMPARE(v->frameTime, 17.0f);
  }

  void choosingAnAnimationPlaysItsFrames() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    // The list holds three entries both before and after a choice, so acting on it neither adds
    // nor drops entries.
    QCOMPARE(w->animationChoice->count(), 3);
    w->animationChoice->select(2);  // "run"
    act(w->animationChoice);
    QCOMPARE(w->animationChoice->count(), 3);
    QCOMPARE(w->animationChoice->selectedIndex(), 2);
    // "run" spans frames 10 to 39 and playback starts on its first frame, with frame 11 next;
    // entry 0 spans all forty frames, 0 to 39.
    QCOMPARE(frames_of(v), (Frames{10, 39, 10, 11}));
    w->animationChoice->select(0);
    act(w->animationChoice);
    QCOMPARE(frames_of(v), (Frames{0, 39, 0, 1}));
  }

  void pauseStepAndPlayResumesTheSavedState() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    // Range 0 to 39, on frame 17 with 18 next, a quarter of the way between them.
    v->setFrameState(0, 39, 17, 18, 0.25f);
    // Pausing turns the button into "Play", enables the step and set controls, and puts the frame
    // number in the box and the frame's name alone in the label.
    act(w->pauseButton);
    QVERIFY(v->hasFlag(VIEW_PAUSED));
    QCOMPARE(w->pauseButton->text(), std::string("Play"));
    for (Widget* c : {static_cast<Widget*>(w->prevFrameButton), static_cast<Widget*>(w->nextFrameButton),
                      static_cast<Widget*>(w->setFrameButton), static_cast<Widget*>(w->frameEdit)})
      QVERIFY(c->isEnabled());
    QCOMPARE(w->frameEdit->text(), std::string("17"));
    QCOMPARE(w->frameNameLabel->text(), std::string("run8"));

    // A step while paused collapses the range onto the new frame: start, end and current all
    // become 18, with 19 next.
    act(w->nextFrameButton);
    QCOMPARE(frames_of(v), (Frames{18, 18, 18, 19}));
    QCOMPARE(w->frameEdit->text(), std::string("18"));
    QCOMPARE(w->frameNameLabel->text(), std::string("run9"));
    // Two steps back from 18 give 16.
    act(w->prevFrameButton);
    act(w->prevFrameButton);
    QCOMPARE(w->frameEdit->text(), std::string("16"));

    struct SetCase {
      const char* text;
      int frame;
    };
    // "500" and the overflowing number clamp to 39; "-5", "letters" and "" give 0; leading spaces
    // are skipped in "  12"; "+7x" reads as 7. After each, the box is rewritten with the frame
    // actually set.
    for (SetCase c : {SetCase{"500", 39}, SetCase{"-5", 0}, SetCase{"letters", 0}, SetCase{"  12", 12},
                      SetCase{"+7x", 7}, SetCase{"99999999999999999999", 39}, SetCase{"", 0}}) {
      w->frameEdit->setText(c.text);
      act(w->setFrameButton);
      QVERIFY2(v->currentFrame == c.frame, c.text);
      QCOMPARE(w->frameEdit->text(), std::to_string(c.frame));
    }
    // The ends hold.
    w->frameEdit->setText("39");
    // At frame 39 a further step forward stays on 39, and at frame 0 a step back stays on 0.
    act(w->setFrameButton);
    act(w->nextFrameButton);
    QCOMPARE(v->currentFrame, 39);
    w->frameEdit->setText("0");
    act(w->setFrameButton);
    act(w->prevFrameButton);
    QCOMPARE(v->currentFrame, 0);
    QCOMPARE(w->frameNameLabel->text(), std::string("stand1"));

    // Play restores the state saved at the pause, range 0 to 39 on frame 17 with fraction 0.25,
    // whatever frames were stepped to while paused; the set controls are disabled again.
    act(w->pauseButton);
    QVERIFY(!v->hasFlag(VIEW_PAUSED));
    QCOMPARE(w->pauseButton->text(), std::string("Pause"));
    QCOMPARE(frames_of(v), (Frames{0, 39, 17, 18}));
    QCOMPARE(v->frameFraction, 0.25f);
    QVERIFY(!w->setFrameButton->isEnabled());
    QVERIFY(!w->frameEdit->isEnabled());
    // Playing, the box and the label show the frame on show, with its number.
    QCOMPARE(w->frameEdit->text(), std::string("17"));
    // While playing the label carries the frame number and its name, while paused only the name.
    QCOMPARE(w->frameNameLabel->text(), std::string("17: run8"));
  }

  // While playing, the frame box and label follow each new frame; Enter in
  // the box is "Set"; loading another model clears the old frame's name.
  void theFrameDisplayFollowsPlaybackAndEnterSetsTheFrame() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    // Playing from frame 5 with frameTime 100, clockStep(1000) moves the view onto frame 6 and
    // clockStep(1150) onto 7; the box and label follow each frame.
    v->setFrameState(0, 39, 5, 6, 0);
    v->setFrameTime(100);
    v->clockStep(1000);
    QCOMPARE(v->currentFrame, 6);
    QCOMPARE(w->frameEdit->text(), std::string("6"));
    QCOMPARE(w->frameNameLabel->text(), std::string("6: stand7"));
    v->clockStep(1150);
    QCOMPARE(w->frameNameLabel->text(), std::string("7: stand8"));

    act(w->pauseButton);
    // Pausing drops the number from the label and keeps the name of the frame on show.
    QCOMPARE(w->frameNameLabel->text(), std::string("stand8"));
    QLineEdit* box = qobject_cast<QLineEdit*>(w->frameEdit->native());
    QVERIFY(box);
    // All the text is selected first so the typed "12" replaces it; Return then acts as the Set
    // button.
    box->selectAll();
    QTest::keyClicks(box, "12");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(v->currentFrame, 12);
    QCOMPARE(w->frameNameLabel->text(), std::string("run3"));

    // Loading another model as main empties the label of the old model's frame name.
    QVERIFY(w->loadModel(model_file("other.mdx").c_str(), 0));
    QCOMPARE(w->frameNameLabel->text(), std::string());
  }

  void anAnimationChosenWhilePausedStartsOnPlay() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    // The animation is chosen while paused, starting from frame 5 with fraction 0.5.
    v->setFrameState(0, 39, 5, 6, 0.5f);
    act(w->pauseButton);
    w->animationChoice->select(2);  // "run"
    act(w->animationChoice);
    // The paused view shows the animation's first frame.
    QCOMPARE(frames_of(v), (Frames{10, 10, 10, 11}));
    QCOMPARE(w->frameEdit->text(), std::string("10"));
    QCOMPARE(w->frameNameLabel->text(), std::string("run1"));
    // Play starts the chosen animation over its full range 10 to 39, not the state saved before
    // the pause.
    act(w->pauseButton);
    QCOMPARE(frames_of(v), (Frames{10, 39, 10, 11}));
    QCOMPARE(w->animationChoice->selectedIndex(), 2);

    // Without a main model the frames stay at 0.
    v->setModel(0, static_cast<const char*>(nullptr));
    // The view was playing after the last Play, so this pauses it again; with no model the frame
    // box is reset to 0 and the label stays empty.
    act(w->pauseButton);
    w->frameEdit->setText("12");
    act(w->setFrameButton);
    QCOMPARE(w->frameEdit->text(), std::string("0"));
    QCOMPARE(w->frameNameLabel->text(), std::string());
  }

  void playbackKeys() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    // Each key is sent as an EV_ACTION event dispatched straight to the window, skipping the
    // toolkit's key delivery; keysReachTheWindowThroughQt drives that path.
    auto key = [w](int id) {
      Event e;
      e.type = EV_ACTION;
      e.id = id;
      e.sender = w;
      w->dispatch(e);
    };
    w->animationChoice->select(2);
    act(w->animationChoice);
    // Playing: Home and End jump inside the range and it keeps playing.
    key(ID_KEY_LAST);
    // While playing, Last jumps to 39 inside the run's range, and the next frame wraps to 10, the
    // range's start.
    QCOMPARE(frames_of(v), (Frames{10, 39, 39, 10}));
    key(ID_KEY_FIRST);
    QCOMPARE(frames_of(v), (Frames{10, 39, 10, 11}));
    key(ID_KEY_NEXT);  // stepping is for a paused view
    QCOMPARE(v->currentFrame, 10);

    key(ID_KEY_PAUSE);
    QVERIFY(v->hasFlag(VIEW_PAUSED));
    QCOMPARE(w->pauseButton->text(), std::string("Play"));
    // Two steps forward from 10 give 12, one back gives 11.
    key(ID_KEY_NEXT);
    key(ID_KEY_NEXT);
    QCOMPARE(v->currentFrame, 12);
    key(ID_KEY_PREV);
    QCOMPARE(w->frameEdit->text(), std::string("11"));
    key(ID_KEY_LAST);
    // Paused, Last collapses the range onto 39 with frame 0 next; First still lands on 10, the
    // run's first frame, though start is now 39.
    QCOMPARE(frames_of(v), (Frames{39, 39, 39, 0}));
    key(ID_KEY_FIRST);
    QCOMPARE(v->currentFrame, 10);
    QCOMPARE(w->frameNameLabel->text(), std::string("run1"));
    key(ID_KEY_PAUSE);
    QVERIFY(!v->hasFlag(VIEW_PAUSED));
  }

  void keysReachTheWindowThroughQt() {
    MainWindow* w = start_with_model();
    w->frame()->activateWindow();
    // A window that cannot be made active gets no key events, so the test is skipped rather than
    // failed.
    if (!QTest::qWaitForWindowActive(w->frame())) QSKIP("the window cannot be made active here");
    ModelView* v = w->modelView;
    w->modelView->native()->setFocus();
    QTest::keyClick(w->modelView->native(), Qt::Key_Space);
    QVERIFY(v->hasFlag(VIEW_PAUSED));
    int f = v->currentFrame;
    QTest::keyClick(w->modelView->native(), Qt::Key_Period);
    // Period steps one frame forward, held at 39 at the end of the range.
    QCOMPARE(v->currentFrame, std::min(f + 1, 39));
    // End goes to frame 39 and Comma steps back to 38.
    QTest::keyClick(w->modelView->native(), Qt::Key_End);
    QCOMPARE(v->currentFrame, 39);
    QTest::keyClick(w->modelView->native(), Qt::Key_Comma);
    QCOMPARE(v->currentFrame, 38);
    // Typing in the frame box types; the keys do not step.
    w->frameEdit->native()->setFocus();
    // With the frame box focused, Period is typed into the box and the frame stays at 38.
    QTest::keyClick(w->frameEdit->native(), Qt::Key_Period);
    QCOMPARE(v->currentFrame, 38);
    QTest::keyClick(w->modelView->native(), Qt::Key_Space);
    QVERIFY(!v->hasFlag(VIEW_PAUSED));

    // The menu shortcuts.
    ScriptedDialogs ui;
    // The next file dialog is cancelled; Ctrl+O must open exactly one dialog asking for the model
    // file patterns.
    ui.cancelFile();
    QTest::keyClick(w->modelView->native(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(ui.files.size(), size_t(1));
    QCOMPARE(ui.files[0].pattern, std::string("*.mdx *.md2"));
  }

  // Every menu and item has a mnemonic of its own within its menu, the
  // labels read as before, Alt+letter and F10 open the menus; arrows turn
  // the camera, +/- and the wheel zoom.
  void keyboardAndWheelReachTheMenusAndTheCamera() {
    MainWindow* w = start_with_model();
    auto* bar = w->frame()->findChild<QMenuBar*>();
    QVERIFY(bar);
    // For each menu every non-separator item must hold an & followed by another character; that
    // letter, lowercased so "&F" and "&f" clash, must be unique within the menu, and each submenu
    // is checked with its own set.
    std::function<void(QWidget*)> check = [&](QWidget* menu) {
      QSet<QChar> seen;
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        const QString text = a->text();
        const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
        QVERIFY2(at >= 0, qPrintable(text));
        const QChar letter = text[at + 1].toLower();
        QVERIFY2(!seen.contains(letter), qPrintable(text));
        seen.insert(letter);
        if (a->menu()) check(a->menu());
      }
    };
    // Starting at the bar checks the top-level menu titles against each other as well.
    check(bar);
    MenuItem item;
    // The window's own record of the item holds the label without its & marker.
    QVERIFY(w->menuBar->findItem(ID_LOAD_MODEL, &item));
    QCOMPARE(item.text, std::string("Load Model..."));

    ModelView* v = w->modelView;
    const float distance = v->distance;
    // An angle delta of 240 upward is two wheel notches of 120 each; it must bring the camera
    // closer.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v->native(), &wheel);
    QVERIFY(v->distance < distance);

    w->frame()->activateWindow();
    if (!QTest::qWaitForWindowActive(w->frame())) QSKIP("the window cannot be made active here");
    v->native()->setFocus();
    // Right adds 5 to rotationY and Down adds 5 to rotationX.
    const float turnedY = v->rotationY, turnedX = v->rotationX, near = v->distance;
    QTest::keyClick(v->native(), Qt::Key_Right);
    QTest::keyClick(v->native(), Qt::Key_Down);
    QCOMPARE(v->rotationY, turnedY + 5);
    QCOMPARE(v->rotationX, turnedX + 5);
    // Minus moves the camera away; Plus brings it back to within 0.01 of where it was, allowing
    // for float rounding.
    QTest::keyClick(v->native(), Qt::Key_Minus);
    QVERIFY(v->distance > near);
    QTest::keyClick(v->native(), Qt::Key_Plus);
    QVERIFY(v->distance < near + 0.01f);

    // F10 makes the bar's first menu active; Escape then closes it.
    QTest::keyClick(w->frame(), Qt::Key_F10);
    QCOMPARE(bar->activeAction(), bar->actions().first());
    QTest::keyClick(bar, Qt::Key_Escape);
  }

  // With a page control focused the playback keys work that control; the
  // paused picture stays where it was.
  void focusedPageControlsKeepTheirKeys() {
    MainWindow* w = start_with_model();
    w->frame()->activateWindow();
    if (!QTest::qWaitForWindowActive(w->frame())) QSKIP("the window cannot be made active here");
    ModelView* v = w->modelView;
    w->modelView->native()->setFocus();
    // The view is paused and stepped once, and that snapshot must hold through every case below.
    QTest::keyClick(w->modelView->native(), Qt::Key_Space);
    QVERIFY(v->hasFlag(VIEW_PAUSED));
    QTest::keyClick(w->modelView->native(), Qt::Key_Period);
    const Frames paused = frames_of(v);

    auto* interpolate = control<CheckBox>(w, ID_INTERPOLATE);
    auto* speed = control<Slider>(w, ID_SPEED);
    auto* render = control<ChoiceList>(w, ID_RENDER_MODE);
    struct Case {
      const char* what;
      int page;
      Widget* control;
      Qt::Key key;
      // Tells whether the key reached the focused control: the control's own state after the key.
      std::function<bool()> controlActed;
    };
    // Interpolate, speed and the frame box are on page 1 and the render list on page 0; Home and
    // End move speed to 1 and 200, the comma is typed into the frame box, and End and Home pick
    // the render list's last and first entries.
    const std::vector<Case> cases = {
        {"Interpolate Space", 1, interpolate, Qt::Key_Space, [&] { return !v->hasFlag(VIEW_INTERPOLATE); }},
        {"Interpolate Space again", 1, interpolate, Qt::Key_Space, [&] { return v->hasFlag(VIEW_INTERPOLATE); }},
        {"speed Home", 1, speed, Qt::Key_Home, [&] { return speed->position() == 1; }},
        {"speed End", 1, speed, Qt::Key_End, [&] { return speed->position() == 200; }},
        {"frame box ,", 1, w->frameEdit, Qt::Key_Comma, [&] { return w->frameEdit->text().back() == ','; }},
        {"render End", 0, render, Qt::Key_End, [&] { return v->renderMode == int(RENDER_TEXTURED); }},
        {"render Home", 0, render, Qt::Key_Home, [&] { return v->renderMode == int(RENDER_WIREFRAME); }},
    };
    for (const Case& c : cases) {
      w->tabs->selectPage(c.page);
      c.control->native()->setFocus();
      // QTRY_COMPARE polls until the focus change has been delivered, so the key goes to the
      // focused control.
      QTRY_COMPARE(QApplication::focusWidget(), c.control->native());
      QTest::keyClick(c.control->native(), c.key);
      QVERIFY2(c.controlActed(), c.what);
      // Each key must leave the view paused on the same frames as before.
      QVERIFY2(v->hasFlag(VIEW_PAUSED), c.what);
      QCOMPARE(frames_of(v), paused);
    }

    // The page tabs have no use for the keys: "." steps from there.
    auto* tabBar = w->tabs->native()->findChild<QTabBar*>();
    QVERIFY(tabBar);
    // The tab bar takes no Period key itself, so the key reaches the window and steps the paused
    // view one frame.
    tabBar->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabBar));
    QTest::keyClick(tabBar, Qt::Key_Period);
    QCOMPARE(v->currentFrame, paused.current + 1);

    // Back on the view, Space plays again.
    w->modelView->native()->setFocus();
    QTest::keyClick(w->modelView->native(), Qt::Key_Space);
    QVERIFY(!v->hasFlag(VIEW_PAUSED));
  }

  // Dragging the scrubber pauses and shows the frame under the thumb; while
  // playing it follows the frame; "Play" goes back to where the drag began.
  void draggingTheScrubberPausesOnItsFrame() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    // Page 1 is shown so the scrubber has a size and a thumb to drag.
    w->tabs->selectPage(1);
    QCoreApplication::processEvents();
    Slider* scrub = w->frameSlider;
    // For forty.mdx the scrubber spans frames 0 to 39.
    QCOMPARE(scrub->minimum(), 0);
    QCOMPARE(scrub->maximum(), 39);
    // Playing from 5 with frameTime 100, clockStep(1000) moves to frame 6 and the scrubber
    // follows.
    v->setFrameState(0, 39, 5, 6, 0);
    v->setFrameTime(100);
    v->clockStep(1000);
    QCOMPARE(scrub->position(), 6);
    QVERIFY(!v->hasFlag(VIEW_PAUSED));

    // Dragging to three quarters of the width pauses the view on a frame strictly between 6 and
    // 39, with the range collapsed onto that frame.
    drag_thumb(scrub, scrub->width() * 3 / 4);
    QVERIFY(v->hasFlag(VIEW_PAUSED));
    QCOMPARE(w->pauseButton->text(), std::string("Play"));
    QVERIFY(w->nextFrameButton->isEnabled());
    const int f = scrub->position();
    QVERIFY2(f > 6 && f < 39, qPrintable(QString::number(f)));
    QCOMPARE(frames_of(v), (Frames{f, f, f, f + 1}));
    QCOMPARE(w->frameEdit->text(), std::to_string(f));
    QCOMPARE(w->frameNameLabel->text(), numbered(f));

    // Past either end of the groove: the range's ends.
    drag_thumb(scrub, scrub->width() + 40);
    QCOMPARE(v->currentFrame, 39);
    QCOMPARE(w->frameNameLabel->text(), numbered(39));
    drag_thumb(scrub, -40);
    QCOMPARE(v->currentFrame, 0);
    QCOMPARE(w->frameNameLabel->text(), numbered(0));
    // The frame buttons move the thumb too.
    act(w->nextFrameButton);
    QCOMPARE(scrub->position(), 1);

    // Play returns to where the drag began, range 0 to 39 on frame 6 with 7 next, and the thumb
    // goes back to 6.
    act(w->pauseButton);
    QVERIFY(!v->hasFlag(VIEW_PAUSED));
    QCOMPARE(frames_of(v), (Frames{0, 39, 6, 7}));
    QCOMPARE(scrub->position(), 6);
  }

  // Left and Right on the focused scrubber step one frame, not the camera.
  void scrubberKeysStepOneFrame() {
    MainWindow* w = start_with_model();
    w->frame()->activateWindow();
    if (!QTest::qWaitForWindowActive(w->frame())) QSKIP("the window cannot be made active here");
    ModelView* v = w->modelView;
    // Playing from 19 with frameTime 100, clockStep(1000) moves to frame 20.
    v->setFrameState(0, 39, 19, 20, 0);
    v->setFrameTime(100);
    v->clockStep(1000);
    QCOMPARE(w->frameSlider->position(), 20);
    w->tabs->selectPage(1);
    QWidget* q = w->frameSlider->native();
    q->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), q);
    // The rotation is kept so the test can show afterwards that the arrow keys did not turn the
    // camera.
    const float turn[2] = {v->rotationX, v->rotationY};
    struct Step {
      Qt::Key key;
      int frame;
    };
    // Right, Right, Left from frame 20 give 21, 22 and 21, each pausing the view and moving
    // scrubber and label with it.
    for (Step s : {Step{Qt::Key_Right, 21}, Step{Qt::Key_Right, 22}, Step{Qt::Key_Left, 21}}) {
      QTest::keyClick(q, s.key);
      QVERIFY(v->hasFlag(VIEW_PAUSED));
      QCOMPARE(v->currentFrame, s.frame);
      QCOMPARE(w->frameSlider->position(), s.frame);
      QCOMPARE(w->frameNameLabel->text(), numbered(s.frame));
    }
    QCOMPARE(v->rotationX, turn[0]);
    QCOMPARE(v->rotationY, turn[1]);
  }

  // The scrubber spans the chosen animation, and the next model's frames.
  void theScrubberRangeFollowsTheAnimationAndTheModel() {
    MainWindow* w = start_with_model();
    ModelView* v = w->modelView;
    w->tabs->selectPage(1);
    QCoreApplication::processEvents();
    Slider* scrub = w->frameSlider;
    auto* list = qobject_cast<QComboBox*>(w->animationChoice->native());
    QVERIFY(list);
    // Setting the combo box's index fires its own signal, so the choice goes through the toolkit
    // rather than act.
    list->setCurrentIndex(2);  // "run", through the list's own signal
    QCOMPARE(w->animationChoice->selectedIndex(), 2);
    QCOMPARE(scrub->minimum(), 10);
    QCOMPARE(scrub->maximum(), 39);
    QCOMPARE(scrub->position(), 10);
    // Past either end, the drag stops at the run's range ends 10 and 39.
    drag_thumb(scrub, -40);
    QCOMPARE(v->currentFrame, 10);
    QCOMPARE(w->frameNameLabel->text(), numbered(10));
    drag_thumb(scrub, scrub->width() + 40);
    QCOMPARE(v->currentFrame, 39);

    // The drags above paused the view; choosing "stand" now resets the scrubber to 0 to 9 and its
    // first frame.
    list->setCurrentIndex(1);  // "stand", chosen while paused
    QCOMPARE(scrub->minimum(), 0);
    QCOMPARE(scrub->maximum(), 9);
    QCOMPARE(scrub->position(), 0);

    const std::string three = dir() + "/three.mdx";
    // A three-frame model: loaded as main, the scrubber spans 0 to 2 and the label uses its frame
    // names.
    mdx_fixture_write(three, model_with_frames({"a1", "a2", "a3"}));
    QVERIFY(w->loadModel(three.c_str(), 0));
    QCOMPARE(scrub->minimum(), 0);
    QCOMPARE(scrub->maximum(), 2);
    drag_thumb(scrub, scrub->width() + 40);
    QCOMPARE(v->currentFrame, 2);
    QCOMPARE(w->frameNameLabel->text(), std::string("2: a3"));
  }

  void objectsPageHidesTheMainModelsSubObjects() {
    MainWindow* w = start();
    ModelView* v = w->modelView;
    QVERIFY(w->objectsLabel);
    // Before any model is loaded the page's label reads "No Model.".
    QCOMPARE(w->objectsLabel->text(), std::string("No Model."));
    QVERIFY(w->loadModel(two_object_model().c_str(), 0));
    w->tabs->selectPage(3);
    QCoreApplication::processEvents();
    // Only the first two check boxes are shown, one per sub-object, and both start ticked.
    for (int o = 0; o < MDX_MAX_OBJECTS; ++o) {
      QCOMPARE(w->objectChecks[o]->isVisible(), o < 2);
      if (o < 2) QVERIFY(w->objectChecks[o]->isTicked());
    }
    // Objects are counted from 1 in the label, and each square is two triangles.
    QCOMPARE(w->objectChecks[1]->text(), std::string("Object 2 (2)"));
    QCOMPARE(w->objectsLabel->text(), std::string("2 sub-objects; triangles in brackets."));
    // Beside each box, on screen, the colour its hit box is drawn in: red,
    // then green.
    const int expected[2][3] = {{255, 0, 0}, {0, 255, 0}};
    for (int o = 0; o < MDX_MAX_OBJECTS; ++o) {
      Label* swatch = w->objectSwatches[o];
      QCOMPARE(swatch->isVisible(), o < 2);
      if (o >= 2) continue;
      // The swatch must lie left of its check box, with its centre within 2 pixels of the check
      // box's y plus 11.
      QVERIFY(swatch->x() + swatch->width() <= w->objectChecks[o]->x());
      QVERIFY(std::abs(swatch->y() + swatch->height() / 2 - (w->objectChecks[o]->y() + 11)) <= 2);
      // The swatch is grabbed as drawn and its centre pixel compared with the expected colour.
      const QImage grabbed = swatch->native()->grab().toImage();
      const QColor c = grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2);
      QCOMPARE(c.red(), expected[o][0]);
      QCOMPARE(c.green(), expected[o][1]);
      QCOMPARE(c.blue(), expected[o][2]);
    }

    const image_t whole = shown_picture(w);
    // Unticking object 2 hides only sub-object 1 of model 0 and changes the picture; ticking it
    // again gives back exactly the first picture.
    click(w->objectChecks[1]);
    QVERIFY(!w->objectChecks[1]->isTicked());
    QVERIFY(v->objectHidden(0, 1));
    QVERIFY(!v->objectHidden(0, 0));
    const image_t hidden = shown_picture(w);
    QVERIFY(hidden.pixels != whole.pixels);
    click(w->objectChecks[1]);
    QVERIFY(!v->objectHidden(0, 1));
    QVERIFY(shown_picture(w).pixels == whole.pixels);

    // Another main model is listed afresh, all of it shown; a merged one
    // leaves the page alone.
    click(w->objectChecks[0]);
    QVERIFY(v->objectHidden(0, 0));
    QVERIFY(w->loadModel(model_file("forty.mdx").c_str(), 0));
    QVERIFY(!v->objectHidden(0, 0));
    QVERIFY(w->objectChecks[0]->isTicked());
    QVERIFY(!w->objectChecks[1]->isVisible());
    QCOMPARE(w->objectsLabel->text(), std::string("One sub-object; triangles in brackets."));
    // Loading into slot 1 leaves the page as it was, with only one box shown.
    QVERIFY(w->loadModel(two_object_model().c_str(), 1));
    QVERIFY(!w->objectChecks[1]->isVisible());
    // Unloading hides the boxes and swatches and puts back "No Model.".
    choose(w, ID_UNLOAD_MODELS);
    QVERIFY(!w->objectChecks[0]->isVisible());
    QVERIFY(!w->objectSwatches[0]->isVisible());
    QCOMPARE(w->objectsLabel->text(), std::string("No Model."));
  }

  // The "Problems" page lists what the model check finds in the main model
  // and counts it in the tab's label: loaded through the menu, shown by a
  // click on its tab.
  void problemsPageListsTheMainModelsProblems() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    auto* tabBar = w->tabs->native()->findChild<QTabBar*>();
    QVERIFY(tabBar);
    int index = -1;
    // The Problems page is found by comparing pages, so the test does not depend on its position
    // among the tabs.
    for (int i = 0; i < w->tabs->pageCount(); ++i)
      if (w->tabs->page(i) == w->problemsPage) index = i;
    QVERIFY(index >= 0);
    QCOMPARE(w->tabs->pageTitle(index), std::string("Problems"));
    auto* list = static_cast<QTreeWidget*>(w->problemsList->native());
    // With no model the list holds one row, "No Model.".
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("No Model."));

    // A triangle naming a missing vertex, one given twice, a skin not found.
    const std::string path = dir() + "/faulty.mdx";
    mdx_fixture_t m;
    m.skins = {"models/nowhere/skin.tga"};
    // Two frames of four points each; the one command spans the square with points 0 to 3.
    for (const char* name : {"walk1", "walk2"})
      m.frames.push_back(mdx_fixture_frame_from_points(name, {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}}));
    m.cmds = {{false, {{0, 1, 0}, {0, 0, 2}, {1, 1, 1}, {1, 0, 3}}}};
    m.tris = mdx_fixture_triangles_of(m.cmds);
    // Triangle 2 repeats triangle 0, and the extra triangle names point 9 of a four-point model.
    m.tris.push_back(m.tris[0]);
    m.tris.push_back({0, 1, 9});
    QVERIFY(mdx_fixture_write(path, m));
    ui.answerFile(path);
    choose(w, ID_LOAD_MODEL);
    QVERIFY(w->modelView->model(0));

    // The tab is clicked at its centre, as a user would, and must become the selected page.
    QTest::mouseClick(tabBar, Qt::LeftButton, Qt::NoModifier, tabBar->tabRect(index).center());
    QCOMPARE(w->tabs->selectedPage(), index);
    QTRY_VERIFY(list->isVisible());
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
    const QString all = rows.join("\n");
    // The tab title counts the rows listed, for example "Problems (3)" for three rows.
    QCOMPARE(w->tabs->pageTitle(index), "Problems (" + std::to_string(rows.size()) + ")");
    QVERIFY2(all.contains("error: 1 triangle names a missing vertex and was left out [TRIANGLE_MISSING_VERTEX]"),
             qPrintable(all));
    QVERIFY2(all.contains("warning: triangle 2: uses the same vertices as triangle 0 (0, 2, 1) [DUPLICATE_TRIANGLE]"),
             qPrintable(all));
    QVERIFY2(all.contains("warning: skin 0 (models/nowhere/skin.tga): no picture of this name"), qPrintable(all));
    // The reader's warning has moved here from "Model Info".
    QCOMPARE(w->infoLabel->text(), info(1, 4, 4, 15, 2));

    // A sound model without a skin lists only that; unloading leaves the
    // page empty again.
    ui.answerFile(model_file("bare.mdx", 0));
    choose(w, ID_LOAD_MODEL);
    QCOMPARE(w->tabs->pageTitle(index), std::string("Problems (1)"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("info: header: the model names no skin [NO_SKIN]"));
    choose(w, ID_UNLOAD_MODELS);
    QCOMPARE(w->tabs->pageTitle(index), std::string("Problems"));
    QCOMPARE(list->topLevelItem(0)->text(0), QString("No Model."));
  }

  void showHitBoxesIsACheckableMenuItemOffByDefault() {
    MainWindow* w = start();
    ModelView* v = w->modelView;
    QVERIFY(w->loadModel(two_object_model().c_str(), 0));
    // Boxes are added here in case the reader did not read them from the file.
    give_hit_boxes(v->model(0));
    // The item is checkable, starts unchecked, and the view's flag starts off.
    QAction* item = menu_action(w, ID_SHOW_HIT_BOXES);
    QVERIFY(item);
    QCOMPARE(item->text(), QString("S&how Hit Boxes"));
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    QVERIFY(!v->hasFlag(VIEW_HITBOXES));
    const image_t plain = shown_picture(w);

    // Choosing the item checks it, sets the flag and changes the picture.
    choose(w, ID_SHOW_HIT_BOXES);
    QVERIFY(item->isChecked());
    QVERIFY(v->hasFlag(VIEW_HITBOXES));
    const image_t boxed = shown_picture(w);
    QVERIFY(boxed.pixels != plain.pixels);
    // The boxes show in their colours: red for sub-object 0, green for 1.
    auto has = [&](uint8_t r, uint8_t g, uint8_t b) {
      // Scans the picture three bytes at a time as red, green, blue; stopping at i + 2 below the
      // size keeps the last triple inside the buffer.
      for (size_t i = 0; i + 2 < boxed.pixels.size(); i += 3)
        if (boxed.pixels[i] == r && boxed.pixels[i + 1] == g && boxed.pixels[i + 2] == b) return true;
      return false;
    };
    QVERIFY(has(255, 0, 0));
    QVERIFY(has(0, 255, 0));

    // Choosing the item again unchecks it and gives back exactly the plain picture.
    choose(w, ID_SHOW_HIT_BOXES);
    QVERIFY(!item->isChecked());
    QVERIFY(!v->hasFlag(VIEW_HITBOXES));
    QVERIFY(shown_picture(w).pixels == plain.pixels);
  }
};

// QTEST_MAIN supplies main, which runs every test slot of CommandsControlsTest; the moc include
// that follows provides the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(CommandsControlsTest)
#include "test_commands_controls.moc"
