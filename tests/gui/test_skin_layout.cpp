// SPDX-License-Identifier: GPL-3.0-or-later
// The "Skin Layout" page: the main model's layout at the skin's size, and a
// triangle picked by a click on the page or on the model highlighted in the
// other, on real mouse events.
#include "commands_support.h"
#include "fixtures/layout_fixture.h"
#include "image/image.h"
#include "orvane/skin_layout_page.h"
#include "platform/picture_box.h"
#include "platform/tab_control.h"

using namespace cmdtest;

namespace {

std::string layout_model() {
  const std::string path = dir() + "/layout.mdx";
  if (!std::filesystem::exists(path)) mdx_fixture_write(path, layout_fixture_model());
  return path;
}

void show_page(MainWindow* w, const std::string& title) {
  for (int i = 0; i < w->tabs->pageCount(); ++i)
    if (w->tabs->pageTitle(i) == title) w->tabs->selectPage(i);
  QCoreApplication::processEvents();
}

image_t shown_picture(MainWindow* w) {
  image_t img;
  w->modelView->redraw();
  if (!w->modelView->readPixels(img)) qWarning("no picture read back");
  return img;
}

// The middle of the view's pixels the highlight paints (yellow over the
// black background), in the view's client pixels; (-1, -1) for none.
QPoint highlight_middle(MainWindow* w) {
  const image_t img = shown_picture(w);
  const int depth = img.bpp / 8;
  long sx = 0, sy = 0, n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * size_t(depth)];
      if (p[0] > 90 && p[1] > 90 && p[2] < 40) sx += x, sy += y, ++n;
    }
  if (n == 0) return {-1, -1};
  // Device pixels to the widget's own.
  const double scale = double(w->modelView->clientWidth()) / double(img.width);
  return {int(double(sx) / double(n) * scale), int(double(sy) / double(n) * scale)};
}

void click_layout(MainWindow* w, int x, int y) {
  QTest::mouseClick(w->skinLayoutPage->picture->pictureWidget(), Qt::LeftButton, {}, QPoint(x, y));
  QCoreApplication::processEvents();
}

}  // namespace

class SkinLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { setUp("skin_layout"); }
  void cleanup() { widget_destroy_all(); }

  void thePageShowsTheLayoutAtTheSkinsSize() {
    MainWindow* w = start();
    SkinLayoutPage* page = w->skinLayoutPage;
    QVERIFY(page);
    show_page(w, "Skin Layout");
    w->modelView->redraw();
    QTRY_COMPARE(page->line->text(), std::string("No Model."));
    QVERIFY(w->loadModel(layout_model().c_str(), 0));
    w->modelView->redraw();
    QTRY_COMPARE(page->picture->pictureWidth(), LAYOUT_FIXTURE_WIDTH);
    QCOMPARE(page->picture->pictureHeight(), LAYOUT_FIXTURE_HEIGHT);
    QCOMPARE(page->line->text(), std::string("32 x 16, 2 triangles. Click one here or on the model to find it in the other."));
    // A skin sets the size: the layout is laid over it at its own.
    const std::string skin = dir() + "/wide.tga";
    tga_fixture_write(skin, tga_fixture_file(2, 64, 8, 24, tga_fixture_picture(64, 8)));
    std::string path = skin;
    QVERIFY(w->modelView->loadTexture(path.data(), skin_texture_slot(0)));
    w->modelView->redraw();
    QTRY_COMPARE(page->picture->pictureWidth(), 64);
    QCOMPARE(page->picture->pictureHeight(), 8);
  }

  void aClickOnTheLayoutHighlightsOnTheModelAndTheReverse() {
    MainWindow* w = start();
    ModelView* v = w->modelView;
    QVERIFY(w->loadModel(layout_model().c_str(), 0));
    QTRY_VERIFY(v->hasContext());
    w->command(ID_PAUSE);
    v->setFrameState(0, 1, 0, 0, 0);
    show_page(w, "Skin Layout");
    SkinLayoutPage* page = w->skinLayoutPage;
    v->redraw();
    QTRY_COMPARE(page->picture->pictureWidth(), LAYOUT_FIXTURE_WIDTH);
    QCOMPARE(highlight_middle(w), QPoint(-1, -1));

    // Inside triangle 1 on the layout: highlighted on the model.
    click_layout(w, 22, 6);
    QCOMPARE(v->highlight(0), std::vector<int>{1});
    QCOMPARE(page->selected(), 1);
    QCOMPARE(page->line->text(), std::string("Triangle 2 of object 2, highlighted on the model."));
    const QPoint second = highlight_middle(w);
    QVERIFY(second.x() >= 0);
    // Triangle 0 lies left of it on screen, as on the skin.
    click_layout(w, 5, 5);
    QCOMPARE(v->highlight(0), std::vector<int>{0});
    const QPoint first = highlight_middle(w);
    QVERIFY(first.x() >= 0 && first.x() < second.x());
    // Beside every triangle: nothing is picked.
    click_layout(w, 15, 5);
    QVERIFY(v->highlight(0).empty());
    QCOMPARE(page->selected(), -1);
    QCOMPARE(highlight_middle(w), QPoint(-1, -1));

    // A click on the model picks the triangle under it for the page.
    QWidget* view = v->native();
    QTest::mouseClick(view, Qt::LeftButton, {}, second);
    QCoreApplication::processEvents();
    QCOMPARE(page->selected(), 1);
    QCOMPARE(v->highlight(0), std::vector<int>{1});
    QCOMPARE(page->line->text(), std::string("Triangle 2 of object 2, highlighted on the model."));
    QTest::mouseClick(view, Qt::LeftButton, {}, first);
    QCoreApplication::processEvents();
    QCOMPARE(page->selected(), 0);
    // A drag turns the camera and picks nothing.
    QTest::mousePress(view, Qt::LeftButton, {}, second);
    QMouseEvent move(QEvent::MouseMove, QPointF(second + QPoint(30, 0)), view->mapToGlobal(QPointF(second + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, second + QPoint(30, 0));
    QCOMPARE(page->selected(), 0);
    // Hidden sub-objects cannot be picked; a new main model starts with none.
    v->setObjectHidden(0, 0, true);
    QCOMPARE(v->pickTriangle(0, first.x(), first.y()), -1);
    QVERIFY(w->loadModel(layout_model().c_str(), 0));
    QVERIFY(v->highlight(0).empty());
    v->redraw();
    QTRY_COMPARE(page->selected(), -1);
  }
};

QTEST_MAIN(SkinLayoutTest)
#include "test_skin_layout.moc"
