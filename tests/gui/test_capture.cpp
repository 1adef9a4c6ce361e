// SPDX-License-Identifier: GPL-3.0-or-later
// "Make Screenshot...", "Make AVI File..." and "Export Animation..." in the
// main window, answered through the scripted dialogs; the videos are read
// back with ffprobe and ImageMagick.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fixtures/mdx_writer.h"
#include "image/tga.h"
#include "orvane/main_window.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "scripted_dialogs.h"
#include "testing.h"
#include "view/model_view.h"
#include "window_support.h"

namespace fs = std::filesystem;

namespace {
std::string g_dir;

// Frames "pose1", "walk1".."walk4", "jump1".."jump7": a 1-frame animation,
// a 4-frame one and a 7-frame one, 12 frames in all.
std::string model_file() {
  const std::string path = g_dir + "/anim.mdx";
  if (fs::exists(path)) return path;
  std::vector<std::string> names = {"pose1"};
  for (int i = 1; i <= 4; ++i) names.push_back("walk" + std::to_string(i));
  for (int i = 1; i <= 7; ++i) names.push_back("jump" + std::to_string(i));
  write_moving_quad(path, names);
  return path;
}

MainWindow* start() { return open_main_window(); }

// Chooses a menu item the way a person does: through its QAction.
void choose(MainWindow* w, int id) {
  for (QAction* menu : w->menuBar->bar()->actions())
    for (QAction* a : menu->menu()->actions())
      if (a->property("orvane_id").toInt() == id) return a->trigger();
  QFAIL("no such menu item");
}

// The first frame of a clip as FFmpeg decodes it: 8-bit RGBA (or RGB), rows
// top first.
std::vector<uint8_t> first_frame(const std::string& clip, bool alpha) {
  const test_run_t r = test_run({{"ffmpeg", "-v", "error", "-i", clip, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                                  alpha ? "rgba" : "rgb24", "-"}});
  if (r.status != 0) return {};
  return std::vector<uint8_t>(r.out.begin(), r.out.end());
}

// "WxH" of the clip's first video stream, as ffprobe reads it.
std::string probed_size(const std::string& clip) {
  const test_run_t r = test_run({{"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                  "stream=width,height", "-of", "csv=s=x:p=0", clip}});
  if (r.status != 0) return "";
  std::string text = r.out;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The window's own picture, drawn and read as a screenshot reads it.
image_t view_picture(MainWindow* w) {
  image_t shown;
  w->modelView->redraw();
  if (!w->modelView->readPixels(shown)) qWarning("the view's picture could not be read");
  return shown;
}

bool shots_left() {
  for (const auto& e : fs::recursive_directory_iterator(g_dir + "/tmp"))
    if (e.path().filename().string().rfind("shot", 0) == 0) return true;
  return false;
}
}  // namespace

class CaptureTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    g_dir = test_temp_dir("capture");
    fs::create_directory(g_dir + "/tmp");
    // The frames' scratch folder goes under the test's folder.
    qputenv("TMPDIR", (g_dir + "/tmp").c_str());
    qunsetenv("XDG_RUNTIME_DIR");
  }
  void cleanup() { widget_destroy_all(); }

  void screenshotNamesAndFailure() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    for (QAction* menu : w->menuBar->bar()->actions())
      for (QAction* a : menu->menu()->actions())
        if (a->property("orvane_id").toInt() == ID_SCREENSHOT) QCOMPARE(a->shortcut(), QKeySequence("F12"));
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    ui.answerFile(g_dir + "/view");
    ui.answerFile(g_dir + "/VIEW.TGA");
    ui.answerFile(g_dir + "/no/such/folder/view.tga");
    ui.answerFile(g_dir + "/view.png");
    ui.answerFile(g_dir + "/upper.PNG");
    for (int i = 0; i < 5; ++i) choose(w, ID_SCREENSHOT);
    QCOMPARE(ui.files.size(), size_t(5));
    // Both kinds are offered; the name's extension chooses, TGA without one.
    QCOMPARE(ui.files[0].pattern, std::string("*.tga *.png"));
    for (const char* png : {"/view.png", "/upper.PNG"}) {
      const std::vector<uint8_t> bytes = test_read_file(g_dir + png);
      QVERIFY2(bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G', png);
      QVERIFY(!fs::exists(g_dir + png + ".tga"));
    }
    const test_run_t size = test_run({{"identify", "-format", "%m %w %h", g_dir + "/view.png"}});
    QCOMPARE(size.out, "PNG " + std::to_string(w->modelView->viewWidth()) + " " +
                           std::to_string(w->modelView->viewHeight()));
    QCOMPARE(ui.files[0].owner, static_cast<Widget*>(w));
    std::unique_ptr<image_t> shot(tga_read_image((g_dir + "/view.tga").c_str()));
    QVERIFY(shot);
    QCOMPARE(shot->width, w->modelView->viewWidth());
    QCOMPARE(shot->height, w->modelView->viewHeight());
    QVERIFY(fs::exists(g_dir + "/VIEW.TGA.tga"));
    QCOMPARE(ui.boxes.size(), size_t(1));
    // The path and the system's reason on the second line.
    const std::string& text = ui.boxes[0].text;
    QVERIFY2(text.rfind("Error writing screenshot.\n", 0) == 0, text.c_str());
    QVERIFY2(text.find("no/such/folder") != std::string::npos && text.find("No such file or directory") != std::string::npos,
             text.c_str());
    QCOMPARE(ui.boxes[0].caption, std::string("ERROR"));
    QCOMPARE(ui.boxes[0].icon, ICON_ERROR);
  }

  // Each command that writes a file says so on the status line under the
  // view, with the file's size, for a few seconds; no box to dismiss.
  void writesAreToldOnTheStatusLine() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    QVERIFY(!w->statusLine->isVisible());
    const auto told = [&](const std::string& path) {
      QVERIFY2(w->statusLine->isVisible(), path.c_str());
      const std::string text = w->statusLine->text();
      const std::string start = "Wrote " + path + " (";
      QVERIFY2(text.rfind(start, 0) == 0 && text.back() == ')', text.c_str());
      // The size as written: bytes, or KB with one decimal.
      const double bytes = double(fs::file_size(path));
      const std::string size = text.substr(start.size(), text.size() - start.size() - 1);
      const double shown = std::atof(size.c_str()) * (size.find(" KB") != std::string::npos ? 1024 : 1);
      QVERIFY2(std::abs(shown - bytes) <= 52, text.c_str());
      // Under the view, across it.
      QCOMPARE(w->statusLine->y(), w->modelView->height());
      QVERIFY(w->statusLine->width() > w->modelView->width() / 2);
    };
    ui.answerFile(g_dir + "/told");
    choose(w, ID_SCREENSHOT);
    told(g_dir + "/told.tga");
    ui.answerFile(g_dir + "/told.md2");
    choose(w, ID_SAVE_MD2);
    told(g_dir + "/told.md2");
    w->animationChoice->select(1);
    ui.answerFile(g_dir + "/told.avi");
    ui.answerCompressor("uncompressed");
    choose(w, ID_MAKE_AVI);
    told(g_dir + "/told.avi");
    clip_export_choice_t choice;
    choice.width = 32;
    choice.height = 24;
    choice.first = 0;
    choice.last = 2;
    ui.answerClipExport(choice);
    ui.answerFile(g_dir + "/told.gif");
    choose(w, ID_EXPORT_ANIMATION);
    told(g_dir + "/told.gif");
    QVERIFY(ui.boxes.empty());
    QVERIFY(ui.notes.empty());
    QCOMPARE(ui.unanswered, 0);
    // Gone after its few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!w->statusLine->isVisible(), STATUS_SECONDS * 1000 + 3000);
  }

  void recordsTheChosenAnimationUnderTheChosenName() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    QCOMPARE(w->animationChoice->entry(1), std::string("pose"));
    const struct {
      int animation;  // entry of the list
      const char *answer, *file;
      int frames;
    } cases[] = {
        {0, "/clip", "/clip.avi", 12},              // "<All Animations>"
        {1, "/CLIP.AVI", "/CLIP.AVI.avi", 1},       // one frame: first equal to last
        {2, "/x.avi.old", "/x.avi.old", 4},
    };
    for (const auto& c : cases) {
      w->animationChoice->select(c.animation);
      ui.answerFile(g_dir + c.answer);
      ui.answerCompressor(c.animation == 2 ? "mjpeg" : "uncompressed", 70);
      choose(w, ID_MAKE_AVI);
      QCOMPARE(test_video_frames(g_dir + c.file), c.frames);
    }
    QVERIFY(ui.boxes.empty());
    QCOMPARE(ui.unanswered, 0);
    QCOMPARE(ui.files[0].pattern, std::string("*.avi"));
    // Every compressor is offered; the last pick is where the next dialog starts.
    QCOMPARE(ui.compressors[0].offered[0], std::string("uncompressed"));
    QCOMPARE(ui.compressors[0].offered.size(), avi_compressors().size());
    QCOMPARE(ui.compressors[1].start.id, std::string("uncompressed"));
    QCOMPARE(ui.compressors[2].start.id, std::string("uncompressed"));
    ui.answerFile(g_dir + "/again.avi");
    ui.cancelCompressor();
    choose(w, ID_MAKE_AVI);
    QCOMPARE(ui.compressors[3].start.id, std::string("mjpeg"));
    QCOMPARE(ui.compressors[3].start.quality, 70);
    QVERIFY(!shots_left());
  }

