// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the demo command opens it (the demo model, its skin and the
// demo archive), run once at the default scale and once more with
// QT_SCALE_FACTOR=2 (tests/CMakeLists.txt): every page keeps its controls
// apart, inside the page and large enough for their text, dialog titles
// fit, and the view draws, reads back and reaches the screen at the screen's
// own pixel density, textured from the first picture.
#include <GL/gl.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <filesystem>
#include <map>

#include "commands_support.h"
#include "image/tga.h"
#include "orvane/pak_browser.h"
#include "platform/avi_writer.h"
#include "platform/dialogs.h"
#include "platform/tab_control.h"
#include "screen_shot.h"
#include "scripted_dialogs.h"

using namespace cmdtest;

namespace {

std::string demo_file(const char* name) { return std::string(ORVANE_DEMO_DIR) + "/" + name; }

// What tools/demo.sh opens.
MainWindow* open_demo() {
  auto* w = new MainWindow({demo_file("demo.mdx"), demo_file("demo.tga"), demo_file("demo.pak")});
  if (!QTest::qWaitForWindowExposed(w->frame())) qWarning("main window not exposed");
  QCoreApplication::processEvents();
  return w;
}

// The scale this run was started at.
qreal asked_scale() {
  const QByteArray s = qgetenv("QT_SCALE_FACTOR");
  return s.isEmpty() ? 1.0 : s.toDouble();
}

QString describe(QWidget* c) {
  QString text;
  if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
  else if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
  else if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text();
  else if (auto* box = qobject_cast<QComboBox*>(c)) text = box->currentText();
  QRect r = c->geometry();
  return QString("%1 \"%2\" at %3,%4 %5x%6")
      .arg(c->metaObject()->className(), text.left(20))
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

// Empty when the control's text has room in it, else what does not fit.
QString text_room(QWidget* c) {
  const QFontMetrics fm = c->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(c)) {
    // Wrapped as the label wraps it; a word longer than the line sticks out.
    QRect need = fm.boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap | Qt::AlignLeft,
                                 label->text().trimmed());
    if (need.width() > label->width() || need.height() > label->height())
      return QString("text needs %1x%2").arg(need.width()).arg(need.height());
  } else if (auto* box = qobject_cast<QCheckBox*>(c)) {
    QSize need = box->sizeHint();
    if (need.width() > box->width() || need.height() > box->height())
      return QString("box needs %1x%2").arg(need.width()).arg(need.height());
  } else if (auto* button = qobject_cast<QPushButton*>(c)) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    int need = fm.horizontalAdvance(button->text());
    if (need > room.width() || fm.height() > room.height())
      return QString("text needs %1x%2 in %3x%4").arg(need).arg(fm.height()).arg(room.width()).arg(room.height());
  } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
    if (edit->minimumSizeHint().height() > edit->height())
      return QString("edit needs height %1").arg(edit->minimumSizeHint().height());
  } else if (auto* list = qobject_cast<QComboBox*>(c)) {
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i)
      if (fm.horizontalAdvance(list->itemText(i)) > room.width() || fm.height() > room.height())
        return QString("entry \"%1\" needs %2x%3 in %4x%5")
            .arg(list->itemText(i))
            .arg(fm.horizontalAdvance(list->itemText(i)))
            .arg(fm.height())
            .arg(room.width())
            .arg(room.height());
  }
  return QString();
}

// What is wrong on `page`: a control shown on it that leaves it, has no
// room for its text or overlaps another.
QStringList page_problems(QWidget* page) {
  QStringList out;
  std::vector<QWidget*> controls;
  for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!c->isHidden() && !c->isWindow()) controls.push_back(c);
  if (controls.empty()) out << "no controls";
  const QRect inside = page->contentsRect();
  for (QWidget* c : controls) {
    if (!inside.contains(c->geometry()))
      out << describe(c) + QString(" leaves the page of %1x%2").arg(inside.width()).arg(inside.height());
    const QString room = text_room(c);
    if (!room.isEmpty()) out << describe(c) + ": " + room;
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t k = i + 1; k < controls.size(); ++k)
      if (controls[i]->geometry().intersects(controls[k]->geometry()))
        out << describe(controls[i]) + " overlaps " + describe(controls[k]);
  return out;
}

