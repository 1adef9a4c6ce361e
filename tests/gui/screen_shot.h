// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen as the display server shows it, taken by the server's own
// tools rather than read back from the program: weston's screenshooter under
// Wayland (weston started with --debug, as tools/under-weston.sh does), the
// root window under X (ImageMagick's import). Null when it cannot be had.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <cstdlib>

inline QImage screen_shot() {
  QProcess p;
  if (QGuiApplication::platformName() == "wayland") {
    // It writes a file of its own naming into its working folder.
    QTemporaryDir dir;
    p.setWorkingDirectory(dir.path());
    p.start("weston-screenshooter", {});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    const QStringList files = QDir(dir.path()).entryList({"*.png"}, QDir::Files);
    return files.isEmpty() ? QImage() : QImage(QDir(dir.path()).filePath(files.first()));
  }
  p.start("import", {"-window", "root", "png:-"});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
  QImage shot;
  shot.loadFromData(p.readAllStandardOutput(), "PNG");
  return shot;
}

// Where on the screen shot the pixels of one colour (within 2 a channel)
// are: the view cleared to a colour nothing else on the screen has.
inline QRect screen_area_of(const QImage& shot, QColor colour) {
  QRect box;
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (std::abs(qRed(row[x]) - colour.red()) <= 2 && std::abs(qGreen(row[x]) - colour.green()) <= 2 &&
          std::abs(qBlue(row[x]) - colour.blue()) <= 2)
        box |= QRect(x, y, 1, 1);
  }
  return box;
}
