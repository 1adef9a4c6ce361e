// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool render of many models in one run: pictures into a folder, the
// contact sheet and the progress lines, against lone renders of each model.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/md2_to_mdx.h"
#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/tga_fixture.h"
#include "testing.h"
#include "tool/batch_inputs.h"
#include "tool/progress_line.h"
#include "tool/sheet_label.h"

namespace {

const std::string TOOL = ORVANE_TOOL;

// A square facing the viewer with texture corners, so that its skin shows.
std::vector<uint8_t> square_mdx(const std::string& skin) {
  mdx_fixture_t m = mdx_fixture_square_model({mdx_fixture_square_frame("square", 0, 0, 0, 3)});
  m.skins = {skin};
  return mdx_fixture_bytes(m);
}

std::vector<uint8_t> skin_tga(uint8_t r, uint8_t g, uint8_t b) {
  // Four quarters of different colours, so a skin on the wrong model shows.
  std::vector<tga_rgba> pixels;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      pixels.push_back({uint8_t(x < 4 ? r : 255 - r), uint8_t(y < 4 ? g : 255 - g), b, 255});
  return tga_fixture_file(2, 8, 8, 24, pixels);
}

struct decoded_png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool ok = false;
};

decoded_png read_png(const std::string& path) {
  decoded_png out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  return out;
}

struct archive_model {
  std::string entry, skin;  // skin: the file of the lone render's --skin, "none" for none
  std::vector<uint8_t> bytes;
};

class ToolBatch : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_temp_dir("tool-batch");
    const std::string media = test_data_dir("irrlicht");
    if (media.empty()) GTEST_SKIP() << "no irrlicht test data (tools/fetch-test-data.sh)";
    const auto sydney = test_read_file(media + "/sydney.md2"), faerie = test_read_file(media + "/faerie.md2");
    std::vector<uint8_t> sydney_mdx;
    ASSERT_TRUE(md2_to_mdx_bytes(sydney, sydney_mdx));
    const auto red = skin_tga(200, 40, 90), blue = skin_tga(30, 60, 220);
    test_write_file(dir + "/red.tga", red);
    test_write_file(dir + "/blue.tga", blue);
    // Two squares share one skin (drawn from the cache the second time),
    // a third wears another; the real models name skins the archive lacks.
    // In the archive's listed order.
    models = {
        {"models/actors/sydney/body.mdx", "none", sydney_mdx},
        {"models/faerie.md2", "none", faerie},
        {"models/squares/a.mdx", dir + "/red.tga", square_mdx("models/squares/Red.tga")},
        {"models/squares/b.mdx", dir + "/red.tga", square_mdx("models/squares/Red.tga")},
        {"models/squares/c.mdx", dir + "/blue.tga", square_mdx("models/squares/blue.tga")},
        {"models/sydney.md2", "none", sydney},
    };
    std::vector<pak_fixture_entry> entries;
    for (const archive_model& m : models) entries.push_back({m.entry, m.bytes});
    entries.push_back({"models/squares/Red.tga", red});
    entries.push_back({"models/squares/blue.tga", blue});
    entries.push_back({"models/broken.mdx", {'I', 'D', 'P', '3', 1, 2, 3}});
    entries.push_back({"sound/not_a_model.wav", {1, 2, 3}});
    pak = dir + "/test.pak";
    ASSERT_TRUE(pak_fixture_write(pak, entries));
  }

  // The lone render of an archive model, from its bytes written out, framed
  // to fit as every picture of a batch is.
  std::string lone_render(const archive_model& m, const std::string& size) {
    const std::string name = std::filesystem::path(m.entry).filename().string();
    const std::string model = dir + "/lone-" + name, picture = dir + "/lone-" + name + ".png";
    test_write_file(model, m.bytes);
    const test_run_t r = test_run(dir, TOOL + " render '" + model + "' '" + picture + "' --size " + size +
                                           " --skin '" + m.skin + "' --fit");
    EXPECT_EQ(r.status, 0) << r.err;
    return picture;
  }

  std::string dir, pak;
  std::vector<archive_model> models;
};

