// SPDX-License-Identifier: GPL-3.0-or-later
// The "Skin Layout" page and picking a triangle of the main model on it or
// on the model: the triangle picked is highlighted in both.
#include "orvane/main_window.h"
#include "orvane/skin_layout_page.h"
#include "platform/picture_box.h"
#include "platform/tab_control.h"
#include "view/model_view.h"

void MainWindow::buildSkinLayoutPage() {
  skinLayoutPage = new SkinLayoutPage(this, ID_SKIN_LAYOUT_PICTURE);
  tabs->addPage(skinLayoutPage, "Skin Layout");
}

void MainWindow::pickTriangle(int triangle) {
  skinLayoutPage->refresh(*modelView);
  skinLayoutPage->select(triangle);
  const int picked = skinLayoutPage->selected();
  modelView->setHighlight(0, picked >= 0 ? std::vector<int>{picked} : std::vector<int>{});
  skinLayoutPage->refresh(*modelView);
  modelView->redraw();
}

void MainWindow::skinLayoutClicked(Widget* sender) {
  auto* box = dynamic_cast<PictureBox*>(sender);
  if (!box) box = skinLayoutPage->picture;
  skinLayoutPage->refresh(*modelView);
  pickTriangle(skinLayoutPage->triangleAt(box->clickX(), box->clickY()));
}

void MainWindow::modelClicked(int x, int y) {
  pickTriangle(modelView->pickTriangle(0, x, y));
  skinLayoutPage->showSelected();
}
