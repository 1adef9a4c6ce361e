// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/export_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QSize>
#include <QSpinBox>

namespace {

// Progress box of an export, backed by a Qt progress dialog whose range runs from 0 to the given
// total; the dialog lives as long as the box.
class QtProgressBox : public ProgressBox {
public:
  QtProgressBox(QWidget* owner, const std::string& text, int total)
      : dialog_(QString::fromUtf8(text.c_str()), "Cancel", 0, total, owner) {
    // Window-modal with no minimum duration: the owner's window takes no input while the box is
    // up, and the box shows at once instead of after a delay.
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(0);
    dialog_.setValue(0);
  }
  void setProgress(int done) override {
    dialog_.setValue(done);
    // The Cancel button is pressed between frames.
    QCoreApplication::processEvents();
  }
  // Events are handled before the flag is read, so a click on Cancel since the last frame is
  // already counted.
  bool cancelled() override {
    QCoreApplication::processEvents();
    return dialog_.wasCanceled();
  }

private:
  QProgressDialog dialog_;
};

// Makes a spin box owned by parent, limited to low..high and set to value; Qt clamps a value
// outside the range.
QSpinBox* spin_box(QWidget* parent, int low, int high, int value) {
  auto* box = new QSpinBox(parent);
  box->setRange(low, high);
  box->setValue(value);
  return box;
}

}  // namespace

// Fills the dialog from choice. Only when it is accepted with a format chosen are the settings
// written back and true returned; on Cancel, choice is left as it was.
bool qt_choose_clip_export(QWidget* owner, const std::vector<std::string>& animations, int frames,
                           clip_export_choice_t* choice) {
  QDialog dialog(owner);
  dialog.setWindowTitle("Export Animation");
  auto* form = new QFormLayout(&dialog);

  auto* format = new QComboBox(&dialog);
  const auto& formats = clip_formats();
  for (const auto& f : formats) {
    format->addItem(QString::fromUtf8(f.name));
    // The combo box rows follow formats in order, so a row's index is also the index into formats,
    // which is used again below.
    if (f.format == choice->format) format->setCurrentIndex(format->count() - 1);
  }
  form->addRow("Format:", format);

  auto* sizeRow = new QWidget(&dialog);
  auto* sizeLayout = new QHBoxLayout(sizeRow);
  sizeLayout->setContentsMargins(0, 0, 0, 0);
  auto* width = spin_box(sizeRow, 1, 8192, choice->width);
  auto* height = spin_box(sizeRow, 1, 8192, choice->height);
  // Even sides: H.264 and VP9 round odd ones up.
  width->setSingleStep(2);
  height->setSingleStep(2);
  sizeLayout->addWidget(width);
  sizeLayout->addWidget(height);
  if (!choice->sizes.empty()) {
    auto* common = new QComboBox(sizeRow);
    common->addItem("Common sizes");
    for (const auto& [w, h] : choice->sizes) common->addItem(QString("%1 x %2").arg(w).arg(h), QSize(w, h));
    // Row 0, the heading, has no size stored: its data becomes an invalid QSize, which is empty,
    // so picking it changes nothing. Picking "1920 x 1080" sets the spin boxes to 1920 and 1080.
    QObject::connect(common, &QComboBox::activated, &dialog, [=](int index) {
      const QSize size = common->itemData(index).toSize();
      if (size.isEmpty()) return;
      width->setValue(size.width());
      height->setValue(size.height());
    });
    sizeLayout->addWidget(common);
  }
  form->addRow("Size:", sizeRow);

  auto* animation = new QComboBox(&dialog);
  animation->addItem("Frames from ... to ...");
  for (const auto& name : animations) animation->addItem(QString::fromUtf8(name.c_str()));
  // Row 0 stands for a frame range and row n + 1 for animations[n], so animation -1 picks the
  // range.
  animation->setCurrentIndex(choice->animation + 1);
  form->addRow("Animation:", animation);
  auto* rangeRow = new QWidget(&dialog);
  auto* rangeLayout = new QHBoxLayout(rangeRow);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  // With no frames, the range becomes 0..0 instead of 0..-1.
  auto* first = spin_box(rangeRow, 0, std::max(frames - 1, 0), choice->first);
  auto* last = spin_box(rangeRow, 0, std::max(frames - 1, 0), choice->last);
  rangeLayout->addWidget(first);
  rangeLayout->addWidget(last);
  form->addRow("Frames:", rangeRow);
  auto showRange = [&] { rangeRow->setEnabled(animation->currentIndex() == 0); };
  showRange();
  QObject::connect(animation, &QComboBox::currentIndexChanged, &dialog, showRange);

  auto* fps = spin_box(&dialog, 1, 100, choice->fps);
  form->addRow("Frames per second:", fps);

  auto* turntable = new QCheckBox("Turn once round the model", &dialog);
  turntable->setChecked(choice->turntable);
  auto* seconds = new QDoubleSpinBox(&dialog);
  seconds->setRange(0, 3600);
  // At 0, the minimum, the box shows this text instead of a number.
  seconds->setSpecialValueText("over the frames");
  seconds->setSuffix(" s");
  seconds->setValue(choice->turntableSeconds);
  form->addRow("Turntable:", turntable);
  form->addRow("Turntable length:", seconds);

  auto* transparent = new QCheckBox("Transparent background", &dialog);
  transparent->setChecked(choice->transparent);
  form->addRow("", transparent);
  // Only the animated pictures keep alpha.
  auto showAlpha = [&] {
    const int i = format->currentIndex();
    // Enabled only for a format whose entry has alpha; with no format chosen, the index is -1 and
    // the box is disabled.
    transparent->setEnabled(i >= 0 && formats[size_t(i)].alpha);
  };
  showAlpha();
  QObject::connect(format, &QComboBox::currentIndexChanged, &dialog, showAlpha);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // An empty format list leaves the index at -1, which counts as no choice.
  if (dialog.exec() != QDialog::Accepted || format->currentIndex() < 0) return false;

  const clip_format_t& f = formats[size_t(format->currentIndex())];
  choice->format = f.format;
  choice->width = width->value();
  choice->height = height->value();
  choice->animation = animation->currentIndex() - 1;
  // The range is stored in order whichever box holds the larger: first 10 and last 3 are kept as 3
  // and 10.
  choice->first = std::min(first->value(), last->value());
  choice->last = std::max(first->value(), last->value());
  choice->fps = fps->value();
  choice->turntable = turntable->isChecked();
  choice->turntableSeconds = float(seconds->value());
  // A tick left over from a format with alpha is dropped when the chosen format has none.
  choice->transparent = f.alpha && transparent->isChecked();
  return true;
}

std::unique_ptr<ProgressBox> qt_open_progress(QWidget* owner, const std::string& text, int total) {
  // What the dialogs before it covered is painted again first: the work
  // that follows keeps the loop from doing it until it ends.
  if (owner) owner->window()->repaint();
  return std::make_unique<QtProgressBox>(owner, text, total);
}
