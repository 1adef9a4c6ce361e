// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tab_control.h"

#include <QTabWidget>

#include "platform/controls.h"

// Parented to the parent's client area when there is one; setNative then shows it at once if that
// parent is already visible.
TabControl::TabControl(Widget* parent) : Widget(parent) {
  auto* tabs = new QTabWidget(parent ? parent->native() : nullptr);
  tabs->setFont(control_font());
  setNative(tabs);
}

// Each page is appended both as a tab and to pages_, so position i in pages_ is tab i. A null
// page, a page without a Qt widget, or a control without one is ignored.
void TabControl::addPage(Widget* page, const std::string& title) {
  auto* tabs = static_cast<QTabWidget*>(native());
  if (!tabs || !page || !page->frame()) return;
  tabs->addTab(page->frame(), QString::fromUtf8(title.c_str()));
  pages_.push_back(page);
}

// The page's position in pages_ is its tab index; a page not on the control changes nothing.
void TabControl::removePage(Widget* page) {
  auto* tabs = static_cast<QTabWidget*>(native());
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] != page) continue;
    if (tabs) tabs->removeTab(static_cast<int>(i));
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

int TabControl::pageCount() const { return static_cast<int>(pages_.size()); }

std::string TabControl::pageTitle(int index) const {
  auto* tabs = static_cast<QTabWidget*>(native());
  return tabs && index >= 0 && index < tabs->count() ? tabs->tabText(index).toStdString() : std::string();
}

void TabControl::setPageTitle(Widget* page, const std::string& title) {
  auto* tabs = static_cast<QTabWidget*>(native());
  for (size_t i = 0; tabs && i < pages_.size(); ++i)
    if (pages_[i] == page) tabs->setTabText(static_cast<int>(i), QString::fromUtf8(title.c_str()));
}

// Reads pages_, not the Qt tabs: -1 or an index past the end gives null.
Widget* TabControl::page(int index) const {
  return index >= 0 && index < pageCount() ? pages_[index] : nullptr;
}

int TabControl::selectedPage() const {
  auto* tabs = static_cast<QTabWidget*>(native());
  return tabs ? tabs->currentIndex() : -1;
}

void TabControl::selectPage(int index) {
  if (auto* tabs = static_cast<QTabWidget*>(native())) tabs->setCurrentIndex(index);
}
