// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a large archive in the PAK panel, from the click to the tree on
// screen: reading and sorting the directory, building the items, painting.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "fixtures/pak_writer.h"
#include "orvane/pak_browser.h"
#include "platform/app.h"
#include "platform/tree_view.h"
#include "platform/window.h"

namespace {

// Game-like names: a few top folders, a hundred or so subfolders each, files
// under them; stored in shuffled order.
std::vector<pak_fixture_entry> game_like_entries(int count) {
  const char* tops[] = {"models", "pics", "sound", "maps", "textures", "players", "env", "scripts"};
  std::vector<pak_fixture_entry> entries;
  for (int i = 0; i < count; ++i) {
    const std::string folder = std::string(tops[i % 8]) + "/set" + std::to_string((i / 8) % 128);
    entries.push_back({folder + "/entry" + std::to_string(i) + (i % 3 ? ".tga" : ".mdx"), {}});
  }
  std::mt19937 rng(7);
  std::shuffle(entries.begin(), entries.end(), rng);
  return entries;
}

}  // namespace

BENCH(pak_browser_open_65536) {
  if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "orvane-bench";
  static char* argv[] = {name, nullptr};
  if (!app_init(argc, argv)) {
    std::printf("no window system; skipped\n");
    return;
  }
  const std::string path = "bench_pak_browser.pak";
  pak_fixture_write(path, game_like_entries(65536));

  auto* top = new TopWindow("bench");
  top->move(0, 0, 400, 600);
  auto* browser = new PakBrowser(top, nullptr);
  browser->move(230, 0, 170, 560);
  top->show();
  app_process_events();

  const double open = bench_median_seconds(
      [&] {
        browser->openArchive(path.c_str());
        app_process_events();
      },
      5);
  std::printf("%-40s %.1f ms (goal: at most 100 ms)\n", "open 65536 entries until shown", open * 1e3);
  const double filter = bench_median_seconds(
      [&] {
        browser->setFilter("entry1234");
        app_process_events();
        browser->setFilter("");
        app_process_events();
      },
      5);
  std::printf("%-40s %.1f ms\n", "filter to a few entries and back", filter * 1e3);
  const double close = bench_median_seconds(
      [&] {
        browser->openArchive(path.c_str());
        browser->closeArchive();
        app_process_events();
      },
      3);
  std::printf("%-40s %.1f ms\n", "open and close", close * 1e3);
  widget_destroy_all();
  app_shutdown();
  std::remove(path.c_str());
  std::fflush(stdout);
}