TEST_F(ToolBatch, ArchiveGivesEachModelsLonePictureAndNamesTheBrokenOne) {
  const std::string out = dir + "/pictures";
  const test_run_t r = test_run(dir, TOOL + " render --out-dir '" + out + "' --size 96x72 '" + pak + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot draw 'models/broken.mdx': "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("not_a_model"), std::string::npos) << r.err;
  const char* expected[] = {"models_actors_sydney_body.png", "models_faerie.png", "models_squares_a.png",
                            "models_squares_b.png",          "models_squares_c.png", "models_sydney.png"};
  for (size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(models[i].entry);
    const auto batch = test_read_file(out + "/" + expected[i]);
    ASSERT_FALSE(batch.empty());
    // One encoder for both: equal files are equal pixels.
    EXPECT_TRUE(batch == test_read_file(lone_render(models[i], "96x72")));
  }
  EXPECT_FALSE(std::filesystem::exists(out + "/models_broken.png"));
  // The squares wear their skins: the shared one and the other differ.
  EXPECT_FALSE(test_read_file(out + "/models_squares_a.png") == test_read_file(out + "/models_squares_c.png"));
}

TEST_F(ToolBatch, SheetCellsAreLoneRendersUnderLabelledStrips) {
  const std::string sheet = dir + "/sheet.png";
  const test_run_t r = test_run(dir, TOOL + " render --sheet '" + sheet + "' --size 64x48 --columns 4 '" + pak + "'");
  EXPECT_EQ(r.status, 1) << r.err;  // the broken entry
  const decoded_png s = read_png(sheet);
  ASSERT_TRUE(s.ok);
  const int columns = 4, rows = 2, w = 64, h = 48;
  ASSERT_EQ(s.width, columns * w);
  ASSERT_EQ(s.height % rows, 0);
  const int row_height = s.height / rows, strip = row_height - h;
  ASSERT_GT(strip, 8);
  for (size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(models[i].entry);
    const decoded_png lone = read_png(lone_render(models[i], "64x48"));
    ASSERT_TRUE(lone.ok);
    const int x0 = int(i % columns) * w, y0 = int(i / columns) * row_height;
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k)
          differing += s.rgb[(size_t(y0 + y) * s.width + x0 + x) * 3 + k] != lone.rgb[(size_t(y) * w + x) * 3 + k];
    EXPECT_EQ(differing, 0);
    int text = 0;
    for (int y = h; y < row_height; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &s.rgb[(size_t(y0 + y) * s.width + x0 + x) * 3];
        // Near the text colour: the strip's own grey is far below.
        text += p[0] >= 200 && p[1] >= 200 && p[2] >= 200;
      }
    EXPECT_GT(text, 5);
  }
  // The cell after the last model is left clear, strip and all.
  const uint8_t* empty = &s.rgb[(size_t(row_height + h + 2) * s.width + 3 * w + 10) * 3];
  EXPECT_EQ(empty[0] + empty[1] + empty[2], 0);
}

