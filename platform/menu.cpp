#include "platform/menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/dialogs.h"
#include "platform/window.h"

namespace {
const char* const kIdProperty = "orvane_id";

// Qt reads '&' as a mnemonic marker; labels here are shown as written.
QString label_text(const std::string& label) {
  return QString::fromUtf8(label.c_str()).replace("&", "&&");
}
std::string plain_text(const QAction* action) {
  return action->text().replace("&&", "&").toStdString();
}

int action_id(const QAction* action) { return action->property(kIdProperty).toInt(); }

QAction* find_action(QWidget* menuWidget, int id) {
  if (!menuWidget || id == 0) return nullptr;
  for (QAction* a : menuWidget->actions()) {
    if (action_id(a) == id) return a;
    if (QMenu* sub = a->menu())
      if (QAction* found = find_action(sub, id)) return found;
  }
  return nullptr;
}

bool set_text(QWidget* w, int id, const std::string& text) {
  QAction* a = find_action(w, id);
  if (a) a->setText(label_text(text));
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
  a->setText(label_text(text));
  a->setEnabled(true);
  return true;
}
bool set_shortcut(QWidget* w, int id, const std::string& keys) {
  QAction* a = find_action(w, id);
  if (a) a->setShortcut(QKeySequence(QString::fromStdString(keys)));
  return a != nullptr;
}
bool find(QWidget* w, int id, MenuItem* out) {
  QAction* a = find_action(w, id);
  if (a && out) {
    out->id = id;
    out->text = plain_text(a);
    out->enabled = a->isEnabled();
    out->separator = false;
    out->submenu = nullptr;
  }
  return a != nullptr;
}
}  // namespace

Menu::Menu(Widget* owner) : Widget(owner) {
  menu_ = new QMenu(owner ? owner->frame() : nullptr);
  QObject::connect(menu_, &QObject::destroyed, [this] { menu_ = nullptr; });
}

Menu::~Menu() { delete menu_; }

void Menu::appendItem(const std::string& label, int id) {
  if (!menu_) return;
  QAction* a = menu_->addAction(label_text(label));
  a->setProperty(kIdProperty, id);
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
  a->setText(label_text(label));
  a->setProperty(kIdProperty, 0);
  a->setProperty("orvane_submenu", QVariant::fromValue(static_cast<void*>(submenu)));
}

void Menu::appendSeparator() {
  if (menu_) menu_->addSeparator()->setProperty(kIdProperty, 0);
}

bool Menu::setItemText(int itemId, const std::string& text) { return set_text(menu_, itemId, text); }
bool Menu::enableItem(int itemId, bool on) { return set_enabled(menu_, itemId, on); }
bool Menu::replaceItem(int itemId, int newId, const std::string& text) {
  return replace(menu_, itemId, newId, text);
}
bool Menu::setItemShortcut(int itemId, const std::string& keys) { return set_shortcut(menu_, itemId, keys); }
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
  int id = ui_popup_menu(*this, window, x, y);
  popping_ = false;
  return id;
}

MenuBar::MenuBar(TopWindow* owner) : Widget(owner) {
  if (owner && owner->frame()) {
    bar_ = new QMenuBar(owner->frame());
    bar_->setNativeMenuBar(false);
    QObject::connect(bar_, &QObject::destroyed, [this] { bar_ = nullptr; });
    owner->menuBar_ = this;
    owner->layoutFrame();
    if (owner->frame()->isVisible()) bar_->show();
  }
}

MenuBar::~MenuBar() {
  if (auto* owner = static_cast<TopWindow*>(parent()); owner && owner->menuBar_ == this)
    owner->menuBar_ = nullptr;
  delete bar_;
}

void MenuBar::appendMenu(const std::string& label, Menu* menu) {
  if (!bar_ || !menu || !menu->menu()) return;
  QAction* a = bar_->addMenu(menu->menu());
  a->setText(label_text(label));
  a->setProperty(kIdProperty, 0);
  menus_.push_back(menu);
  if (auto* owner = static_cast<TopWindow*>(parent())) owner->layoutFrame();
}

bool MenuBar::setItemText(int itemId, const std::string& text) { return set_text(bar_, itemId, text); }
bool MenuBar::enableItem(int itemId, bool on) { return set_enabled(bar_, itemId, on); }
bool MenuBar::replaceItem(int itemId, int newId, const std::string& text) {
  return replace(bar_, itemId, newId, text);
}
bool MenuBar::setItemShortcut(int itemId, const std::string& keys) { return set_shortcut(bar_, itemId, keys); }
bool MenuBar::findItem(int itemId, MenuItem* out) const { return find(bar_, itemId, out); }