  void afterARecordingTheViewHoldsItsFrame() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    w->modelView->setFrameRange(3, 3);
    ui.answerFile(g_dir + "/late.avi");
    ui.answerCompressor("uncompressed");
    QVERIFY(w->recordAvi(10, 20));
    QCOMPARE(test_video_frames(g_dir + "/late.avi"), 11);
    QCOMPARE(w->modelView->currentFrame, 3);
    QCOMPARE(w->modelView->startFrame, 3);
    QCOMPARE(w->modelView->endFrame, 3);
    QCOMPARE(w->frameEdit->text(), std::string("3"));
    QCOMPARE(w->progressBar->position(), 0);
    QCOMPARE(w->progressBar->maximum(), 10);

    // The first frame, decoded by FFmpeg, is the view's own picture of frame
    // 10: same size, upright, same colours.
    w->modelView->setFrameRange(10, 10);
    image_t shown;
    w->modelView->redraw();
    QVERIFY(w->modelView->readPixels(shown));
    QVERIFY(first_frame(g_dir + "/late.avi", false) == shown.pixels);
  }

  // The dialog starts from the view and the page; the clip is written at the
  // size, rate and turn chosen, and the view is given back as it was. A
  // cancelled export leaves nothing, not even a temporary.
  void exportAnimationWritesTheClipOrNothingOnCancel() {
    ScriptedDialogs ui;
    fs::remove(preferencesFilePath());  // no choice remembered from before
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    w->animationChoice->select(2);  // "walk", frames 1..4
    const int viewW = w->modelView->viewWidth(), viewH = w->modelView->viewHeight();
    const float yaw = w->modelView->rotationY;
    clip_export_choice_t choice;
    choice.format = ClipFormat::GIF;
    choice.width = viewW;
    choice.height = viewH;
    choice.animation = 1;
    choice.fps = 20;
    choice.turntable = true;
    choice.turntableSeconds = 0.5f;
    ui.answerClipExport(choice);
    ui.answerFile(g_dir + "/turn");
    choose(w, ID_EXPORT_ANIMATION);
    QVERIFY2(ui.boxes.empty(), ui.boxes.empty() ? "" : ui.boxes[0].text.c_str());
    QCOMPARE(ui.unanswered, 0);
    QCOMPARE(ui.clipExports.size(), size_t(1));
    QCOMPARE(ui.clipExports[0].animations, (std::vector<std::string>{"pose", "walk", "jump"}));
    QCOMPARE(ui.clipExports[0].frames, 12);
    QCOMPARE(ui.clipExports[0].start.animation, 1);
    QCOMPARE(ui.clipExports[0].start.width, viewW);
    QCOMPARE(ui.files[0].pattern, std::string("*.gif"));
    QCOMPARE(ui.progresses.size(), size_t(1));
    QCOMPARE(ui.progresses[0].total, 10);
    QCOMPARE(ui.progresses[0].steps.size(), size_t(10));
    QCOMPARE(test_video_frames(g_dir + "/turn.gif"), 10);
    // ImageMagick reads every frame at the chosen size.
    const test_run_t identify = test_run({{"identify", "-format", "%W %H\\n", g_dir + "/turn.gif"}});
    QCOMPARE(identify.status, 0);
    const std::string& lines = identify.out;
    std::string expected;
    for (int k = 0; k < 10; ++k) expected += std::to_string(viewW) + " " + std::to_string(viewH) + "\n";
    QCOMPARE(lines, expected);
    QCOMPARE(w->modelView->viewWidth(), viewW);
    QCOMPARE(w->modelView->viewHeight(), viewH);
    QCOMPARE(w->modelView->rotationY, yaw);
    ui.clearRecords();

    choice.turntable = false;
    choice.animation = -1;
    choice.first = 0;
    choice.last = 11;
    ui.answerClipExport(choice);
    ui.answerFile(g_dir + "/stopped.gif");
    ui.cancelProgressAt(3);
    ui.cancelClipExport();
    choose(w, ID_EXPORT_ANIMATION);
    choose(w, ID_EXPORT_ANIMATION);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(ui.progresses.size(), size_t(1));
    QCOMPARE(ui.progresses[0].total, 12);
    QCOMPARE(ui.progresses[0].steps, (std::vector<int>{0, 1, 2, 3}));
    QCOMPARE(ui.files.size(), size_t(1));
    for (const auto& e : fs::directory_iterator(g_dir))
      QVERIFY2(e.path().filename().string().find("stopped") == std::string::npos, e.path().c_str());
  }

  // The dialog starts from what was chosen last, in this run and the next
  // (the preferences file), and offers even sizes: the view's, 640 x 480
  // and 1280 x 720.
  void exportDialogRemembersItsChoicesAndOffersCommonSizes() {
    ScriptedDialogs ui;
    fs::remove(preferencesFilePath());
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    const int viewW = w->modelView->viewWidth(), viewH = w->modelView->viewHeight();
    const int evenW = viewW - viewW % 2, evenH = viewH - viewH % 2;
    clip_export_choice_t chosen;
    chosen.format = ClipFormat::APNG;
    chosen.width = 40;
    chosen.height = 30;
    chosen.animation = -1;
    chosen.first = 2;
    chosen.last = 5;
    chosen.fps = 15;
    chosen.turntable = true;
    chosen.turntableSeconds = 0.25f;
    chosen.transparent = true;
    ui.answerClipExport(chosen);
    ui.answerFile(g_dir + "/kept.png");
    choose(w, ID_EXPORT_ANIMATION);
    QVERIFY(ui.boxes.empty());
    const clip_export_choice_t& first = ui.clipExports[0].start;
    QCOMPARE(first.sizes, (std::vector<std::pair<int, int>>{{evenW, evenH}, {640, 480}, {1280, 720}}));
    QCOMPARE(first.width, evenW);
    QCOMPARE(first.height, evenH);
    QCOMPARE(first.fps, 10);
    QVERIFY(!first.turntable && !first.transparent);
    const auto same = [&](const clip_export_choice_t& c) {
      QCOMPARE(int(c.format), int(chosen.format));
      QCOMPARE(c.width, chosen.width);
      QCOMPARE(c.height, chosen.height);
      QCOMPARE(c.animation, -1);
      QCOMPARE(c.first, chosen.first);
      QCOMPARE(c.last, chosen.last);
      QCOMPARE(c.fps, chosen.fps);
      QCOMPARE(c.turntable, true);
      QCOMPARE(c.turntableSeconds, 0.25f);
      QCOMPARE(c.transparent, true);
    };
    ui.cancelClipExport();
    choose(w, ID_EXPORT_ANIMATION);
    same(ui.clipExports[1].start);
    // A named animation is kept by its name.
    chosen.animation = 2;  // "jump"
    ui.answerClipExport(chosen);
    ui.cancelFile();
    choose(w, ID_EXPORT_ANIMATION);
    widget_destroy_all();

    w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    ui.cancelClipExport();
    choose(w, ID_EXPORT_ANIMATION);
    QCOMPARE(ui.clipExports[3].start.animation, 2);
    chosen.animation = -1;
    ui.answerClipExport(chosen);
    ui.cancelFile();
    choose(w, ID_EXPORT_ANIMATION);
    widget_destroy_all();
    w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    ui.cancelClipExport();
    choose(w, ID_EXPORT_ANIMATION);
    same(ui.clipExports[5].start);
    QCOMPARE(ui.unanswered, 0);
  }

  // The window behind the progress box is painted again before the frames
  // are drawn: the dialogs before it leave their marks otherwise, since the
  // export keeps the loop from painting until it ends.
  void theWindowIsPaintedBeforeTheExportStarts() {
    ScriptedDialogs ui;
    ui.toolkitProgress = true;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    clip_export_choice_t choice;
    choice.width = 32;
    choice.height = 24;
    choice.first = 0;
    choice.last = 1;
    ui.answerClipExport(choice);
    ui.answerFile(g_dir + "/painted.gif");
    struct Paints : QObject {
      QWidget* window = nullptr;
      int paints = 0, beforeBox = -1;
      bool eventFilter(QObject* o, QEvent* e) override {
        auto* widget = qobject_cast<QWidget*>(o);
        if (!widget) return false;
        if (e->type() == QEvent::Paint && widget->window() == window) ++paints;
        if (e->type() == QEvent::Show && qobject_cast<QProgressDialog*>(widget) && beforeBox < 0) beforeBox = paints;
        return false;
      }
    } paints;
    paints.window = w->frame();
    QCoreApplication::processEvents();
    qApp->installEventFilter(&paints);
    choose(w, ID_EXPORT_ANIMATION);
    qApp->removeEventFilter(&paints);
    QVERIFY(fs::exists(g_dir + "/painted.gif"));
    QVERIFY2(paints.beforeBox > 0, std::to_string(paints.beforeBox).c_str());
  }

  // The clip is drawn away from the screen at the size asked, with the
  // transparency asked; the window's own view is the same before and after.
  void exportDrawsAnySizeAndTransparencyOffscreen() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    w->modelView->setFrameRange(0, 0);
    w->modelView->setRenderMode(RENDER_FLAT);  // a solid quad, not its outline
    const int viewW = w->modelView->viewWidth(), viewH = w->modelView->viewHeight();
    const float yaw = w->modelView->rotationY, pitch = w->modelView->rotationX, away = w->modelView->distance;
    const image_t before = view_picture(w);

    const struct {
      ClipFormat format;
      bool transparent;
      const char* file;
      int width, height;
      const char* probed;  // what the file holds
      const char* note;    // part of the notice after the export, or ""
    } cases[] = {
        {ClipFormat::APNG, true, "/clear.png", 97, 61, "97x61", ""},
        {ClipFormat::GIF, true, "/clear.gif", 40, 120, "40x120", ""},
        {ClipFormat::MP4, false, "/odd.mp4", 97, 61, "98x62", "needs even sides"},
        {ClipFormat::WEBM, true, "/solid.webm", 64, 48, "64x48", "keeps no transparency"},
    };
    for (const auto& c : cases) {
      ui.clearRecords();
      clip_export_choice_t choice;
      choice.format = c.format;
      choice.width = c.width;
      choice.height = c.height;
      choice.first = choice.last = 0;
      choice.animation = -1;
      choice.transparent = c.transparent;
      ui.answerClipExport(choice);
      ui.answerFile(g_dir + c.file);
      choose(w, ID_EXPORT_ANIMATION);
      QVERIFY2(ui.boxes.empty(), ui.boxes.empty() ? "" : ui.boxes[0].text.c_str());
      QCOMPARE(probed_size(g_dir + c.file), std::string(c.probed));
      if (*c.note) {
        QCOMPARE(ui.notes.size(), size_t(1));
        QVERIFY2(ui.notes[0].text.find(c.note) != std::string::npos, ui.notes[0].text.c_str());
      } else {
        QVERIFY(ui.notes.empty());
      }
      if (!c.transparent) continue;
      // The background is clear and the quad opaque where it asks for it
      // (at frame 0, the left half of the range it walks, which the loading
      // framed); the video has no alpha to keep.
      const std::vector<uint8_t> px = first_frame(g_dir + c.file, true);
      QCOMPARE(px.size(), size_t(c.width) * size_t(c.height) * 4);
      auto alpha = [&](int x, int y) { return int(px[(size_t(y) * size_t(c.width) + size_t(x)) * 4 + 3]); };
      const bool keeps = c.format != ClipFormat::WEBM;
      for (const auto& [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}})
        QCOMPARE(alpha(x, y), keeps ? 0 : 255);
      QCOMPARE(alpha(c.width / 4, c.height / 2), 255);
    }

    // The window's view: its size, flags, camera and picture as they were.
    QCOMPARE(w->modelView->viewWidth(), viewW);
    QCOMPARE(w->modelView->viewHeight(), viewH);
    QVERIFY(!w->modelView->hasOffscreenTarget());
    QVERIFY(!w->modelView->hasFlag(VIEW_TRANSPARENT));
    QCOMPARE(w->modelView->rotationY, yaw);
    QCOMPARE(w->modelView->rotationX, pitch);
    QCOMPARE(w->modelView->distance, away);
    QCOMPARE(w->modelView->currentFrame, 0);
    const image_t after = view_picture(w);
    QCOMPARE(after.width, viewW);
    QVERIFY(after.pixels == before.pixels);
  }

  // Clips are anti-aliased: at the view's own size, the exported frame and
  // the view's plain picture agree inside the quad and over the background
  // and differ only along its edges.
  void exportedFramesAreSmoothedAtTheEdges() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    w->modelView->setFrameRange(0, 0);
    w->modelView->setRenderMode(RENDER_FLAT);
    w->modelView->rotationY += 30;  // slanted edges, off the pixel grid
    const image_t plain = view_picture(w);
    clip_export_choice_t choice;
    choice.format = ClipFormat::APNG;
    choice.width = plain.width;
    choice.height = plain.height;
    choice.first = choice.last = 0;
    choice.animation = -1;
    ui.answerClipExport(choice);
    ui.answerFile(g_dir + "/smooth.png");
    choose(w, ID_EXPORT_ANIMATION);
    QVERIFY(ui.boxes.empty());
    const std::vector<uint8_t> px = first_frame(g_dir + "/smooth.png", false);
    QCOMPARE(px.size(), plain.pixels.size());
    // Every pixel smoothed has a neighbour of another colour in the plain
    // picture: an edge.
    const int width = plain.width, height = plain.height;
    auto at = [&](const uint8_t* p, int x, int y) { return p + (size_t(y) * size_t(width) + size_t(x)) * 3; };
    auto edge = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
          if (std::memcmp(at(plain.pixels.data(), x, y), at(plain.pixels.data(), nx, ny), 3) != 0) return true;
        }
      return false;
    };
    int smoothed = 0, inside = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (std::memcmp(at(px.data(), x, y), at(plain.pixels.data(), x, y), 3) == 0) continue;
        ++smoothed;
        inside += !edge(x, y);
      }
    QVERIFY2(smoothed > 0, "no pixel was smoothed");
    QCOMPARE(inside, 0);
    // The quad (at frame 0, left of the middle) is drawn in both.
    QVERIFY(at(px.data(), width / 4, height / 2)[0] > 0);
  }

  // A person's click on the progress box's Cancel button stops the export:
  // no file, no temporary.
  void cancelButtonOfTheProgressBoxLeavesNothing() {
    ScriptedDialogs ui;
    ui.toolkitProgress = true;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    const std::string folder = g_dir + "/clicked";
    fs::create_directory(folder);
    clip_export_choice_t choice;
    choice.format = ClipFormat::GIF;
    choice.width = 64;
    choice.height = 48;
    choice.animation = -1;
    choice.first = 0;
    choice.last = 11;
    choice.turntable = true;
    choice.turntableSeconds = 10;  // 100 frames: time enough for the box to show
    ui.answerClipExport(choice);
    ui.answerFile(folder + "/clip.gif");
    // The box runs the events between frames; the click lands in one of those.
    bool clicked = false;
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QProgressDialog*>(top);
        if (!box || !box->isVisible() || box->value() < 2) continue;
        auto* cancel = box->findChild<QPushButton*>();
        if (!cancel || !cancel->isVisible()) continue;
        QTest::mouseClick(cancel, Qt::LeftButton);
        clicked = true;
        clicker.stop();
      }
    });
    clicker.start();
    choose(w, ID_EXPORT_ANIMATION);
    clicker.stop();
    QVERIFY(clicked);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(ui.progresses.size(), size_t(1));
    QCOMPARE(ui.progresses[0].total, 100);
    QVERIFY2(ui.progresses[0].steps.size() < 100, std::to_string(ui.progresses[0].steps.size()).c_str());
    QVERIFY(fs::is_empty(folder));
    QVERIFY(!w->modelView->hasOffscreenTarget());
  }

  void failuresShowTheMessageAndLeaveNothing() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // Nothing selected (no model): nothing happens.
    choose(w, ID_MAKE_AVI);
    QVERIFY(ui.files.empty() && ui.boxes.empty());

    QVERIFY(w->loadModel(model_file().c_str(), 0));
    ui.cancelFile();                                  // file dialog cancelled
    ui.answerFile(g_dir + "/cancelled.avi");          // compressor dialog cancelled
    ui.cancelCompressor();
    ui.answerFile(g_dir + "/no/such/folder/x.avi");   // cannot be created
    ui.answerCompressor("uncompressed");
    for (int i = 0; i < 3; ++i) choose(w, ID_MAKE_AVI);
    QCOMPARE(ui.boxes.size(), size_t(3));
    for (const auto& box : ui.boxes) {
      QCOMPARE(box.caption, std::string("ERROR"));
      QCOMPARE(box.icon, ICON_ERROR);
      QCOMPARE(box.owner, static_cast<Widget*>(w));
    }
    // A cancelled dialog has nothing to explain; a file that cannot be made
    // keeps the first line and says which file and why on the second.
    QCOMPARE(ui.boxes[0].text, std::string("Error creating AVI File."));
    QCOMPARE(ui.boxes[1].text, std::string("Error creating AVI File."));
    QCOMPARE(ui.boxes[2].text, "Error creating AVI File.\nCannot create the AVI file \"" + g_dir +
                                   "/no/such/folder/x.avi\": No such file or directory.");
    QVERIFY(!fs::exists(g_dir + "/cancelled.avi"));
    QVERIFY(!fs::exists(g_dir + "/no/such/folder/x.avi"));
    QVERIFY(!shots_left());

    // A model without frames is an error, not the end of the program.
    test_write_file(g_dir + "/empty.mdx", {'I', 'D', 'P', 'X'});
    QVERIFY(w->loadModel((g_dir + "/empty.mdx").c_str(), 0));
    w->animationChoice->select(0);
    ui.clearRecords();
    ui.answerFile(g_dir + "/empty.avi");
    ui.answerCompressor("uncompressed");
    choose(w, ID_MAKE_AVI);
    QCOMPARE(ui.boxes.size(), size_t(1));
    QCOMPARE(ui.boxes[0].text, std::string("Error creating AVI File."));
    QVERIFY(!fs::exists(g_dir + "/empty.avi"));
    // Still running: a screenshot works.
    ui.answerFile(g_dir + "/alive.tga");
    choose(w, ID_SCREENSHOT);
    QVERIFY(fs::exists(g_dir + "/alive.tga"));
  }

  // With no private folder for the frames, the message box and the error log
  // say which paths were refused and why.
  void missingScratchFolderSaysWhy() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    const std::string runtime = g_dir + "/runtime-file";
    test_write_file(runtime, {1});
    qputenv("XDG_RUNTIME_DIR", runtime.c_str());
    fs::remove_all(sys_private_temp_folder());
    qputenv("TMPDIR", (g_dir + "/no-such-folder").c_str());
    fs::remove(errorLogPath());
    ui.answerFile(g_dir + "/unscratched.avi");
    ui.answerCompressor("uncompressed");
    choose(w, ID_MAKE_AVI);
    const std::string reason = "No private scratch folder: " + runtime + ": not a folder; " + g_dir +
                               "/no-such-folder/orvane-XXXXXX: No such file or directory";
    QCOMPARE(ui.boxes.size(), size_t(1));
    QCOMPARE(ui.boxes[0].text, "Error creating AVI File.\n" + reason);
    const auto log = test_read_file(errorLogPath());
    QCOMPARE(std::string(log.begin(), log.end()), reason + "\n");
    QVERIFY(!fs::exists(g_dir + "/unscratched.avi"));
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", (g_dir + "/tmp").c_str());
  }
};

QTEST_MAIN(CaptureTest)
#include "test_capture.moc"
