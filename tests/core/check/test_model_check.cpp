// SPDX-License-Identifier: GPL-3.0-or-later
// The model check on models built with one fault each: the check names each
// fault by its code, and a sound model gives no error and no warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "check/model_check.h"
#include "fixtures/mdx_writer.h"
#include "model/md2_read.h"

namespace {

// Indices 0..3 lie on z = 0 and 4..7 on z = 8: the bottom and top faces that sound_model draws.
const std::vector<std::array<float, 3>> CUBE = {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}, {8, 8, 0},
                                                {0, 0, 8}, {8, 0, 8}, {0, 8, 8}, {8, 8, 8}};

// Two sub-objects (the cube's bottom and top faces), two animations of two
// frames, hit boxes around each face, triangles that agree with the commands.
mdx_fixture_t sound_model() {
  mdx_fixture_t m;
  m.skins = {"models/props/box.tga"};
  for (const char* name : {"stand01", "stand02", "run1", "run2"})
    m.frames.push_back(mdx_fixture_frame_from_points(name, CUBE));
  // The third number of each corner picks a cube vertex (0..3 bottom, 4..7 top), and the trailing
  // 0 or 1 is the sub-object of that face.
  m.cmds = {{false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}, 0},
            {false, {{0, 0, 4}, {1, 0, 5}, {0, 1, 6}, {1, 1, 7}}, 1}};
  // Each four-corner strip yields two triangles, numbered 0..3, which is why a triangle pushed
  // below is named triangle 4.
  m.tris = mdx_fixture_triangles_of(m.cmds);
  m.num_sub_objects = 2;
  for (int object = 0; object < 2; ++object)
    for (size_t f = 0; f < m.frames.size(); ++f) m.boxes.push_back({0, 0, 8.0f * object - 1, 8, 8, 8.0f * object + 1});
  return m;
}

check_problems_t check_bytes(const std::vector<uint8_t>& bytes) {
  std::string error;
  // EXPECT rather than ASSERT: a fixture that fails to read marks the case failed, but the fault
  // loop goes on, with problems left empty.
  mdx_model_ptr model = model_read_from_bytes(bytes.data(), bytes.size(), &error);
  EXPECT_TRUE(model) << error;
  check_problems_t problems;
  if (model) check_model(*model, problems);
  return problems;
}

std::string codes_of(const check_problems_t& problems) {
  std::string all;
  for (const check_problem_t& p : problems)
    all += p.code + "(" + check_severity_name(p.severity) + ", " + p.place + ": " + p.message + ")\n";
  return all;
}

// Forty points, twelve of them on the top face: a frame cut off by its box.
std::vector<std::array<float, 3>> clipped_points() {
  std::vector<std::array<float, 3>> points;
  // 28 points over x 0..6, y 0..3 and z 0, 2, 4, 6 or 8.
  for (int i = 0; i < 28; ++i) points.push_back({float(i % 7), float(i / 7), float(i % 5) * 2});
  // Twelve points at z = 10, above the cube's top at 8 and the top box's 9.
  for (int i = 0; i < 12; ++i) points.push_back({float(i % 6), float(i / 6), 10});
  return points;
}

}  // namespace

TEST(ModelCheck, SoundModelHasNoErrorOrWarning) {
  const check_problems_t problems = check_bytes(mdx_fixture_bytes(sound_model()));
  // check_count tallies by severity, so info problems such as HD_NO_REFINEMENT would not fail this
  // case.
  const check_counts_t counts = check_count(problems);
  EXPECT_EQ(counts.errors, 0) << codes_of(problems);
  EXPECT_EQ(counts.warnings, 0) << codes_of(problems);
}

