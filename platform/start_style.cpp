#include "platform/start_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The stock style reads the arrow's pictures through QImageReader, which
// loads every image-format plugin on the system to ask whether it reads PNG
// (gif, ico, jpeg and libjpeg here: 15-30 ms of every start). The arrow only
// shows when the menus do not fit, so the pictures wait for their first use.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
      : style_(style), which_(which), direction_(direction) {}

  // The wrapping QIcon has already turned logical sizes into device pixels,
  // so the stock icon is asked at a ratio of one, where it adds no scaling.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
    return pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmap(size, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  // The stock arrow is never empty; answering without reading it keeps the
  // button's set-up from reading it.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("orvane-deferred"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  const QIcon& icon() {
    if (!made_) {
      QStyleOption option;
      option.direction = direction_;
      icon_ = style_->standardIcon(which_, &option, nullptr);
      made_ = true;
    }
    return icon_;
  }

  const QStyle* style_;
  QStyle::StandardPixmap which_;
  Qt::LayoutDirection direction_;
  QIcon icon_;
  bool made_ = false;
};

class StartStyle : public QProxyStyle {
 public:
  explicit StartStyle(QStyle* base) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton) return QProxyStyle::standardIcon(which, option, widget);
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    return QIcon(new DeferredIconEngine(baseStyle(), which, direction));
  }
};

}  // namespace

void app_install_start_style() {
  if (!QApplication::instance() || dynamic_cast<StartStyle*>(QApplication::style())) return;
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (!base) return;
  QApplication::setStyle(new StartStyle(base));
}
