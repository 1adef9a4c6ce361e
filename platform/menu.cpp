// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>

#include "platform/dialogs.h"
#include "platform/window.h"

namespace {
// The Qt property holding each action's item id. Separators, submenu entries and menu-bar entries
// carry 0, which find_action never matches.
const char* const kIdProperty = "orvane_id";

// The lower-case mnemonic letter of a Qt label ("Load &Model..."), or none.
QChar mnemonic_of(const QString& text) {
  // Stopping at size - 1 ignores a trailing '&'. "&&" is skipped whole, so "A && &B" gives 'b'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toLower();
    ++i;  // "&&" is a shown '&'
  }
  return {};
}

// Labels are shown as written ('&' included); one letter becomes the item's
// mnemonic, which Qt underlines while Alt is held: the first letter or digit
// that no other item of the same menu has taken.
void set_label(QAction* a, const std::string& label) {
  // Gathers the mnemonics of the other actions in every menu or bar that shows this action. The
  // callers add the action before labelling it, so its own menu is already among them.
  QSet<QChar> used;
  for (QObject* o : a->associatedObjects())
    if (auto* menu = qobject_cast<QWidget*>(o))
      for (QAction* other : menu->actions())
        if (other != a)
          if (const QChar m = mnemonic_of(other->text()); !m.isNull()) used.insert(m);
  QString text;
  bool marked = false;
  // For example, "Save & Load" with 's' taken elsewhere becomes "S&ave && Load": 'S' is passed
  // over, 'a' is marked, and the '&' is doubled so it is shown.
  for (const QChar c : QString::fromUtf8(label.c_str())) {
    if (c == '&') {
      text += "&&";
      continue;
    }
    if (!marked && c.isLetterOrNumber() && !used.contains(c.toLower())) {
      text += '&';
      marked = true;
    }
    text += c;
  }
  a->setText(text);
}

// Undoes set_label: single '&' markers are dropped and "&&" becomes one '&', so "S&ave && Load"
// gives "Save & Load".
std::string plain_text(const QAction* action) {
  const QString text = action->text();
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      plain += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      plain += '&';
      ++i;
    }
  }
  return plain.toStdString();
}

// An action without the property reads as 0.
int action_id(const QAction* action) { return action->property(kIdProperty).toInt(); }

QAction* find_action(QWidget* menuWidget, int id) {
  // Id 0 is refused, since separators and submenu and bar entries all carry it.
  if (!menuWidget || id == 0) return nullptr;
  // Depth first, each action before its submenu, so when ids repeat the first one in menu order
  // wins.
  for (QAction* a : menuWidget->actions()) {
    if (action_id(a) == id) return a;
    if (QMenu* sub = a->menu())
      if (QAction* found = find_action(sub, id)) return found;
  }
  return nullptr;
}

bool set_text(QWidget* w, int id, const std::string& text) {
  QAction* a = find_action(w, id);
  if (a) set_label(a, text);
  return a != nullptr;
}
bool set_enabled(QWidget* w, int id, bool on) {
  QAction* a = find_action(w, id);
  if (a) a->setEnabled(on);
  return a != nullptr;
}
bool replace(QWidget* w, int id, int newId, const std::string& text) {
  QAction* a = find_action(w, id);
  if (!a) return false;
  a->setProperty(kIdProperty, newId);
  set_label(a, text);
  // A replaced item is always enabled afterwards, whatever its state before.
  a->setEnabled(true);
  return true;
}
bool set_shortcut(QWidget* w, int id, const std::string& keys) {
  QAction* a = find_action(w, id);
  if (a) a->setShortcut(QKeySequence(QString::fromStdString(keys)));
  return a != nullptr;
}
bool set_checked(QWidget* w, int id, bool on) {
  QAction* a = find_action(w, id);
  if (!a) return false;
  // An item becomes checkable only once a check state has been set on it.
  a->setCheckable(true);
  a->setChecked(on);
  return true;
}
bool find(QWidget* w, int id, MenuItem* out) {
  QAction* a = find_action(w, id);
  if (a && out) {
    out->id = id;
    out->text = plain_text(a);
    out->enabled = a->isEnabled();
    // find_action never returns an id-0 action, so a found item is never a separator or a submenu
    // entry.
    out->separator = false;
    out->checkable = a->isCheckable();
    out->checked = a->isChecked();
    out->submenu = nullptr;
  }
  return a != nullptr;
}
}  // namespace

Menu::Menu(Widget* owner) : Widget(owner) {
  menu_ = new QMenu(owner ? owner->frame() : nullptr);
  // Qt may delete the QMenu with its parent frame before this object goes. Clearing menu_ then
  // makes every method a no-op and the destructor's delete harmless.
  QObject::connect(menu_, &QObject::destroyed, [this] { menu_ = nullptr; });
}

Menu::~Menu() { delete menu_; }

void Menu::appendItem(const std::string& label, int id) {
  if (!menu_) return;
  QAction* a = menu_->addAction(QString());
  set_label(a, label);
  a->setProperty(kIdProperty, id);
  // The id is read from the action when it fires, so after replaceItem the new id is the one
  // dispatched.
  QObject::connect(a, &QAction::triggered, [this, a] {
    if (popping_) return;
    Event e;
    e.type = EV_ACTION;
    e.id = action_id(a);
    e.sender = this;
    dispatch(e);
  });
}

