// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

namespace {
// A null parent gives a Qt widget with no Qt parent, which then stands as its own window.
QWidget* parent_native(Widget* parent) {
  return parent ? parent->native() : nullptr;
}
// An unchecked cast: each member uses it only on the native widget its own constructor made, so
// the type matches, and callers still check for a null native().
template <class T>
T* as(QWidget* w) {
  return static_cast<T*>(w);
}

// The handle's Qt side: a thin raised line with the sideways-resize
// pointer; a left-button drag moves it by the pointer's travel.
class HandleWidget : public QFrame {
public:
  // owner_ is not owned; it receives each drag position through draggedTo.
  HandleWidget(SplitterHandle* owner, QWidget* parent) : QFrame(parent), owner_(owner) {
    setFrameStyle(QFrame::VLine | QFrame::Raised);
    setCursor(Qt::SplitHCursor);
  }

protected:
  // Only the left button starts a drag. The press records the pointer in screen coordinates and
  // the handle's x in its parent, because screen coordinates stay fixed while the window moves the
  // handle under the pointer.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    pressX_ = event->globalPosition().x();
    startX_ = x();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // The reported x is the start x plus the pointer's travel: pressed at screen x 500 with the
    // handle at 300, a move to 540 reports 340. No limit is applied here.
    if (dragging_) owner_->draggedTo(startX_ + int(event->globalPosition().x() - pressX_));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dragging_ = false;
  }

private:
  SplitterHandle* owner_;
  bool dragging_ = false;
  double pressX_ = 0;
  int startX_ = 0;
};
}  // namespace

// Keeps the family and style of the application font and fixes only the size, in pixels rather
// than points.
QFont control_font() {
  // The page layouts are made for a small dialog font: 11 pixels.
  QFont f = QApplication::font();
  f.setPixelSize(11);
  return f;
}

ChoiceList::ChoiceList(Widget* parent, int x, int y, int w, int h, int id) : Widget(parent) {
  setId(id);
  auto* box = new QComboBox(parent_native(parent));
  // Only the user's changes get through: the program's are made with the
  // signals blocked.
  QObject::connect(box, &QComboBox::currentIndexChanged, [this](int index) {
    // An index of -1 means nothing is selected and sends no action.
    if (index >= 0) sendAction();
  });
  box->setFont(control_font());
  setNative(box);
  move(x, y, w, h);
}

void ChoiceList::clear() {
  auto* box = as<QComboBox>(native());
  if (!box) return;
  // The blocker keeps the emptying from sending an action.
  QSignalBlocker quiet(box);
  box->clear();
}

void ChoiceList::add(const std::string& text) {
  auto* box = as<QComboBox>(native());
  if (!box) return;
  QSignalBlocker quiet(box);
  // Remembers whether the list had a selection before the entry went in.
  int before = box->currentIndex();
  box->addItem(QString::fromUtf8(text.c_str()));
  // Qt selects the first entry added to an empty list; the list here does not.
  if (before < 0) box->setCurrentIndex(-1);
}

void ChoiceList::select(int index) {
  auto* box = as<QComboBox>(native());
  // -1 passes the check and clears the selection. With 3 entries, 3 or -2 leave it as it is.
  if (!box || index < -1 || index >= box->count()) return;
  QSignalBlocker quiet(box);
  box->setCurrentIndex(index);
}

int ChoiceList::selectedIndex() const {
  auto* box = as<QComboBox>(native());
  return box ? box->currentIndex() : -1;
}

int ChoiceList::count() const {
  auto* box = as<QComboBox>(native());
  return box ? box->count() : 0;
}

std::string ChoiceList::entry(int index) const {
  auto* box = as<QComboBox>(native());
  // An index out of range gives an empty string, the same as an empty entry.
  return box && index >= 0 && index < box->count() ? box->itemText(index).toStdString() : std::string();
}

CheckBox::CheckBox(Widget* parent, int x, int y, int w, int h, const std::string& label, int id)
    : Widget(parent) {
  setId(id);
  auto* box = new QCheckBox(parent_native(parent));
  // clicked comes only from the user, not from setChecked, so setTicked sends nothing without a
  // blocker. By the time it fires the box has already toggled.
  QObject::connect(box, &QCheckBox::clicked, [this] { sendAction(); });
  box->setFont(control_font());
  setNative(box);
  setText(label);
  move(x, y, w, h);
}

void CheckBox::setTicked(bool on) {
  if (auto* box = as<QCheckBox>(native())) box->setChecked(on);
}
bool CheckBox::isTicked() const {
  auto* box = as<QCheckBox>(native());
  // A null native widget reads as unticked.
  return box && box->isChecked();
}

Slider::Slider(Widget* parent, int x, int y, int w, int h, int id) : Widget(parent) {
  setId(id);
  auto* slider = new QSlider(Qt::Horizontal, parent_native(parent));
  // valueChanged carries drags and key or page steps; set* block it. The
  // release ends a drag with one more event.
  QObject::connect(slider, &QSlider::valueChanged, [this] { sendAction(); });
  // The release sends again even when the value is unchanged, so the receiver learns that the drag
  // has ended.
  QObject::connect(slider, &QSlider::sliderReleased, [this] { sendAction(); });
  setNative(slider);
  move(x, y, w, h);
}

