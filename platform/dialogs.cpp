#include "platform/dialogs.h"

#include <QAction>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <vector>

#include "platform/app.h"
#include "platform/menu.h"
#include "platform/widget.h"

namespace {
QWidget* owner_widget(Widget* owner) { return owner ? owner->frame() : nullptr; }

class QtDialogs : public Dialogs {
public:
  void messageBox(Widget* owner, const std::string& text, const std::string& caption,
                  MessageIcon icon) override {
    QMessageBox box(icon == ICON_ERROR ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromUtf8(caption.c_str()), QString::fromUtf8(text.c_str()), QMessageBox::Ok,
                    owner_widget(owner));
    box.exec();
  }

  bool openFile(Widget* owner, const std::string& folder, const std::string& pattern,
                std::string* path) override {
    return result(QFileDialog::getOpenFileName(owner_widget(owner), QString(), QString::fromUtf8(folder.c_str()),
                                               QString::fromUtf8(pattern.c_str())),
                  path);
  }

  bool saveFile(Widget* owner, const std::string& folder, const std::string& pattern,
                std::string* path) override {
    return result(QFileDialog::getSaveFileName(owner_widget(owner), QString(), QString::fromUtf8(folder.c_str()),
                                               QString::fromUtf8(pattern.c_str())),
                  path);
  }

  bool chooseColor(Widget* owner, int rgb[3]) override {
    // Custom colours last for this run only: Qt would bring back those of
    // earlier runs from its own settings.
    static std::vector<QColor> custom(QColorDialog::customCount(), QColor(Qt::white));
    for (int i = 0; i < int(custom.size()); ++i) QColorDialog::setCustomColor(i, custom[i]);
    QColor c = QColorDialog::getColor(QColor(rgb[0], rgb[1], rgb[2]), owner_widget(owner));
    for (int i = 0; i < int(custom.size()); ++i) custom[i] = QColorDialog::customColor(i);
    if (!c.isValid()) return false;
    rgb[0] = c.red(), rgb[1] = c.green(), rgb[2] = c.blue();
    return true;
  }

  int popupMenu(Menu& menu, Widget* window, int x, int y) override {
    if (!menu.menu()) return 0;
    QPoint at = window && window->native() ? window->native()->mapToGlobal(QPoint(x, y)) : QCursor::pos();
    QAction* chosen = menu.menu()->exec(at);
    return chosen ? chosen->property("orvane_id").toInt() : 0;
  }

private:
  static bool result(const QString& chosen, std::string* path) {
    if (chosen.isEmpty()) return false;
    if (path) *path = chosen.toStdString();
    return true;
  }
};

QtDialogs g_qt_dialogs;
Dialogs* g_dialogs = &g_qt_dialogs;

// Holds the idle events back while a person is being asked.
struct ModalScope {
  ModalScope() { app_enter_modal(); }
  ~ModalScope() { app_leave_modal(); }
};
}  // namespace

void ui_set_dialogs(Dialogs* d) { g_dialogs = d ? d : &g_qt_dialogs; }
Dialogs& ui_dialogs() { return *g_dialogs; }

void ui_message_box(Widget* owner, const std::string& text, const std::string& caption, MessageIcon icon) {
  ModalScope modal;
  g_dialogs->messageBox(owner, text, caption, icon);
}

bool ui_open_file(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path) {
  ModalScope modal;
  return g_dialogs->openFile(owner, folder, pattern, path);
}

bool ui_save_file(Widget* owner, const std::string& folder, const std::string& pattern, std::string* path) {
  ModalScope modal;
  return g_dialogs->saveFile(owner, folder, pattern, path);
}

bool ui_choose_color(Widget* owner, int rgb[3]) {
  ModalScope modal;
  return g_dialogs->chooseColor(owner, rgb);
}

int ui_popup_menu(Menu& menu, Widget* window, int x, int y) {
  ModalScope modal;
  return g_dialogs->popupMenu(menu, window, x, y);
}
