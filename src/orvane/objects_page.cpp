// SPDX-License-Identifier: GPL-3.0-or-later
// The "Objects" page: a visibility box for each sub-object of the main
// model, and the "Show Hit Boxes" item of the "Options" menu.
#include <string>

#include "model/mdx_summary.h"
#include "orvane/main_window.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/tab_control.h"
#include "view/hit_boxes.h"
#include "view/model_view.h"

void MainWindow::buildObjectsPage() {
  auto* page = new ChildWindow(this);
  tabs->addPage(page, "Objects");
  // Two rows of four, the most a part holds; the line under them says
  // what the page is about, so the page is never empty.
  for (int o = 0; o < MDX_MAX_OBJECTS; ++o) {
    const int x = 5 + (o % 4) * 122, y = 5 + (o / 4) * 23;
    // The hit box's colour first, as "Show Hit Boxes" draws it.
    objectSwatches[o] = new Label(page, x, y + 4, 10, 14, "");  // a line of text high, as labels are
    const float* rgb = hit_box_colour(o);
    objectSwatches[o]->setColor(int(rgb[0] * 255 + 0.5f), int(rgb[1] * 255 + 0.5f), int(rgb[2] * 255 + 0.5f));
    objectSwatches[o]->setTooltip("Colour of its hit box");
    objectSwatches[o]->hide();
    objectChecks[o] = new CheckBox(page, x + 13, y, 105, 22, "Object " + std::to_string(o + 1), ID_OBJECT_1 + o);
    objectChecks[o]->hide();
  }
  objectsLabel = new Label(page, 5, 55, 300, 16, "No Model.");
}

void MainWindow::fillObjectsPage(const mdx_model_t* model) {
  const int objects = mdx_object_count(model);
  const mdx_object_triangles_t counts = mdx_object_triangles(model);
  for (int o = 0; o < MDX_MAX_OBJECTS; ++o) {
    CheckBox* box = objectChecks[o];
    if (!box) continue;
    if (o >= objects) {
      box->hide();
      objectSwatches[o]->hide();
      continue;
    }
    objectSwatches[o]->show();
    const int triangles = counts.per_object[size_t(o)];
    box->setText("Object " + std::to_string(o + 1) + " (" + std::to_string(triangles) + ")");
    box->setTooltip(std::to_string(triangles) + " triangles; untick to hide them");
    box->setTicked(!modelView->objectHidden(0, o));
    box->show();
  }
  if (objectsLabel)
    objectsLabel->setText(!model ? "No Model."
                                 : objects == 1 ? "One sub-object; triangles in brackets."
                                                : std::to_string(objects) + " sub-objects; triangles in brackets.");
}

void MainWindow::objectToggled(int object, Widget* sender) {
  auto* box = dynamic_cast<CheckBox*>(sender);
  if (!box) box = objectChecks[object];
  modelView->setObjectHidden(0, object, !box->isTicked());
  modelView->redraw();
}

void MainWindow::hitBoxesToggled() {
  // Choosing the item has ticked or unticked it already.
  MenuItem item;
  if (!menuBar->findItem(ID_SHOW_HIT_BOXES, &item)) return;
  modelView->setFlag(VIEW_HITBOXES, item.checked);
  modelView->redraw();
}