void Slider::setRange(int min, int max) {
  auto* s = as<QSlider>(native());
  if (!s) return;
  // Qt may clamp the value into the new range, and without the blocker that would send an action.
  QSignalBlocker quiet(s);
  s->setRange(min, max);
}
void Slider::setPosition(int value) {
  auto* s = as<QSlider>(native());
  if (!s) return;
  QSignalBlocker quiet(s);
  s->setValue(value);
}
int Slider::position() const {
  auto* s = as<QSlider>(native());
  return s ? s->value() : 0;
}
int Slider::minimum() const {
  auto* s = as<QSlider>(native());
  return s ? s->minimum() : 0;
}
int Slider::maximum() const {
  auto* s = as<QSlider>(native());
  return s ? s->maximum() : 0;
}

PushButton::PushButton(Widget* parent, int x, int y, int w, int h, const std::string& label, int id)
    : Widget(parent) {
  setId(id);
  auto* button = new QPushButton(parent_native(parent));
  // Without this, a push button that takes focus in a dialog becomes the one Enter presses.
  button->setAutoDefault(false);
  button->setFont(control_font());
  QObject::connect(button, &QPushButton::clicked, [this] { sendAction(); });
  setNative(button);
  setText(label);
  move(x, y, w, h);
}

LineEdit::LineEdit(Widget* parent, int x, int y, int w, int h, const std::string& text, int id)
    : Widget(parent) {
  setId(id);
  auto* edit = new QLineEdit(parent_native(parent));
  edit->setFont(control_font());
  setNative(edit);
  setText(text);
  move(x, y, w, h);
  // textEdited is emitted only for the user's edits, so the starting text set above sends nothing.
  // The edit is the connection's context, so the connection ends when the edit is destroyed.
  if (id != 0) QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { sendAction(); });
}

void LineEdit::setEnterAction(int enterId) {
  auto* edit = static_cast<QLineEdit*>(native());
  // Every call adds a further connection rather than replacing one.
  QObject::connect(edit, &QLineEdit::returnPressed, edit, [this, enterId] { sendActionAs(enterId); });
}

Label::Label(Widget* parent, int x, int y, int w, int h, const std::string& text) : Widget(parent) {
  auto* label = new QLabel(parent_native(parent));
  // Plain text shows markup-like text such as "<b>" literally.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  label->setFont(control_font());
  setNative(label);
  setText(text);
  move(x, y, w, h);
}

void Label::setOverlay() {
  auto* label = as<QLabel>(native());
  // The dark band only paints when autoFillBackground is on; without it the palette's Window
  // colour is ignored.
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, QColor(32, 32, 32));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  label->setPalette(p);
  // Above the view, which Qt composes with the other widgets: no window of
  // its own, which a Wayland compositor may never show.
  label->raise();
}

void Label::showFor(const std::string& text, int ms) {
  auto* label = as<QLabel>(native());
  // The first direct-child QTimer is the one an earlier call made, so repeated calls share it.
  // start() on a running timer restarts it, so only the last call's ms counts.
  auto* timer = label->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
  if (!timer) {
    timer = new QTimer(label);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, label, [this] { hide(); });
  }
  setText(text);
  show();
  timer->start(ms);
}

void Label::setColor(int r, int g, int b) {
  auto* label = as<QLabel>(native());
  // Autofill makes the label paint its Window colour, which is what turns it into a swatch.
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, QColor(r, g, b));
  label->setPalette(p);
}

ProgressBar::ProgressBar(Widget* parent, int x, int y, int w, int h) : Widget(parent) {
  auto* bar = new QProgressBar(parent_native(parent));
  bar->setTextVisible(false);
  setNative(bar);
  setRange(0, 100);
  move(x, y, w, h);
}

void ProgressBar::setRange(int min, int max) {
  // Bounds given in reverse collapse to min: setRange(10, 3) keeps 10..10, which is handed to Qt
  // as 10..11.
  min_ = min;
  max_ = max < min ? min : max;
  // An empty range would make Qt show a busy animation instead of a bar.
  if (auto* bar = as<QProgressBar>(native())) bar->setRange(min_, max_ > min_ ? max_ : min_ + 1);
  // Brings the stored position back into the new range: position 0 after setRange(20, 80) becomes
  // 20.
  setPosition(position_);
}
void ProgressBar::setPosition(int value) {
  // Clamps into min_..max_; with a range of 0..100, 150 is stored as 100 and -5 as 0.
  position_ = value < min_ ? min_ : value > max_ ? max_ : value;
  if (auto* bar = as<QProgressBar>(native())) bar->setValue(position_);
}
void ProgressBar::setMessage(const std::string& text) {
  message_ = text;
  auto* bar = as<QProgressBar>(native());
  if (!bar) return;
  // The bar's format treats '%' as the start of a placeholder.
  bar->setFormat(QString::fromUtf8(text.c_str()).replace('%', "%%"));
  bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The text shows only when there is a message, so setMessage("") hides it again.
  bar->setTextVisible(!text.empty());
  bar->setToolTip(QString::fromUtf8(text.c_str()));
}
int ProgressBar::position() const { return position_; }
int ProgressBar::minimum() const { return min_; }
int ProgressBar::maximum() const { return max_; }

SplitterHandle::SplitterHandle(Widget* parent, int id) : Widget(parent) {
  setId(id);
  // HandleWidget keeps this back-pointer and calls draggedTo. The handle's geometry is left to the
  // window.
  setNative(new HandleWidget(this, parent_native(parent)));
}

void SplitterHandle::draggedTo(int x) {
  // Stored before sending, so a receiver that reads dragPosition() while handling the action sees
  // this move.
  dragPosition_ = x;
  sendAction();
}
