// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QMenu>
#include <QMessageBox>
#include <vector>

#include "platform/app.h"
#include "platform/export_dialog.h"
#include "platform/menu.h"
#include "platform/widget.h"

namespace {
// Dialogs are parented to the owner's frame() rather than the widget itself; a null owner gives an
// unparented dialog.
QWidget* owner_widget(Widget* owner) { return owner ? owner->frame() : nullptr; }

// Window managers set a title in their own font, mostly bold, beside an icon
// and three buttons: a dialog only as wide as its controls shows it cut.
int title_bar_width(const QString& title) {
  // Qt's font for MDI title bars, made bold, measures the title. A title 200 pixels wide asks for
  // a minimum of 360.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + 160;
}

class QtDialogs : public Dialogs {
public:
  void messageBox(Widget* owner, const std::string& text, const std::string& caption,
                  MessageIcon icon) override {
    // Every icon other than ICON_ERROR shows as information.
    QMessageBox box(icon == ICON_ERROR ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromUtf8(caption.c_str()), QString::fromUtf8(text.c_str()), QMessageBox::Ok,
                    owner_widget(owner));
    box.exec();
  }

  bool askYesNo(Widget* owner, const std::string& text, const std::string& caption) override {
    // No is the default button, so Enter answers false, and so does any close that is not a Yes.
    return QMessageBox::question(owner_widget(owner), QString::fromUtf8(caption.c_str()),
                                 QString::fromUtf8(text.c_str()), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  }

  bool openFile(Widget* owner, const std::string& folder, const std::string& pattern,
                std::string* path) override {
    // An empty caption leaves Qt's own title. result turns the empty name of a cancelled dialog
    // into false.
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
    // Read back even when the dialog is cancelled, so custom colours the person added are still
    // there on the next call.
    for (int i = 0; i < int(custom.size()); ++i) custom[i] = QColorDialog::customColor(i);
    if (!c.isValid()) return false;
    rgb[0] = c.red(), rgb[1] = c.green(), rgb[2] = c.blue();
    return true;
  }

  int popupMenu(Menu& menu, Widget* window, int x, int y) override {
    if (!menu.menu()) return 0;
    // The client point is mapped to the screen through the window's native widget. Without one,
    // the menu opens at the mouse pointer.
    QPoint at = window && window->native() ? window->native()->mapToGlobal(QPoint(x, y)) : QCursor::pos();
    QAction* chosen = menu.menu()->exec(at);
    // Items carry their id in the "orvane_id" property. A dismissed menu, or an action without
    // that property, gives 0.
    return chosen ? chosen->property("orvane_id").toInt() : 0;
  }

  bool chooseCompressor(Widget* owner, const std::vector<avi_compressor_t>& compressors,
                        compressor_choice_t* choice) override {
    QDialog dialog(owner_widget(owner));
    dialog.setWindowTitle("Video Compression");
    auto* form = new QFormLayout(&dialog);
    auto* list = new QComboBox(&dialog);
    int start = 0;
    for (size_t i = 0; i < compressors.size(); ++i) {
      list->addItem(QString::fromUtf8(compressors[i].name.c_str()));
      // When no compressor matches choice->id the first one is shown; when several match, the last
      // one wins.
      if (compressors[i].id == choice->id) start = int(i);
    }
    form->addRow("Compressor:", list);
    auto* quality = new QSlider(Qt::Horizontal, &dialog);
    auto* qualityValue = new QSpinBox(&dialog);
    auto* row = new QWidget(&dialog);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(quality);
    rowLayout->addWidget(qualityValue);
    form->addRow("Quality:", row);
    // The slider and spin box follow each other. Qt emits valueChanged only on a real change, so
    // the pair settles after one round.
    QObject::connect(quality, &QSlider::valueChanged, qualityValue, &QSpinBox::setValue);
    QObject::connect(qualityValue, &QSpinBox::valueChanged, quality, &QSlider::setValue);
    // Each compressor shows its own range; the starting one keeps the
    // quality it was last used with.
    auto showCompressor = [&](int index, int value) {
      const avi_compressor_t& c = compressors[size_t(index)];
      quality->setRange(c.quality_min, c.quality_max);
      qualityValue->setRange(c.quality_min, c.quality_max);
      // A value of -1 takes the compressor's default. Only the starting compressor gets
      // choice->quality.
      quality->setValue(value >= 0 ? value : c.quality_default);
      row->setEnabled(c.has_quality);
    };
    list->setCurrentIndex(start);
    showCompressor(start, choice->quality);
    // The lambda captures locals by reference; they stay valid because the dialog, which owns the
    // connection, is destroyed first.
    QObject::connect(list, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
      if (index >= 0) showCompressor(index, -1);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    dialog.setMinimumWidth(title_bar_width(dialog.windowTitle()));
    // On cancel, *choice is left as it was.
    if (dialog.exec() != QDialog::Accepted || list->currentIndex() < 0) return false;
    const avi_compressor_t& c = compressors[size_t(list->currentIndex())];
    choice->id = c.id;
    // A compressor without quality reports -1, whatever the disabled slider holds.
    choice->quality = c.has_quality ? quality->value() : -1;
    return true;
  }

  bool chooseClipExport(Widget* owner, const std::vector<std::string>& animations, int frames,
                        clip_export_choice_t* choice) override {
    return qt_choose_clip_export(owner_widget(owner), animations, frames, choice);
  }

  std::unique_ptr<ProgressBox> openProgress(Widget* owner, const std::string& text, int total) override {
    return qt_open_progress(owner_widget(owner), text, total);
  }

private:
  // path may be null, in which case only the answer is returned.
  static bool result(const QString& chosen, std::string* path) {
    if (chosen.isEmpty()) return false;
    if (path) *path = chosen.toStdString();
    return true;
  }
};

QtDialogs g_qt_dialogs;
// g_dialogs always points at something, because ui_set_dialogs maps null back to g_qt_dialogs.
Dialogs* g_dialogs = &g_qt_dialogs;

// Holds the idle events back while a person is being asked.
struct ModalScope {
  // The constructor and destructor pair up, so app_leave_modal runs on every way out of a ui_*
  // call.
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

// Caption "Orvane" with the information icon; overridable by an installed Dialogs.
void Dialogs::notify(Widget* owner, const std::string& text) { messageBox(owner, text, "Orvane", ICON_INFO); }

void ui_notify(Widget* owner, const std::string& text) {
  ModalScope modal;
  g_dialogs->notify(owner, text);
}

bool ui_ask_yes_no(Widget* owner, const std::string& text, const std::string& caption) {
  ModalScope modal;
  return g_dialogs->askYesNo(owner, text, caption);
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

bool ui_choose_compressor(Widget* owner, const std::vector<avi_compressor_t>& compressors,
                          compressor_choice_t* choice) {
  // An empty list answers false without asking anything, so chooseCompressor never receives an
  // empty list.
  if (compressors.empty()) return false;
  ModalScope modal;
  return g_dialogs->chooseCompressor(owner, compressors, choice);
}

bool ui_choose_clip_export(Widget* owner, const std::vector<std::string>& animations, int frames,
                           clip_export_choice_t* choice) {
  ModalScope modal;
  return g_dialogs->chooseClipExport(owner, animations, frames, choice);
}

std::unique_ptr<ProgressBox> ui_open_progress(Widget* owner, const std::string& text, int total) {
  // No ModalScope here: idle events keep arriving while the box is shown.
  return g_dialogs->openProgress(owner, text, total);
}
