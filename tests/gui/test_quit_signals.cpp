// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the viewer with a signal: the built program as a process (settings
// written, scratch folder gone, the shell's status), and a recording that a
// signal cuts short, read back with ffprobe. Also the start benchmark's way
// out, after the first picture.
#include <QtTest>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "orvane/main_window.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/widget.h"
#include "scripted_dialogs.h"
#include "testing.h"
#include "view/model_view.h"
#include "window_support.h"

namespace fs = std::filesystem;

namespace {
std::string g_dir;

// A model of 12 frames of a moving quad.
std::string model_file() {
  const std::string path = g_dir + "/quad.mdx";
  if (fs::exists(path)) return path;
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back("walk" + std::to_string(i));
  write_moving_quad(path, names);
  return path;
}

// True once the viewer runs in pid and catches sig, i.e. its handler is in
// place; before the exec the child still has this program's handlers.
bool catches(pid_t pid, int sig) {
  std::error_code ec;
  if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) != fs::canonical(ORVANE_VIEWER, ec))
    return false;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

std::vector<fs::path> files_named(const std::string& dir, const std::string& name) {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename() == name) found.push_back(e.path());
  return found;
}

}  // namespace

class QuitSignalsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    g_dir = test_temp_dir("quit_signals");
    fs::create_directory(g_dir + "/tmp");
    qputenv("TMPDIR", (g_dir + "/tmp").c_str());
    qunsetenv("XDG_RUNTIME_DIR");
  }

  void aSignalEndsTheViewerAsQuitDoes_data() {
    QTest::addColumn<int>("sig");
    // A model that cannot be read keeps the start-up's error box open, with
    // its own message loop, when the signal comes.
    QTest::addColumn<bool>("errorBoxOpen");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGTERM, start-up error box") << SIGTERM << true;
    QTest::newRow("SIGHUP, start-up error box") << SIGHUP << true;
  }
  void aSignalEndsTheViewerAsQuitDoes() {
    QFETCH(int, sig);
    QFETCH(bool, errorBoxOpen);
    const std::string run = g_dir + "/run" + std::to_string(sig) + (errorBoxOpen ? "-box" : "");
    for (const char* sub : {"/config", "/tmp"}) fs::create_directories(run + sub);
    // An archive opened at start-up heads the recent archives.
    const std::string pak = run + "/models.pak";
    QVERIFY(pak_fixture_write(pak, {{"models/quad.mdx", test_read_file(model_file())}}));
    const std::string broken = run + "/broken.mdx";
    std::ofstream(broken) << "IDPY";
    const std::string opened = errorBoxOpen ? broken : pak;
    TestProcess viewer({{ORVANE_VIEWER, opened},
                        {"XDG_CONFIG_HOME=" + run + "/config", "TMPDIR=" + run + "/tmp", "XDG_RUNTIME_DIR"}});
    const pid_t pid = viewer.pid();
    if (pid <= 0) QFAIL(viewer.finish().err.c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!catches(pid, sig) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QVERIFY(catches(pid, sig));
    // The box follows the handler's set-up closely; give it time to open.
    if (errorBoxOpen) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(pid, sig);
    // The handler ends the program, which exits with the shell's status.
    const test_run_t ended = viewer.finish();
    QVERIFY2(ended.signal == 0 && !ended.timed_out, ended.err.c_str());
    QCOMPARE(ended.status, 128 + sig);

    // The settings, with the archive in the recent list.
    const auto settings = files_named(run + "/config", "orvane.ini");
    QCOMPARE(settings.size(), size_t(1));
    const auto bytes = test_read_file(settings[0].string());
    QCOMPARE(bytes.size(), size_t(2048));
    if (!errorBoxOpen) QVERIFY(std::string(bytes.begin(), bytes.end()).find(pak) != std::string::npos);
    // No scratch folder of the run is left (Qt's own runtime folder may be).
    for (const auto& e : fs::directory_iterator(run + "/tmp"))
      QVERIFY2(e.path().filename().string().rfind("orvane-", 0) != 0, e.path().c_str());
  }

  // What orvane-bench-start times: the demo's first picture on screen, then
  // the normal way out. The sound library waits for the first sound.
  void theFirstPictureEndsTheViewerWhenAsked() {
    const std::string run = g_dir + "/first-frame";
    for (const char* sub : {"/config", "/tmp"}) fs::create_directories(run + sub);
    const std::string demo = ORVANE_DEMO_DIR;
    const test_run_t r = test_run({{ORVANE_VIEWER, demo + "/demo.mdx", demo + "/demo.tga"},
                                   {"XDG_CONFIG_HOME=" + run + "/config", "TMPDIR=" + run + "/tmp",
                                    "ORVANE_QUIT_AFTER_FIRST_FRAME=1", "LD_DEBUG=files"}});
    QCOMPARE(r.status, 0);
    const std::string& text = r.err;
    QVERIFY(text.find("first-frame ") != std::string::npos);
    QVERIFY(text.find("libQt6Widgets") != std::string::npos);
    QVERIFY(text.find("libSDL2") == std::string::npos);
    QCOMPARE(files_named(run + "/config", "orvane.ini").size(), size_t(1));
  }

  // Last: the quit it asks for stays asked for the rest of the program.
  void aRecordingCutShortIsAPlayableFileOfItsFrames() {
    app_quit_on_signals();
    ScriptedDialogs ui;
    MainWindow* w = open_main_window();
    QVERIFY(w->loadModel(model_file().c_str(), 0));
    const std::string avi = g_dir + "/cut.avi";
    ui.answerFile(avi);
    ui.answerCompressor("uncompressed");
    // The view clamps frames past the last one: far more frames than the
    // signal will let through. It arrives once the first frame is on disk.
    const size_t frame_bytes = size_t(w->modelView->viewWidth()) * size_t(w->modelView->viewHeight()) * 3;
    std::thread sender([&] {
      if (test_wait_for_bytes(avi, frame_bytes)) ::kill(::getpid(), SIGTERM);
    });
    const bool recorded = w->recordAvi(0, 5000);
    sender.join();
    QVERIFY(recorded);
    QVERIFY(app_quit_requested());
    QVERIFY(ui.boxes.empty());
    const int frames = test_video_frames(avi);
    QVERIFY2(frames >= 1 && frames < 5001, std::to_string(frames).c_str());
    QCOMPARE(w->progressBar->position(), 0);
    widget_destroy_all();
  }
};

QTEST_MAIN(QuitSignalsTest)
#include "test_quit_signals.moc"