// Every page of a tab control, each shown in turn so the tabs lay it out.
QStringList tab_problems(QTabWidget* tabs, const QString& where) {
  QStringList out;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    for (const QString& p : page_problems(tabs->widget(i))) out << where + " \"" + tabs->tabText(i) + "\": " + p;
  }
  return out;
}

using rgb = std::array<int, 3>;

rgb pixel(const image_t& img, int x, int y) {
  const uint8_t* p = img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 3;
  return {p[0], p[1], p[2]};
}

bool near(const rgb& a, const rgb& b, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

// The main skin as uploaded (brightened by the slider's scale): the colours
// that each cover at least 2% of it.
std::vector<rgb> skin_colours(ModelView* view) {
  std::vector<rgb> out;
  const unsigned texture = view->textures[skin_texture_slot(0) - 1];
  if (!texture || !view->makeCurrent()) return out;
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> texels(size_t(w) * size_t(h) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  std::map<rgb, int> count;
  for (size_t i = 0; i + 2 < texels.size(); i += 3) ++count[{texels[i], texels[i + 1], texels[i + 2]}];
  for (const auto& [colour, n] : count)
    if (n * 50 >= w * h) out.push_back(colour);
  return out;
}

struct figure_t {
  QRect box;           // where anything but the black background is
  int pixels = 0;      // how many such pixels
  int skinPixels = 0;  // of which in a colour of the skin
  int skinColours = 0; // skin colours seen in at least `enough` pixels
};

figure_t find_figure(const image_t& img, const std::vector<rgb>& skin, int enough) {
  figure_t f;
  std::vector<int> seen(skin.size(), 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const rgb c = pixel(img, x, y);
      if (c[0] + c[1] + c[2] <= 24) continue;
      ++f.pixels;
      f.box |= QRect(x, y, 1, 1);
      for (size_t i = 0; i < skin.size(); ++i)
        if (near(c, skin[i], 6)) {
          ++f.skinPixels;
          ++seen[i];
          break;
        }
    }
  for (int n : seen)
    if (n >= enough) ++f.skinColours;
  return f;
}

image_t image_of(const QImage& shot) {
  const QImage rgb888 = shot.convertToFormat(QImage::Format_RGB888);
  image_t img;
  img.width = rgb888.width();
  img.height = rgb888.height();
  img.bpp = 24;
  img.pixels.resize(size_t(img.width) * size_t(img.height) * 3);
  for (int y = 0; y < img.height; ++y)
    std::memcpy(img.pixels.data() + size_t(y) * size_t(img.width) * 3, rgb888.constScanLine(y), size_t(img.width) * 3);
  return img;
}

}  // namespace

class ScaledWindowTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    setUp(asked_scale() == 1.0 ? "scaled_window" : "scaled_window_2");
    if (!std::filesystem::exists(demo_file("demo.mdx"))) QSKIP("no demo content");
  }
  void cleanup() { widget_destroy_all(); }

  // The text grows with everything else: the five lines of "Model Info"
  // (some 8 pixels of ink a line at scale 1) take twice the screen's rows at
  // scale 2.
  void runsAtTheAskedScaleWithTextToMatch() {
    MainWindow* w = open_demo();
    const qreal scale = asked_scale();
    QCOMPARE(w->frame()->devicePixelRatioF(), scale);
    QCOMPARE(w->modelView->native()->devicePixelRatioF(), scale);
    w->tabs->selectPage(2);
    QCoreApplication::processEvents();
    const QImage text = w->infoLabel->native()->grab().toImage();
    QCOMPARE(text.height(), qRound(w->infoLabel->height() * scale));
    int inkRows = 0;
    for (int y = 0; y < text.height(); ++y)
      for (int x = 0; x < text.width(); ++x)
        if (qGray(text.pixel(x, y)) < 100) {
          ++inkRows;
          break;
        }
    QVERIFY2(inkRows >= int(30 * scale), qPrintable(QString("%1 rows of ink").arg(inkRows)));
  }

  // The window's own parts, each page of the tabs (the "Character" page
  // too) and the PAK panel's page.
  void noControlOverlapsAnotherOrLeavesItsPage() {
    ScriptedDialogs ui;
    MainWindow* w = open_demo();
    QVERIFY(w->loadCharacter(demo_file("players/demo/body.mdx"), ""));
    QCoreApplication::processEvents();
    QVERIFY(ui.boxes.empty());
    QStringList problems;
    for (const QString& p : page_problems(w->native())) problems << "window: " + p;
    auto* tabs = static_cast<QTabWidget*>(w->tabs->native());
    QVERIFY(tabs->count() >= 4);
    problems << tab_problems(tabs, "page");
    problems << tab_problems(static_cast<QTabWidget*>(w->pakBrowser->tabs->native()), "panel");
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
  }

  // The one dialog of the program's own making: its title bar has room for
  // the title beside the window buttons.
  void compressorDialogShowsItsWholeTitle() {
    MainWindow* w = open_demo();
    std::vector<avi_compressor_t> compressors(1);
    compressors[0].id = "uncompressed";
    compressors[0].name = "Uncompressed";
    compressor_choice_t choice{"uncompressed", -1};
    QString title;
    int width = 0, need = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      title = dialog->windowTitle();
      width = dialog->frameGeometry().width();
      // Title bars mostly set their title in bold.
      QFont bold = QApplication::font("QMdiSubWindowTitleBar");
      bold.setBold(true);
      need = QFontMetrics(bold).horizontalAdvance(title);
      dialog->reject();
    });
    poll.start(20);
    QVERIFY(!ui_choose_compressor(w, compressors, &choice));
    QVERIFY(!title.isEmpty());
    // Room for an icon and three buttons of some 30 pixels beside it.
    QVERIFY2(width >= need + 120, qPrintable(QString("%1 wide for \"%2\" of %3").arg(width).arg(title).arg(need)));
  }

  // The view's first picture: the demo figure in its skin, at the screen's
  // pixels (twice as many each way at scale 2), written whole by
  // "Make Screenshot..." and shown the same on the screen.
  void firstPictureIsTexturedAtTheScreensPixels() {
    MainWindow* w = open_demo();
    const qreal scale = asked_scale();
    QWidget* view = w->modelView->native();
    const std::vector<rgb> skin = skin_colours(w->modelView);
    QVERIFY(skin.size() >= 4);

    const std::string path = dir() + "/first.tga";
    w->saveScreenshot(path.c_str());
    image_ptr shot = tga_read_image(path.c_str());
    QVERIFY(shot);
    QCOMPARE(shot->width, qRound(view->width() * scale));
    QCOMPARE(shot->height, qRound(view->height() * scale));
    QCOMPARE(shot->width, w->modelView->viewWidth());
    // The figure stands about two thirds of the view's height, at every scale.
    const int enough = int(20 * scale * scale);
    const figure_t drawn = find_figure(*shot, skin, enough);
    QVERIFY2(drawn.box.height() > shot->height / 2,
             qPrintable(QString("figure %1 high in %2").arg(drawn.box.height()).arg(shot->height)));
    QVERIFY2(drawn.skinColours >= 4 && drawn.skinPixels * 2 > drawn.pixels,
             qPrintable(QString("%1 skin colours, %2 of %3 pixels").arg(drawn.skinColours).arg(drawn.skinPixels).arg(drawn.pixels)));

    // Held still on a background nothing else on the screen has, the
    // window's picture as the display server shows it (a compositor's
    // screen shot, not the program's read-back) is the one read back, pixel
    // for pixel in size and place: not a smaller one in a corner, not a
    // blank one.
    w->command(ID_PAUSE);
    const QColor background(26, 178, 77);
    w->modelView->setBackgroundColor(background.redF(), background.greenF(), background.blueF());
    image_t still;
    QVERIFY(w->modelView->readPixels(still));
    QString seen;
    auto sameOnScreen = [&] {
      w->modelView->redraw();
      const QImage shot = screen_shot();
      const QRect area = screen_area_of(shot, background);
      seen = QString("the view's background on screen at %1,%2 %3x%4, read back %5x%6")
                 .arg(area.x())
                 .arg(area.y())
                 .arg(area.width())
                 .arg(area.height())
                 .arg(still.width)
                 .arg(still.height);
      if (area.width() != still.width || area.height() != still.height) return false;
      const image_t onScreen = image_of(shot.copy(area));
      int differ = 0;
      for (int y = 0; y < still.height; ++y)
        for (int x = 0; x < still.width; ++x)
          if (!near(pixel(onScreen, x, y), pixel(still, x, y), 3)) ++differ;
      seen += QString(", %1 pixels differ").arg(differ);
      return differ * 200 < still.width * still.height;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(sameOnScreen(), qPrintable(seen), 10000);
  }
};

QTEST_MAIN(ScaledWindowTest)
#include "test_scaled_window.moc"
