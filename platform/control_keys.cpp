// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/control_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

namespace {
bool is_press_key(int key) { return key == Qt::Key_Space || key == Qt::Key_Select; }

bool is_move_key(int key) {
  switch (key) {
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    return true;
  default:
    return false;
  }
}

const char* const kGuardName = "orvane-control-keys";

// Qt asks the focus widget with a ShortcutOverride event before a shortcut
// fires; accepting it hands the key to the widget as an ordinary key press.
// Filtered on the application, as the focus widget may be made at any time.
class ControlKeyGuard : public QObject {
public:
  explicit ControlKeyGuard(QWidget* window) : QObject(window), window_(window) { setObjectName(kGuardName); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    auto* focus = static_cast<QWidget*>(watched);
    if (focus->window() != window_) return false;
    if (!control_uses_key(focus, static_cast<QKeyEvent*>(event)->key())) return false;
    event->accept();
    return true;
  }

private:
  QWidget* window_;
};
}  // namespace

bool control_uses_key(const QWidget* focus, int key) {
  if (!focus || !focus->isEnabled()) return false;
  if (qobject_cast<const QAbstractButton*>(focus)) return is_press_key(key);
  if (qobject_cast<const QComboBox*>(focus) || qobject_cast<const QAbstractItemView*>(focus))
    return is_press_key(key) || is_move_key(key);
  if (qobject_cast<const QAbstractSlider*>(focus)) return is_move_key(key);
  return false;
}

void keep_control_keys(QWidget* window) {
  if (!window || window->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly)) return;
  qApp->installEventFilter(new ControlKeyGuard(window));
}