void Menu::appendSubmenu(const std::string& label, Menu* submenu) {
  if (!menu_ || !submenu || !submenu->menu_) return;
  QAction* a = menu_->addMenu(submenu->menu_);
  set_label(a, label);
  a->setProperty(kIdProperty, 0);
  // The Menu is recorded, not owned, so that items() can hand it back.
  a->setProperty("orvane_submenu", QVariant::fromValue(static_cast<void*>(submenu)));
}

void Menu::appendSeparator() {
  if (menu_) menu_->addSeparator()->setProperty(kIdProperty, 0);
}

bool Menu::setItemText(int itemId, const std::string& text) { return set_text(menu_, itemId, text); }
bool Menu::enableItem(int itemId, bool on) { return set_enabled(menu_, itemId, on); }
bool Menu::enableSubmenu(Menu* submenu, bool on) {
  if (!menu_ || !submenu || !submenu->menu_) return false;
  // A submenu is enabled through its menuAction, the entry its parent shows for it.
  submenu->menu_->menuAction()->setEnabled(on);
  return true;
}
bool Menu::replaceItem(int itemId, int newId, const std::string& text) {
  return replace(menu_, itemId, newId, text);
}
bool Menu::setItemShortcut(int itemId, const std::string& keys) { return set_shortcut(menu_, itemId, keys); }
bool Menu::setItemChecked(int itemId, bool on) { return set_checked(menu_, itemId, on); }
bool Menu::findItem(int itemId, MenuItem* out) const { return find(menu_, itemId, out); }

std::vector<MenuItem> Menu::items() const {
  std::vector<MenuItem> out;
  if (!menu_) return out;
  for (QAction* a : menu_->actions()) {
    MenuItem item;
    item.separator = a->isSeparator();
    if (!item.separator) {
      item.id = action_id(a);
      item.text = plain_text(a);
      item.enabled = a->isEnabled();
      item.checkable = a->isCheckable();
      item.checked = a->isChecked();
      // Only appendSubmenu sets this property; for any other submenu the value read is null.
      if (a->menu()) item.submenu = static_cast<Menu*>(a->property("orvane_submenu").value<void*>());
    }
    out.push_back(item);
  }
  return out;
}

int Menu::popup(Widget* window, int x, int y) {
  // The chosen item is the result; its own action event would reach the
  // owner a second time.
  popping_ = true;
  // popping_ stays set for the whole modal popup, so triggers fired inside it dispatch no events.
  int id = ui_popup_menu(*this, window, x, y);
  popping_ = false;
  return id;
}

MenuBar::MenuBar(TopWindow* owner) : Widget(owner), owner_(owner) {
  if (owner && owner->frame()) {
    // Said before the bar is made: a QMenuBar otherwise first asks the
    // session bus for a global menu (without a bus, by starting one), only
    // to be told below to stay in its window.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    bar_ = new QMenuBar(owner->frame());
    bar_->setNativeMenuBar(false);
    // Qt may delete the bar with the frame first; clearing bar_ turns the methods into no-ops.
    QObject::connect(bar_, &QObject::destroyed, [this] { bar_ = nullptr; });
    // The bar is registered before layoutFrame, so the layout leaves room for it.
    owner->menuBar_ = this;
    owner->layoutFrame();
    // A child added to a frame that is already shown is not shown with it, so the bar is shown
    // here.
    if (owner->frame()->isVisible()) bar_->show();
    // F10 opens the first menu, as in other desktop programs.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), owner->frame());
    // bar_ is the connection's context object, so the connection ends when the bar is deleted.
    QObject::connect(f10, &QShortcut::activated, bar_, [this] {
      if (!bar_ || bar_->actions().isEmpty()) return;
      bar_->setFocus(Qt::MenuBarFocusReason);
      bar_->setActiveAction(bar_->actions().first());
    });
  }
}

MenuBar::~MenuBar() {
  // The owner's pointer is cleared only if it still names this bar, leaving a newer bar of the
  // same owner in place.
  if (owner_ && owner_->menuBar_ == this) owner_->menuBar_ = nullptr;
  delete bar_;
}

void MenuBar::appendMenu(const std::string& label, Menu* menu) {
  if (!bar_ || !menu || !menu->menu()) return;
  QAction* a = bar_->addMenu(menu->menu());
  set_label(a, label);
  a->setProperty(kIdProperty, 0);
  menus_.push_back(menu);
  // The frame is laid out again, since the bar's height can change once it holds menus.
  if (owner_) owner_->layoutFrame();
}

bool MenuBar::setItemText(int itemId, const std::string& text) { return set_text(bar_, itemId, text); }
bool MenuBar::enableItem(int itemId, bool on) { return set_enabled(bar_, itemId, on); }
bool MenuBar::replaceItem(int itemId, int newId, const std::string& text) {
  return replace(bar_, itemId, newId, text);
}
bool MenuBar::setItemShortcut(int itemId, const std::string& keys) { return set_shortcut(bar_, itemId, keys); }
bool MenuBar::setItemChecked(int itemId, bool on) { return set_checked(bar_, itemId, on); }
bool MenuBar::findItem(int itemId, MenuItem* out) const { return find(bar_, itemId, out); }
