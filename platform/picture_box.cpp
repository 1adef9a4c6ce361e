// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_box.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <functional>

namespace {

// Reports a left press in the picture's own pixels.
class ClickLabel : public QLabel {
public:
  std::function<void(int x, int y)> clicked;

protected:
  // Only left presses are handled here, and only once the constructor has set the callback; every
  // other press goes to the stock handler. The position is in label coordinates, which match
  // picture pixels because the label is sized to the picture and aligned to its top-left corner.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !clicked) return QLabel::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    clicked(at.x(), at.y());
  }
};

// Side of a square of the chequer board, in picture pixels.
constexpr int CHEQUER = 8;

}  // namespace

PictureBox::PictureBox(Widget* parent, int x, int y, int w, int h, int id) : Widget(parent) {
  setId(id);
  auto* area = new QScrollArea(parent ? parent->native() : nullptr);
  auto* label = new ClickLabel;
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->clicked = [this](int px, int py) {
    // Clicks beyond the picture's edge are dropped, as are all clicks after an unusable picture
    // sets the size to 0. The last click then stays as it was, which is -1 before any click.
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
    clickX_ = px, clickY_ = py;
    sendAction(0, px, py);
  };
  area->setWidget(label);
  // The label keeps the picture's size, so a larger picture makes the area scroll rather than
  // stretch the label.
  area->setWidgetResizable(false);
  setNative(area);
  move(x, y, w, h);
}

QWidget* PictureBox::pictureWidget() const {
  auto* area = static_cast<QScrollArea*>(native());
  return area ? area->widget() : nullptr;
}

void PictureBox::setPicture(const image_t& picture) {
  auto* label = static_cast<QLabel*>(pictureWidget());
  if (!label) return;
  const int depth = picture.bpp / 8;
  // The size check divides instead of multiplying, so it cannot overflow. For example, a 10x4 RGB
  // picture needs 120 bytes: 120/3/10 = 4, which is at least 4.
  const bool usable = (depth == 3 || depth == 4) && picture.width > 0 && picture.height > 0 &&
                      picture.pixels.size() / size_t(depth) / size_t(picture.width) >= size_t(picture.height);
  if (!usable) {
    width_ = height_ = 0;
    label->clear();
    label->resize(0, 0);
    return;
  }
  width_ = picture.width;
  height_ = picture.height;
  // Rows are read as width*depth bytes with no padding. The image wraps the picture's pixels and
  // is used only until it is drawn below.
  const QImage image(picture.pixels.data(), width_, height_, width_ * depth,
                     depth == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  QPixmap shown(width_, height_);
  QPainter painter(&shown);
  // The chequer square at (x, y) is grey when (x+y)/8 is odd. For example, (8, 0) gives 1, grey,
  // and (8, 8) gives 2, white.
  for (int y = 0; y < height_; y += CHEQUER)
    for (int x = 0; x < width_; x += CHEQUER)
      painter.fillRect(x, y, CHEQUER, CHEQUER, ((x + y) / CHEQUER) % 2 ? QColor(200, 200, 200) : QColor(255, 255, 255));
  painter.drawImage(0, 0, image);
  painter.end();
  label->setPixmap(shown);
  label->resize(width_, height_);
}

void PictureBox::showPixel(int x, int y) {
  auto* area = static_cast<QScrollArea*>(native());
  if (area) area->ensureVisible(x, y, 20, 20);
}
