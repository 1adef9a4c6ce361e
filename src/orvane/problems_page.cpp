// SPDX-License-Identifier: GPL-3.0-or-later
// The "Problems" page: what the model check finds in the main model, one row
// a problem ("severity: place: message [code]"), and their number in the
// tab's label, so a fault shows without opening the page.
#include <string>

#include "check/check_problem.h"
#include "check/model_check.h"
#include "check/skin_check.h"
#include "orvane/main_window.h"
#include "platform/tab_control.h"
#include "platform/tree_view.h"

void MainWindow::buildProblemsPage() {
  problemsPage = new ChildWindow(this);
  tabs->addPage(problemsPage, "Problems");
  problemsList = new TreeView(problemsPage, ID_PROBLEMS_LIST);
  problemsList->move(2, 2, 480, 72);  // inside the page at any scale
  fillProblemsPage(nullptr);
}

void MainWindow::fillProblemsPage(const mdx_model_t* model, const std::string& model_path) {
  if (!problemsList) return;
  check_problems_t problems;
  if (model) {
    check_model(*model, problems);
    // A copy taken out of an archive has no folder to find its skins in.
    if (!model_path.empty()) {
      CheckPictures pictures;
      check_skins_on_disk(*model, model_path, pictures, problems);
    }
  }
  problemsList->beginFill();
  problemsList->deleteAll();
  for (const check_problem_t& p : problems)
    problemsList->insertItem(nullptr, std::string(check_severity_name(p.severity)) + ": " +
                                          (p.place.empty() ? "" : p.place + ": ") + p.message + " [" + p.code + "]");
  if (!model) problemsList->insertItem(nullptr, "No Model.");
  problemsList->endFill();
  tabs->setPageTitle(problemsPage, model ? "Problems (" + std::to_string(problems.size()) + ")" : "Problems");
}
