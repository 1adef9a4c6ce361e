// SPDX-License-Identifier: GPL-3.0-or-later
// Which shared libraries each orvane-tool command loads, from the dynamic
// loader's own report (LD_DEBUG=files, one file per process, so the drawing
// program orvane-tool becomes and the modules it opens are counted too).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "testing.h"
#include "tool/tool.h"

namespace fs = std::filesystem;

namespace {

// Demo folder fixed at build time; every row's command line is built by appending paths under it.
const std::string DEMO = ORVANE_DEMO_DIR;

// Bit flags, so any set of families fits in one int: for example, GL | FFMPEG is 10.
enum Family { QT = 1, FFMPEG = 2, SDL = 4, GL = 8 };

// The families named by the files the loader reported in folder.
int loaded_families(const std::string& folder, std::set<std::string>* names) {
  // Captures the path after "file=" up to the next space in the loader's report; static, so the
  // pattern is compiled once across all calls.
  static const std::regex file_line(R"(file=(\S+) )");
  int families = 0;
  // Every report file in the folder is read, so libraries loaded by any process of the run add to
  // the result.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto bytes = test_read_file(entry.path().string());
    const std::string text(bytes.begin(), bytes.end());
    for (std::sregex_iterator it(text.begin(), text.end(), file_line), end; it != end; ++it) {
      // Only the file name is kept, so one library reported under several directories appears once
      // in names.
      const std::string name = fs::path((*it)[1].str()).filename().string();
      names->insert(name);
      // rfind at position 0 is a prefix test: true only when the name starts with "libQt6".
      if (name.rfind("libQt6", 0) == 0) families |= QT;
      if (std::regex_search(name, std::regex("^lib(avcodec|avformat|avutil|swscale|swresample)\\."))) families |= FFMPEG;
      if (name.rfind("libSDL2", 0) == 0) families |= SDL;
      // The [._] after the name keeps whole names: "libGLX_mesa.so.0" matches through GLX, while
      // "libGLESv2.so" does not, since "E" follows "GL".
      if (std::regex_search(name, std::regex("^lib(EGL|GL|GLX|OpenGL|GLU|GLdispatch|gbm)[._]"))) families |= GL;
    }
  }
  return families;
}

std::string family_text(int families) {
  std::string out;
  // Names come out in the fixed order Qt, FFmpeg, SDL2, EGL/GL, separated by spaces: 10 gives
  // "FFmpeg EGL/GL".
  for (auto [bit, name] : {std::pair{QT, "Qt"}, {FFMPEG, "FFmpeg"}, {SDL, "SDL2"}, {GL, "EGL/GL"}})
    if (families & bit) out += std::string(out.empty() ? "" : " ") + name;
  // Zero gives "none"; comparing these texts rather than ints makes a failed check name the
  // families.
  return out.empty() ? "none" : out;
}