// Two models apart only by their folder, under labels too long for their
// cells: the labels still differ, as the folders do.
TEST(ToolSheetLabels, ModelsApartByTheirFolderKeepItInTheirLabels) {
  const std::string dir = test_temp_dir("tool-sheet-labels");
  const std::string pak = dir + "/actors.pak", sheet = dir + "/sheet.png";
  const std::vector<uint8_t> model = square_mdx("none.tga");
  ASSERT_TRUE(pak_fixture_write(pak, {{"models/actors/characters/thug/body.mdx", model},
                                      {"models/actors/characters/punk/body.mdx", model}}));
  // Cells of 64 pixels: room for about ten characters.
  const test_run_t r = test_run(dir, TOOL + " render --sheet '" + sheet + "' --size 64x40 --quiet '" + pak + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const decoded_png s = read_png(sheet);
  ASSERT_TRUE(s.ok);
  ASSERT_EQ(s.width, 128);
  int differing = 0;
  for (int y = 40; y < s.height; ++y)
    for (int x = 0; x < 64 * 3; ++x)
      differing += s.rgb[size_t(y) * s.width * 3 + x] != s.rgb[size_t(y) * s.width * 3 + 64 * 3 + x];
  EXPECT_GT(differing, 20);
}

// The fitting itself, each character one unit wide: the labels of one
// sheet, the room, and what each becomes.
TEST(ToolSheetLabels, WhatTellsModelsApartStaysLongest) {
  const auto chars = [](const std::string& t) { return int(t.size()); };
  using labels = std::vector<std::string>;
  const labels thug_punk = {"models/actors/thug/body.mdx", "models/actors/punk/body.mdx"};
  const labels one_folder = {"players/demo/body.mdx", "players/demo/head.mdx"};
  const labels mods = {"mods/a/models/thug/body.mdx", "mods/b/models/thug/body.mdx"};
  const struct {
    labels in;
    int room;
    labels shown;
  } cases[] = {
      {thug_punk, 27, thug_punk},
      {thug_punk, 20, {"mod.../thug/body.mdx", "mod.../punk/body.mdx"}},
      {thug_punk, 17, {".../thug/body.mdx", ".../punk/body.mdx"}},
      // The folder stays whole while the name gives up its start...
      {thug_punk, 12, {"thug/....mdx", "punk/....mdx"}},
      // ...and then only the end is left.
      {thug_punk, 7, {"....mdx", "....mdx"}},
      // Names that differ keep their end before the folder they share.
      {one_folder, 10, {"...ody.mdx", "...ead.mdx"}},
      // A folder far from the name that tells them apart stays too.
      {mods, 20, {"a/.../body.mdx", "b/.../body.mdx"}},
      {mods, 10, {"a/...y.mdx", "b/...y.mdx"}},
      {{"body.mdx"}, 6, {"...mdx"}},
      {{"body.mdx"}, 3, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(sheet_labels_fit(c.in, c.room, chars), c.shown) << c.in[0] << " in " << c.room;
}

TEST_F(ToolBatch, ProgressIsALinePerModelOffATerminalAndNothingQuiet) {
  const std::string out = dir + "/pictures";
  const std::string line = TOOL + " render --out-dir '" + out + "' --size 32 '" + pak + "' ";
  test_run_t r = test_run(dir, line);
  EXPECT_NE(r.err.find("orvane-tool render: 1/7 models/actors/sydney/body.mdx\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("orvane-tool render: 7/7 models/sydney.md2\n"), std::string::npos) << r.err;
  r = test_run(dir, line + "--quiet");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("1/7"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("models/broken.mdx"), std::string::npos) << r.err;
}

TEST(ToolBatchInputs, FoldersAreSearchedAllTheWayDownAndLinesChecked) {
  const std::string dir = test_temp_dir("tool-batch-folder");
  std::filesystem::create_directories(dir + "/game/models/deep/er");
  test_write_file(dir + "/game/models/deep/er/x.md2", {0});
  test_write_file(dir + "/game/models/a.MDX", {0});
  test_write_file(dir + "/game/models/a.tga", {0});
  batch_list_t list;
  batch_list_inputs({dir + "/game", dir + "/missing.pak", dir + "/one.mdx"}, list);
  ASSERT_EQ(list.models.size(), 3u);
  EXPECT_EQ(list.models[0].name, "models/a.MDX");
  EXPECT_EQ(list.models[1].name, "models/deep/er/x.md2");
  EXPECT_EQ(list.models[1].file, dir + "/game/models/deep/er/x.md2");
  EXPECT_EQ(list.models[2].name, dir + "/one.mdx");
  ASSERT_EQ(list.problems.size(), 1u);
  EXPECT_NE(list.problems[0].find("missing.pak"), std::string::npos);

  struct {
    const char* args;
    int status;
    const char* says;
  } lines[] = {
      {"--out-dir o --sheet s.png m.mdx", 2, "cannot go together"},
      {"--out-dir o", 2, "expected models"},
      {"--sheet s.tga m.mdx", 2, "--sheet"},
      {"--out-dir o --merge x.mdx m.mdx", 2, "--merge"},
      {"--out-dir o --skin s.tga m.mdx", 2, "--skin none"},
      {"--out-dir o --first 0 --last 1 m.mdx", 2, "--first"},
      {"--out-dir o --columns 3 m.mdx", 2, "--columns goes with --sheet"},
      {"m.mdx out.png --quiet", 2, "go with --out-dir"},
      {"--out-dir DIR/o DIR/missing.mdx", 1, "cannot draw '"},
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(c.args);
    std::string args = c.args;
    for (size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir);
    const test_run_t r = test_run(dir, TOOL + " render " + args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(ToolBatchNames, PicturesAreNamedAfterThePathAndNeverTwice) {
  BatchNames names;
  const std::pair<const char*, const char*> cases[] = {
      {"models/actors/thug/body.mdx", "models_actors_thug_body.png"},
      {"models/actors_thug/body.mdx", "models_actors_thug_body-2.png"},
      {"models/actors/thug/body.md2", "models_actors_thug_body-3.png"},
      {"./x/../y.mdx", "x_.._y.png"},
      {"/abs/path\\w.mdx", "abs_path_w.png"},
      {"noext", "noext.png"},
      {"..", "model.png"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(names.take(path), expected) << path;
}

TEST(ToolBatchProgress, BarRedrawsOneLineWithCountRateAndModel) {
  FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  double now = 10;
  {
    ProgressLine progress(out, ProgressLine::Style::Bar, "render", 4, [&] { return now; });
    progress.begin("a.mdx");
    now = 12;
    progress.begin("b.mdx");
    progress.problem("cannot draw 'b.mdx': why");
  }
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += char(c);
  std::fclose(out);
  EXPECT_NE(text.find("\r[--------------------] 1/4 0.0/s a.mdx\033[K"), std::string::npos) << text;
  EXPECT_NE(text.find("\r[#####---------------] 2/4 0.5/s b.mdx\033[K"), std::string::npos) << text;
  // The problem clears the bar, stands on its own line, and the bar returns;
  // the end leaves the line clear.
  EXPECT_NE(text.find("\r\033[Korvane-tool render: cannot draw 'b.mdx': why\n\r[#####"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K");
  EXPECT_EQ(text.find('\n'), text.rfind('\n'));
}

}  // namespace
