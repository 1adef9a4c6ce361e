// SPDX-License-Identifier: GPL-3.0-or-later
// "Reload When Changed", timed as a person sees it: from the moment a saved
// model file is complete (renamed over the one on show) to the moment the
// window's pixels, as the X server holds them, show the new model. A writer
// thread saves the model in turn at two sizes; the message loop grabs the
// window every few milliseconds. The goal is the quiet period plus 300 ms at
// most; the figures split the time into the wait for the file to settle
// (FileWatcher's quiet period), the reading and the drawing.
//   orvane-bench-reload [RUNS]      (needs a display: tools/bench-reload.sh)
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "orvane/main_window.h"
#include "platform/app.h"
#include "platform/file_watcher.h"
#include "view/model_view.h"

namespace {
using clock_type = std::chrono::steady_clock;
const double GOAL_MS = 300;
// Between grabs of the window: the resolution of the figure.
const int GRAB_EVERY_MS = 4;

// Two quads, `side` units across, in 40 frames.
std::vector<uint8_t> model_bytes(float side) {
  mdx_fixture_t m;
  m.skins = {"models/a/skin.tga"};
  for (int f = 0; f < 40; ++f) {
    std::vector<std::array<float, 3>> points;
    for (float x0 : {0.0f, side + 2})
      for (auto [dx, dz] : {std::pair{0.0f, 0.0f}, {0.0f, side}, {side, 0.0f}, {side, side}})
        points.push_back({x0 + dx, 0, dz});
    m.frames.push_back(mdx_fixture_frame_from_points("stand" + std::to_string(f + 1), points));
  }
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}, 0},
            {false, {{0, 0, 4}, {1, 0, 5}, {0, 1, 6}, {1, 1, 7}}, 1}};
  m.tris = mdx_fixture_triangles_of(m.cmds);
  return mdx_fixture_bytes(m);
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The view's part of the window, as the X server holds it.
QImage grab(QWidget* window, QWidget* view) {
  const QPoint at = view->mapTo(window, QPoint(0, 0));
  return window->screen()->grabWindow(window->winId(), at.x(), at.y(), view->width(), view->height()).toImage();
}

double ms(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

struct figures_t {
  double median, low, high;
};
figures_t figures(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}
}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string folder = std::filesystem::temp_directory_path() / ("orvane-bench-reload-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  const std::string model = folder + "/model.mdx";
  const std::vector<uint8_t> shapes[2] = {model_bytes(10), model_bytes(16)};
  if (!write_file(model, shapes[0])) return std::fprintf(stderr, "bench-reload: cannot write %s\n", model.c_str()), 1;

  app_init(argc, argv);
  auto* w = new MainWindow({model});
  QWidget* window = w->frame();
  QWidget* view = w->modelView->frame();
  const int quiet = w->fileWatcher()->quietMs();
  // When the watcher tells the window, for the split of the figure.
  clock_type::time_point told;
  auto tell = w->fileWatcher()->onChanged;
  w->fileWatcher()->onChanged = [&](const std::string& path) {
    told = clock_type::now();
    tell(path);
  };
  // Nothing moves but the reload: the animation stands still.
  w->command(ID_PAUSE);

  std::vector<double> total, settled, shown;
  QImage last;
  int run = 0;
  clock_type::time_point saved;
  std::atomic<bool> writing{false};
  std::thread writer;
  QTimer poll;
  auto nextSave = [&] {
    if (writer.joinable()) writer.join();
    told = {};
    last = grab(window, view);
    writing = true;
    // The save itself runs beside the loop, as another program's would.
    writer = std::thread([&, shape = &shapes[(run + 1) % 2]] {
      const std::string part = model + ".part";
      write_file(part, *shape);
      // Taken before the rename: a busy machine may run the window's loop
      // between the rename and the next line, which would flatter the figure.
      saved = clock_type::now();
      std::filesystem::rename(part, model);
      writing = false;
    });
  };
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (writing) return;
    const QImage now = grab(window, view);
    if (now == last) {
      if (ms(saved, clock_type::now()) > 10000) {
        std::fprintf(stderr, "bench-reload: no new picture within 10 s\n");
        app_quit(1);
      }
      return;
    }
    const auto seen = clock_type::now();
    total.push_back(ms(saved, seen));
    settled.push_back(ms(saved, told));
    shown.push_back(ms(told, seen));
    if (++run == runs) return app_quit(0);
    // A pause between saves, as between a person's.
    poll.stop();
    QTimer::singleShot(100, [&] {
      nextSave();
      poll.start(GRAB_EVERY_MS);
    });
  });
  QTimer::singleShot(500, [&] {
    nextSave();
    poll.start(GRAB_EVERY_MS);
  });
  const int status = app_run();
  if (writer.joinable()) writer.join();
  app_shutdown();
  std::filesystem::remove_all(folder);
  if (status != 0 || total.empty()) return 1;

  const figures_t t = figures(total), s = figures(settled), d = figures(shown);
  std::printf("reload of a saved model, %d saves, window grabbed every %d ms, quiet period %d ms\n", runs,
              GRAB_EVERY_MS, quiet);
  std::printf("  %-34s median %7.1f ms  (%.1f .. %.1f)\n", "save complete -> picture on screen", t.median, t.low,
              t.high);
  std::printf("  %-34s median %7.1f ms  (%.1f .. %.1f)\n", "save complete -> change told", s.median, s.low, s.high);
  std::printf("  %-34s median %7.1f ms  (%.1f .. %.1f)\n", "change told -> picture on screen", d.median, d.low,
              d.high);
  const double beyond = t.median - quiet;
  std::printf("  beyond the quiet period: %.1f ms, goal %.0f ms at most, ratio %.2fx of the goal: %s\n", beyond,
              GOAL_MS, beyond / GOAL_MS, beyond <= GOAL_MS ? "met" : "missed");
  return 0;
}
