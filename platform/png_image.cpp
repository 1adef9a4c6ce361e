// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/png_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "io/file_io.h"

namespace {
// Encoded in memory and saved through the one safe write, so a link or a
// read-only file is treated as every other save treats it.
bool save_png(const QImage& picture, const char* path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // Nothing is written to path when the buffer cannot be opened or the PNG encoding fails.
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return false;
  return file_write_atomic(path, bytes.constData(), static_cast<size_t>(bytes.size()));
}
}  // namespace

bool png_write_icon(const char* path, int size) {
  // Only sizes from 1 to 1024 pixels are accepted.
  if (!path || size <= 0 || size > 1024) return false;
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  // Shapes are given in a 256-unit square. For example, a size of 64 scales by 0.25, so the
  // 224-unit square becomes 56 pixels.
  p.scale(size / 256.0, size / 256.0);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#2d3e5c"));
  p.drawRoundedRect(QRectF(16, 16, 224, 224), 40, 40);
  p.setBrush(QColor("#e8a838"));
  p.drawPolygon(QPolygonF({{128, 36}, {52, 128}, {128, 220}}));
  p.setBrush(QColor("#b0701c"));
  p.drawPolygon(QPolygonF({{128, 36}, {204, 128}, {128, 220}}));

  // The outline and cross are drawn after the fills so they lie on top, with round joins at the
  // diamond's corners.
  QPen edge(Qt::white, 8);
  edge.setJoinStyle(Qt::RoundJoin);
  p.setPen(edge);
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({{128, 36}, {52, 128}, {128, 220}, {204, 128}}));
  p.setPen(QPen(Qt::white, 6));
  p.drawLine(QLineF(52, 128, 204, 128));
  p.drawLine(QLineF(128, 36, 128, 220));
  // Painting must end before the image is encoded.
  p.end();
  return save_png(icon, path);
}
