// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tab control: pages with titles; the selected page fills the tab's display
// area (laid out again whenever the control is moved or resized) and the
// others are hidden. The first page added is selected.
#include <string>

#include "platform/widget.h"

class TabControl : public Widget {
public:
  explicit TabControl(Widget* parent);
  // page keeps its Widget parent (its events still climb to it); on screen it
  // now lives inside the tab control.
  void addPage(Widget* page, const std::string& title);
  // Takes the page off the control (hidden, not destroyed; it may be added
  // again). Another page is selected when it was the selected one.
  void removePage(Widget* page);
  int pageCount() const;
  std::string pageTitle(int index) const;
  // A new title for a page on the control (a count in it, say).
  void setPageTitle(Widget* page, const std::string& title);
  Widget* page(int index) const;
  int selectedPage() const;
  void selectPage(int index);

private:
  std::vector<Widget*> pages_;
};
