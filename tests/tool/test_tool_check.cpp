// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-tool check, run as a process: its exit statuses, its text lines and
// its JSON report, on models and an archive built with known faults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/mdx_writer.h"
#include "fixtures/pak_writer.h"
#include "fixtures/tga_fixture.h"
#include "testing.h"

using nlohmann::json;

namespace {

// Runs the check subcommand as a child process on files written to a fresh temp folder, and tests
// its exit status, its text lines and its JSON report. Each test first calls write_files with its
// own folder name. That folder holds a skin, a faultless model, one model with a warning-level
// fault, one with an error-level fault, and an archive with two copies of the faultless model.
// Each test then runs the tool on those paths through test_run.
std::string tool() { return std::string(ORVANE_TOOL) + " check "; }

// A square of two frames whose skin sits beside it, 64x32 as its header says.
mdx_fixture_t square() {
  mdx_fixture_t m = mdx_fixture_square_model(
      {mdx_fixture_square_frame("idle1", 0, 0, 0, 4), mdx_fixture_square_frame("idle2", 0, 0, 0, 4)});
  m.skins = {"square.tga"};
  m.skin_width = 64, m.skin_height = 32;
  return m;
}

struct files_t {
  std::string dir, sound, warned, broken, archive;
};

files_t write_files(const std::string& name) {
  files_t f;
  f.dir = test_temp_dir(name);
  // Sized 64x32 to agree with square()'s header; the archive gets no copy of it, so its models
  // report SKIN_MISSING_FROM_ARCHIVE.
  test_write_file(f.dir + "/square.tga", tga_fixture_file(2, 64, 32, 24, tga_fixture_picture(64, 32)));
  f.sound = f.dir + "/sound.mdx";
  mdx_fixture_write(f.sound, square());
  mdx_fixture_t warned = square();
  // Only a warning, so a run on this file alone still exits 0.
  warned.frames[1].name = "idle";  // breaks the name-and-number rule
  f.warned = f.dir + "/warned.mdx";
  mdx_fixture_write(f.warned, warned);
  mdx_fixture_t broken = square();
  // An error, so any run that names broken.mdx exits 1, whatever else it checks.
  broken.tris.push_back({0, 1, 7});  // a missing vertex
  f.broken = f.dir + "/broken.mdx";
  mdx_fixture_write(f.broken, broken);
  f.archive = f.dir + "/mod.pak";
  // The two entry names differ only in letter case, which gives NAMES_DIFFER_IN_CASE on the
  // lower-case one.
  pak_fixture_write(f.archive, {{"models/sq/sound.mdx", mdx_fixture_bytes(square())},
                                {"models/sq/Sound.mdx", mdx_fixture_bytes(square())}});
  return f;
}

}  // namespace

TEST(ToolCheck, ExitStatusSaysWhetherAnErrorWasFound) {
  const files_t f = write_files("tool_check_status");
  struct {
    std::string args;
    int status;
  } cases[] = {
      {f.sound, 0},
      {f.warned, 0},
      {f.sound + " " + f.broken, 1},
      {f.dir + "/none.mdx", 1},
      {f.dir + "/mod.pak/models/sq/sound.mdx", 0},
      {"", 2},
      {f.sound + " --no-such-option", 2},
  };
  // Warnings leave status 0; an error or an unreadable input gives 1; no input or an unknown
  // option gives 2. A path that runs on past mod.pak reads that entry from inside the archive.
  for (const auto& c : cases) {
    const test_run_t run = test_run(f.dir, tool() + c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out << run.err;
  }
}

TEST(ToolCheck, TextLinesNamePathPlaceSeverityAndCode) {
  const files_t f = write_files("tool_check_text");
  const test_run_t run = test_run(f.dir, tool() + f.sound + " " + f.warned + " " + f.broken + " " + f.archive);
  EXPECT_EQ(run.status, 1) << run.err;
  for (const std::string& line :
       {f.warned + ":frame 1 (idle): warning: the name ends in no number, so it does not join an animation's run of "
                   "frames [FRAME_NAME]\n",
        f.broken + ": error: 1 triangle names a missing vertex and was left out [TRIANGLE_MISSING_VERTEX]\n",
        f.archive + ":entry \"models/sq/sound.mdx\": warning: differs only in letter case from "
                    "\"models/sq/Sound.mdx\": unpacked where case is not told apart, one overwrites the other "
                    "[NAMES_DIFFER_IN_CASE]\n",
        f.archive + "/models/sq/Sound.mdx:skin 0 (square.tga): warning: the archive holds no entry of this name "
                    "[SKIN_MISSING_FROM_ARCHIVE]\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "in\n" << run.out;
  // sound.mdx is faultless, so no line may start with its path.
  EXPECT_EQ(run.out.find(f.sound + ":"), std::string::npos) << run.out;
}

TEST(ToolCheck, JsonIsOneReportWithEveryProblemAndTheCounts) {
  const files_t f = write_files("tool_check_json");
  const test_run_t run = test_run(f.dir, tool() + f.sound + " " + f.broken + " " + f.archive + " --json");
  EXPECT_EQ(run.status, 1) << run.err;
  const json report = json::parse(run.out);
  EXPECT_EQ(report["validator"], "orvane-tool check");
  EXPECT_EQ(report["inputs"].size(), 3u);
  // sound.mdx, broken.mdx, the archive and its two models.
  EXPECT_EQ(report["filesChecked"], 5);
  const json& issues = report["issues"];
  // Indexed by severity (0 error, 1 warning, 2 info), as the three count checks below pair them.
  int counted[3] = {};
  for (const json& m : issues["messages"]) {
    ++counted[m["severity"].get<int>()];
    EXPECT_FALSE(m["code"].get<std::string>().empty());
    EXPECT_FALSE(m["message"].get<std::string>().empty());
  }
  EXPECT_EQ(issues["numErrors"], counted[0]);
  EXPECT_EQ(issues["numWarnings"], counted[1]);
  EXPECT_EQ(issues["numInfos"], counted[2]);
  // broken.mdx guarantees at least one error.
  EXPECT_GE(counted[0], 1);
  bool found = false;
  for (const json& m : issues["messages"])
    found = found || (m["code"] == "TRIANGLE_MISSING_VERTEX" && m["file"] == f.broken && m["severity"] == 0 &&
                      m["place"] == "");
  EXPECT_TRUE(found) << run.out;
}