TEST(ModelCheck, EachFaultIsFoundUnderItsCode) {
  struct fault {
    const char* code;
    check_severity severity;
    const char* place;  // the start of the place the problem names
    std::function<void(mdx_fixture_t&)> make;
  };
  // Each entry breaks the sound model in one way; place is matched as a prefix, so "" accepts any
  // place.
  const fault faults[] = {
      {"TRIANGLE_MISSING_VERTEX", check_severity::error, "", [](mdx_fixture_t& m) { m.tris.push_back({0, 1, 99}); }},
      {"DEGENERATE_TRIANGLE", check_severity::warning, "triangle 4",
       [](mdx_fixture_t& m) { m.tris.push_back({2, 2, 3}); }},
      {"DUPLICATE_TRIANGLE", check_severity::warning, "triangle 4",
       [](mdx_fixture_t& m) { m.tris.push_back({m.tris[1][2], m.tris[1][0], m.tris[1][1]}); }},
      {"UNUSED_VERTEX", check_severity::warning, "vertex 8",
       [](mdx_fixture_t& m) {
         // A ninth point, vertex 8, is given to every frame so that the frames stay equal in size
         // while no triangle or command names it.
         auto points = CUBE;
         points.push_back({4, 4, 4});
         for (auto& f : m.frames) f = mdx_fixture_frame_from_points(f.name, points);
       }},
      {"TEXCOORD_OUTSIDE_SKIN", check_severity::warning, "GL command 1",
       [](mdx_fixture_t& m) { m.cmds[1].corners[2].t = 1.5f; }},
      {"GLCMDS_DISAGREE", check_severity::warning, "GL commands", [](mdx_fixture_t& m) { m.tris.pop_back(); }},
      {"FRAME_CLIPPED", check_severity::warning, "frame 2 (run1)",
       [](mdx_fixture_t& m) {
         m.frames[2] = mdx_fixture_frame_from_points("run1", clipped_points());
         // The other frames are padded with copies of their first vertex to the 40 that run1 now
         // has.
         for (auto& f : m.frames) f.verts.resize(40, f.verts[0]);
       }},
      {"FRAME_NAME", check_severity::warning, "frame 0 (stand)", [](mdx_fixture_t& m) { m.frames[0].name = "stand"; }},
      {"FRAME_NAME", check_severity::warning, "frame 1 (12)", [](mdx_fixture_t& m) { m.frames[1].name = "12"; }},
      {"ONE_FRAME_ANIMATION", check_severity::info, "frame 3 (jump1)",
       [](mdx_fixture_t& m) { m.frames[3].name = "jump1"; }},
      {"ANIMATION_SPLIT", check_severity::warning, "frame 2 (stand03)",
       [](mdx_fixture_t& m) { m.frames[2].name = "stand03", m.frames[1].name = "walk1"; }},
      {"HIT_BOX_MISSES_VERTICES", check_severity::warning, "sub-object 2, frame 3 (run2)",
       [](mdx_fixture_t& m) { m.boxes[7] = {0, 0, 7, 4, 8, 9}; }},
      {"SUB_OBJECT_COUNT", check_severity::warning, "header",
       [](mdx_fixture_t& m) {
         m.num_sub_objects = 3;
         // A third sub-object gets its own four boxes, one a frame, keeping one box per sub-object
         // per frame.
         for (int f = 0; f < 4; ++f) m.boxes.push_back({0, 0, 0, 8, 8, 8});
       }},
      {"COUNT_PAST_LIMIT", check_severity::error, "header",
       [](mdx_fixture_t& m) {
         // Frames 0..3 plus 4..CHECK_MAX_FRAMES make CHECK_MAX_FRAMES + 1, one past the limit.
         for (int f = 4; f <= CHECK_MAX_FRAMES; ++f) m.frames.push_back(m.frames[3]);
         // Boxes and sub-objects are dropped so that no box list has to grow with the frames.
         m.boxes.clear(), m.num_sub_objects = 0;
       }},
      {"HD_PAST_8BIT_BOX", check_severity::warning, "frame 1 (stand02)",
       [](mdx_fixture_t& m) {
         m.hd = true;
         // Refinement for all eight vertices, zero except vertex 7's z.
         m.frames[1].refine.assign(8, {0, 0, 0});
         m.frames[1].refine[7] = {0, 0, 40};  // vertex 7 sits at byte 255 on every axis
       }},
      {"HD_NO_REFINEMENT", check_severity::info, "frames", [](mdx_fixture_t& m) { m.hd = true; }},
      {"NORMAL_PAST_TABLE", check_severity::warning, "", [](mdx_fixture_t& m) { m.frames[0].verts[0][3] = 200; }},
      {"SKIN_HEADER_SIZE", check_severity::error, "header", [](mdx_fixture_t& m) { m.skin_width = 0; }},
  };
  // Each fault starts from a fresh sound model, so faults never combine; SCOPED_TRACE names the
  // code in any failure.
  for (const fault& f : faults) {
    SCOPED_TRACE(f.code);
    mdx_fixture_t m = sound_model();
    f.make(m);
    const check_problems_t problems = check_bytes(mdx_fixture_bytes(m));
    bool found = false;
    for (const check_problem_t& p : problems)
      found = found || (p.code == f.code && p.severity == f.severity && p.place.rfind(f.place, 0) == 0);
    EXPECT_TRUE(found) << codes_of(problems);
  }
}

TEST(ModelCheck, ManyOfOneFaultAreCappedWithACount) {
  mdx_fixture_t m = sound_model();
  // 25 copies of the degenerate triangle {3, 3, 4}, numbered triangles 4..28.
  for (int i = 0; i < 25; ++i) m.tris.push_back({3, 3, 4});
  const check_problems_t problems = check_bytes(mdx_fixture_bytes(m));
  const auto n = std::count_if(problems.begin(), problems.end(),
                               [](const check_problem_t& p) { return p.code == "DEGENERATE_TRIANGLE"; });
  // Reports of one code stop at CHECK_MAX_SAME, plus one summary. The summary expected below, at
  // triangle 14 with 15 more, fits 10 listed (4..13) and 14..28 counted.
  EXPECT_EQ(n, long(CHECK_MAX_SAME) + 1) << codes_of(problems);
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const check_problem_t& p) {
    return p.code == "DEGENERATE_TRIANGLE" && p.message == "and 15 more like this" && p.place == "triangle 14";
  })) << codes_of(problems);
}