// Each command of the table is run once at least, and loads OpenGL exactly
// when its row says it needs it.
TEST(ToolLibraries, EachCommandLoadsOnlyWhatItsJobNeeds) {
  const std::string dir = test_temp_dir("tool_libraries");
  // status defaults to 0; only the row with an unknown option expects 2.
  struct row {
    const char* name;  // the command's name in the table, or what else is run
    std::string args;
    int expected;
    int status = 0;
  };
  const row rows[] = {
      {"help", "--help", 0},
      {"help of a drawing command", "help render", 0},
      {"a drawing command's help", "render --help", 0},
      {"a drawing command's option table", "record --dump-options", 0},
      {"a drawing command's wrong line", "render " + DEMO + "/demo.mdx " + dir + "/x.png --no-such-option", 0, 2},
      {"option tables", "--dump-options", 0},
      {"info", "info " + DEMO + "/demo.mdx", 0},
      {"info --json", "info " + DEMO + "/demo.mdx --json", 0},
      {"pak list", "pak list " + DEMO + "/demo.pak", 0},
      {"pak extract", "pak extract " + DEMO + "/demo.pak models/demo/orvane.tga " + dir + "/skin.tga", 0},
      {"tga convert", "tga convert " + DEMO + "/demo.tga " + dir + "/skin.png", 0},
      {"md2", "md2 " + DEMO + "/demo.mdx " + dir + "/demo.md2", 0},
      {"export", "export " + DEMO + "/demo.mdx " + dir + "/demo.glb --skin " + DEMO + "/demo.tga", 0},
      {"check", "check " + DEMO + "/demo.pak", 0},
      {"export a character", "export --character " + DEMO + "/players/demo/body.mdx " + dir + "/demo.gltf", 0},
      {"uvmap", "uvmap " + DEMO + "/demo.mdx " + dir + "/layout.png --skin " + DEMO + "/demo.tga", 0},
      {"render", "render " + DEMO + "/demo.mdx " + dir + "/demo.png --size 64", GL},
      {"render --thumbnail", "render " + DEMO + "/demo.mdx " + dir + "/thumb.png --size 64 --thumbnail", GL},
      {"record", "record " + DEMO + "/demo.mdx " + dir + "/demo.avi --first 0 --last 1 --size 32", GL | FFMPEG},
  };
  std::set<std::string> run_commands;
  int index = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh folder per row keeps one run's reports out of the next row's count.
    const std::string report = dir + "/report" + std::to_string(index++);
    fs::create_directories(report);
    const test_run_t run =
        test_run(dir, "env LD_DEBUG=files LD_DEBUG_OUTPUT=" + report + "/ld " + ORVANE_TOOL " " + r.args);
    EXPECT_EQ(run.status, r.status) << run.err;
    std::set<std::string> names;
    const int got = loaded_families(report, &names);
    // An empty report would let any expected value pass unmeasured, so the row stops here.
    ASSERT_FALSE(names.empty()) << "the loader reported nothing";
    std::string all;
    for (const auto& n : names) all += n + " ";
    EXPECT_EQ(family_text(got), family_text(r.expected)) << all;
    // Only rows whose name equals a command's name in tool_commands check that command's
    // needs_opengl; the other rows compare families only.
    for (int i = 0; i < tool_command_count; ++i) {
      if (tool_commands[i].name != std::string(r.name)) continue;
      run_commands.insert(r.name);
      EXPECT_EQ((got & GL) != 0, tool_commands[i].needs_opengl) << "the command's row says otherwise";
    }
  }
  // The set holds each name at most once, so this asserts each command in the table was matched by
  // at least one row.
  for (int i = 0; i < tool_command_count; ++i)
    EXPECT_EQ(run_commands.count(tool_commands[i].name), 1u) << "no line runs '" << tool_commands[i].name << "'";
}

// The parts behind orvane-tool missing: a sentence naming what and where,
// status 1.
TEST(ToolLibraries, MissingPartsAreReportedNotCrashedOn) {
  const std::string dir = test_temp_dir("tool_missing_parts");
  // lone holds only orvane-tool; partial also has the drawing program but no video module, so the
  // render in partial succeeds and the record fails.
  const std::string lone = dir + "/lone", partial = dir + "/partial";
  fs::create_directories(lone);
  fs::create_directories(partial);
  fs::copy_file(ORVANE_TOOL, lone + "/orvane-tool");
  fs::copy_file(ORVANE_TOOL, partial + "/orvane-tool");
  fs::copy_file(ORVANE_TOOL_DRAW, partial + "/orvane-tool-draw");

  test_run_t run = test_run(dir, lone + "/orvane-tool render " + DEMO + "/demo.mdx " + dir + "/a.png");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("orvane-tool render: the drawing program is missing (looked for "), std::string::npos)
      << run.err;
  // A failed render must leave no output file behind.
  EXPECT_FALSE(fs::exists(dir + "/a.png"));
  // The other commands do not need it.
  EXPECT_EQ(test_run(dir, lone + "/orvane-tool info " + DEMO + "/demo.mdx").status, 0);

  // Pictures need no video module; videos do.
  run = test_run(dir, partial + "/orvane-tool render " + DEMO + "/demo.mdx " + dir + "/b.png --size 32");
  EXPECT_EQ(run.status, 0) << run.err;
  run = test_run(dir, partial + "/orvane-tool record " + DEMO + "/demo.mdx " + dir + "/c.avi --first 0 --last 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("orvane-tool record: Videos cannot be written: the video module is missing (looked for "),
            std::string::npos)
      << run.err;
  // A failed record must leave no video file behind.
  EXPECT_FALSE(fs::exists(dir + "/c.avi"));
}

}  // namespace
