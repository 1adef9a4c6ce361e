// SPDX-License-Identifier: GPL-3.0-or-later
// The view's state: animation clock, playing range, mouse camera, centring
// and model slots, on an offscreen view.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "fixtures/mdx_writer.h"
#include "testing.h"
#include "view/model_view.h"

namespace {

// A model of `frames` frames whose vertex i of every frame sits at points[i].
mdx_model_ptr make_model(int frames, const std::vector<std::array<float, 3>>& points = {{0, 0, 0}}) {
  mdx_model_ptr m(new mdx_model_t);
  m->header.num_frames = frames;
  m->header.num_verts = static_cast<int32_t>(points.size());
  for (int f = 0; f < frames; ++f) {
    mdx_frame_t frame{};
    for (const auto& p : points) {
      mdx_vertex_t v{};
      for (int a = 0; a < 3; ++a) v.pos[a] = p[a];
      frame.verts.push_back(v);
    }
    m->frames.push_back(frame);
  }
  return m;
}

using Pair = std::pair<int, int>;
Pair pair_of(const ModelView& v) { return {v.currentFrame, v.nextFrame}; }

class ModelViewTest : public ::testing::Test {
protected:
  ModelView view{16, 16};
};

// --- The clock -------------------------------------------------------------

TEST_F(ModelViewTest, FirstStepAdvancesOneFrameWithFractionZero) {
  view.setModel(0, make_model(40));
  view.setFrameRange(0, 39);
  view.clockStep(123456);  // counted from tick 0: far more than one frame time
  EXPECT_EQ(pair_of(view), Pair(1, 2));
  EXPECT_EQ(view.frameFraction, 0.0f);
}

TEST_F(ModelViewTest, FirstStepWithTickCounterPastHalfItsRangeStillAdvances) {
  // A signed difference from tick 0 would be hugely negative here.
  view.setModel(0, make_model(40));
  view.setFrameRange(0, 39);
  view.clockStep(0x90000000u);
  EXPECT_EQ(pair_of(view), Pair(1, 2));
  EXPECT_EQ(view.frameFraction, 0.0f);
  view.clockStep(0x90000000u + 50);
  EXPECT_FLOAT_EQ(view.frameFraction, 0.4f);
}

TEST_F(ModelViewTest, FractionGrowsByElapsedOverFrameTimeAndRestartsAtZero) {
  view.setModel(0, make_model(40));
  view.setFrameRange(0, 39);
  view.clockStep(1000);
  ASSERT_EQ(pair_of(view), Pair(1, 2));
  view.clockStep(1050);
  EXPECT_FLOAT_EQ(view.frameFraction, 0.4f);
  view.clockStep(1100);
  EXPECT_FLOAT_EQ(view.frameFraction, 0.8f);
  EXPECT_EQ(pair_of(view), Pair(1, 2));
  view.clockStep(1150);  // 1.2: one frame on, the excess 0.2 dropped
  EXPECT_EQ(view.frameFraction, 0.0f);
  EXPECT_EQ(pair_of(view), Pair(2, 3));
}

TEST_F(ModelViewTest, ExactlyOneDoesNotAdvanceTheNextStepDoes) {
  view.setModel(0, make_model(40));
  view.setFrameRange(0, 39);
  view.setFrameTime(100);
  view.clockStep(1000);
  view.setFrameState(0, 39, 4, 5, 0.5f);
  view.clockStep(1050);
  EXPECT_EQ(view.frameFraction, 1.0f);
  EXPECT_EQ(pair_of(view), Pair(4, 5));
  view.clockStep(1051);
  EXPECT_EQ(view.frameFraction, 0.0f);
  EXPECT_EQ(pair_of(view), Pair(5, 6));
}

TEST_F(ModelViewTest, TickCounterWrapGivesTheSmallTrueElapsed) {
  view.setModel(0, make_model(40));
  view.setFrameRange(0, 39);
  view.clockStep(0xFFFFFFF0u);
  view.clockStep(0x00000022u);  // 50 ms later, across the wrap
  EXPECT_FLOAT_EQ(view.frameFraction, 0.4f);
}

TEST_F(ModelViewTest, RangeWrapsWithTheLastFrameBlendingIntoTheFirst) {
  view.setModel(0, make_model(40));
  view.setFrameRange(10, 12);
  std::vector<Pair> seen{pair_of(view)};
  for (uint32_t t = 1000; seen.size() < 5; t += 200) {
    view.clockStep(t);
    seen.push_back(pair_of(view));
  }
  EXPECT_EQ(seen, (std::vector<Pair>{{10, 11}, {11, 12}, {12, 10}, {10, 11}, {11, 12}}));
}

TEST_F(ModelViewTest, SingleFrameRangeBlendsOnceThenHolds) {
  struct Case {
    int frames, frame;
    Pair first;
  };
  // In the middle it first blends towards the following frame; on the last
  // frame towards frame 0; then it holds the frame.
  for (const Case& c : {Case{40, 5, {5, 6}}, Case{6, 5, {5, 0}}}) {
    SCOPED_TRACE(c.frames);
    ModelView v(4, 4);
    v.setModel(0, make_model(c.frames));
    v.setFrameRange(c.frame, c.frame);
    EXPECT_EQ(pair_of(v), c.first);
    for (uint32_t t = 1000; t < 3000; t += 200) {
      v.clockStep(t);
      EXPECT_EQ(pair_of(v), Pair(c.frame, c.frame)) << "at " << t;
    }
  }
}

TEST_F(ModelViewTest, ZeroFrameTimeAdvancesOneFramePerStep) {
  view.setModel(0, make_model(40));
  view.setFrameRange(0, 39);
  view.setFrameTime(0);
  view.clockStep(1000);
  view.clockStep(1000);  // no time passed: still one frame, no division by zero
  EXPECT_EQ(pair_of(view), Pair(2, 3));
  EXPECT_EQ(view.frameFraction, 0.0f);
}

TEST_F(ModelViewTest, IdleEventStepsTheClockUnlessPaused) {
  view.setModel(0, make_model(40));
  view.setFrameRange(0, 39);
  Event idle;
  idle.type = EV_IDLE;
  view.setFlag(VIEW_PAUSED, true);
  EXPECT_EQ(view.handleEvent(idle), 0);
  EXPECT_EQ(pair_of(view), Pair(0, 1));
  view.setFlag(VIEW_PAUSED, false);
  EXPECT_NE(view.handleEvent(idle), 0);
  // The first step counts from tick 0, so it moves exactly one frame.
  EXPECT_EQ(pair_of(view), Pair(1, 2));
}

// --- Settings --------------------------------------------------------------

TEST_F(ModelViewTest, StartsFromTheDefaults) {
  EXPECT_EQ(view.flags, VIEW_INTERPOLATE);
  EXPECT_TRUE(view.hasFlag(VIEW_INTERPOLATE));
  EXPECT_EQ(view.renderMode, RENDER_WIREFRAME);
  EXPECT_EQ(view.frameTime, 125.0f);
  EXPECT_FLOAT_EQ(view.brightness, 0.05f);
  EXPECT_EQ(view.textureSizeLimit, 512);
  EXPECT_EQ(view.distance, 50.0f);
  ASSERT_TRUE(view.makeCurrent());
  GLint cull = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cull);
  EXPECT_EQ(cull, GL_FRONT);
}

TEST_F(ModelViewTest, FrameTimeIsNeverNegative) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto [given, stored] : {std::pair{-5.0f, 0.0f}, {nan, 0.0f}, {0.0f, 0.0f}, {40.0f, 40.0f}}) {
    view.setFrameTime(given);
    EXPECT_EQ(view.frameTime, stored) << given;
  }
}

TEST_F(ModelViewTest, InterpolationSwitchFollowsTheFlag) {
  view.setFlag(VIEW_INTERPOLATE, false);
  EXPECT_FALSE(view.hasFlag(VIEW_INTERPOLATE));
  view.setFlag(VIEW_LIGHT | VIEW_WATER, true);
  EXPECT_FALSE(view.hasFlag(VIEW_INTERPOLATE));
  EXPECT_TRUE(view.hasFlag(VIEW_LIGHT | VIEW_WATER));
  view.setFlag(VIEW_WATER, false);
  EXPECT_FALSE(view.hasFlag(VIEW_LIGHT | VIEW_WATER));
  view.setFlag(VIEW_INTERPOLATE, true);
  EXPECT_TRUE(view.hasFlag(VIEW_INTERPOLATE));
}

// --- Playing range ---------------------------------------------------------

TEST_F(ModelViewTest, FrameRangeIsClampedToTheMainModel) {
  struct Case {
    int frames;  // -1: slot 0 empty
    int start, end;
    int wantStart, wantEnd, wantCurrent, wantNext;
  };
  const Case cases[] = {
      {40, -3, 1000, 0, 39, 0, 1},
      {40, 1000, -3, 39, 0, 39, 0},  // unordered stays unordered
      {40, 10, 12, 10, 12, 10, 11},
      {40, 39, 39, 39, 39, 39, 0},
      {1, 0, 0, 0, 0, 0, 0},
      {0, 3, 7, 0, 0, 0, 0},   // a main model without frames
      {-1, 7, 9, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.start << ".." << c.end);
    view.setModel(0, c.frames < 0 ? nullptr : make_model(c.frames));
    view.setFrameState(3, 4, 5, 6, 0.7f);
    view.setFrameRange(c.start, c.end);
    EXPECT_EQ(view.startFrame, c.wantStart);
    EXPECT_EQ(view.endFrame, c.wantEnd);
    EXPECT_EQ(view.currentFrame, c.wantCurrent);
    EXPECT_EQ(view.nextFrame, c.wantNext);
    EXPECT_EQ(view.frameFraction, 0.0f);
  }
}

TEST_F(ModelViewTest, FrameStateIsStoredUnclamped) {
  view.setFrameState(-4, 100, 77, -1, 2.5f);
  EXPECT_EQ(view.startFrame, -4);
  EXPECT_EQ(view.endFrame, 100);
  EXPECT_EQ(pair_of(view), Pair(77, -1));
  EXPECT_EQ(view.frameFraction, 2.5f);
}

// --- Mouse camera ----------------------------------------------------------

Event mouse(EventType type, int x, int y, int buttons = 0, int modifiers = 0) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.buttons = buttons;
  e.modifiers = modifiers;
  return e;
}

// Counts the pictures drawn.
class CountingView : public ModelView {
public:
  CountingView() : ModelView(8, 8) {}
  void draw() override {
    ++draws;
    ModelView::draw();
  }
  int draws = 0;
};

TEST(ModelViewMouse, DragsMoveTheCameraFromItsStateAtMouseDown) {
  struct Case {
    const char* name;
    int buttons, modifiers;
    float rotX, rotY, panX, panY, distance;
  };
  // Start: rotations 10/20, pan 1/2, distance 50; press at (100, 100), drag to (130, 90).
  const Case cases[] = {
      {"left rotates", MOUSE_LEFT, 0, 0, 50, 1, 2, 50},
      {"ctrl changes nothing", MOUSE_LEFT, MOD_CTRL, 0, 50, 1, 2, 50},
      {"left wins over right", MOUSE_LEFT | MOUSE_RIGHT, 0, 0, 50, 1, 2, 50},
      {"shift+left pans", MOUSE_LEFT, MOD_SHIFT, 10, 20, -29, -8, 50},
      {"right zooms", MOUSE_RIGHT, 0, 10, 20, 1, 2, 40},
      {"shift+right still zooms", MOUSE_RIGHT, MOD_SHIFT, 10, 20, 1, 2, 40},
      {"middle does nothing", MOUSE_MIDDLE, 0, 10, 20, 1, 2, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingView v;
    v.rotationX = 10, v.rotationY = 20, v.panX = 1, v.panY = 2, v.distance = 50;
    EXPECT_NE(v.handleEvent(mouse(EV_MOUSE_DOWN, 100, 100, c.buttons, c.modifiers)), 0);
    const int before = v.draws;
    // Each drag counts from the mouse-down, not from the previous drag.
    EXPECT_NE(v.handleEvent(mouse(EV_DRAG, 117, 131, c.buttons, c.modifiers)), 0);
    EXPECT_NE(v.handleEvent(mouse(EV_DRAG, 130, 90, c.buttons, c.modifiers)), 0);
    EXPECT_EQ(v.draws, before + 2);
    EXPECT_EQ(v.rotationX, c.rotX);
    EXPECT_EQ(v.rotationY, c.rotY);
    EXPECT_EQ(v.panX, c.panX);
    EXPECT_EQ(v.panY, c.panY);
    EXPECT_EQ(v.distance, c.distance);
  }
}

TEST(ModelViewMouse, MovesAndReleasesAreIgnored) {
  CountingView v;
  const int before = v.draws;
  for (EventType t : {EV_MOUSE_MOVE, EV_MOUSE_UP, EV_KEY_DOWN, EV_SIZE})
    EXPECT_NE(v.handleEvent(mouse(t, 40, 40, MOUSE_LEFT)), 0);
  EXPECT_EQ(v.draws, before);
  EXPECT_EQ(v.rotationX, 0.0f);
  EXPECT_EQ(v.rotationY, 0.0f);
}

// --- Centring and slots ----------------------------------------------------

// "Center Model" frames what plays, not the frame on show: the same camera
// whichever frame that is, turned back to no turn, as a preset frames it.
TEST_F(ModelViewTest, CenterModelFramesThePlayingRangeWhicheverFrameIsOnShow) {
  // A body whose frame 1 reaches up to 100, a head above it, a weapon out to
  // x 50, and a merged model of one frame below the others.
  mdx_model_ptr body = make_model(3, {{-10, 0, -5}, {10, 60, 5}});
  body->frames[1].verts[1].pos[1] = 100;
  view.setModel(0, std::move(body));
  view.setModel(1, make_model(3, {{-5, 60, -5}, {5, 80, 5}}));
  view.setModel(3, make_model(3, {{0, 20, -2}, {50, 30, 2}}));
  view.setModel(2, make_model(1, {{0, -40, 0}, {1, -39, 1}}));
  view.setFrameRange(0, 2);
  ASSERT_TRUE(view.fitFrames(0, 2));
  const float panX = view.panX, panY = view.panY, distance = view.distance;
  // The box spans x -10..50 and y -40..100.
  EXPECT_FLOAT_EQ(panX, 20);
  EXPECT_FLOAT_EQ(panY, 30);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    view.setFrameState(0, 2, frame, (frame + 1) % 3, 0.5f);
    view.rotationX = 30, view.rotationY = 40, view.panX = 7, view.panY = 8, view.distance = 9;
    view.centerModel();
    EXPECT_EQ(view.rotationX, 0.0f);
    EXPECT_EQ(view.rotationY, 0.0f);
    EXPECT_FLOAT_EQ(view.panX, panX);
    EXPECT_FLOAT_EQ(view.panY, panY);
    EXPECT_FLOAT_EQ(view.distance, distance);
  }
  // A range given leaves out what lies outside it: frame 0 alone is lower.
  view.centerModel(0, 0);
  EXPECT_LT(view.panY, panY);
}

TEST_F(ModelViewTest, CenterModelWithoutAFirstFrameKeepsTheCamera) {
  for (int kind = 0; kind < 3; ++kind) {
    // No model, one without frames, one whose first frame has no vertices.
    view.setModel(0, kind == 0 ? nullptr : kind == 1 ? make_model(0) : make_model(1, {}));
    view.rotationX = 30, view.rotationY = 40, view.panX = 7, view.panY = 8, view.distance = 9;
    view.centerModel();
    EXPECT_EQ(view.rotationX, 30.0f);
    EXPECT_EQ(view.rotationY, 40.0f);
    EXPECT_EQ(view.panX, 7.0f);
    EXPECT_EQ(view.panY, 8.0f);
    EXPECT_EQ(view.distance, 9.0f);
  }
}

TEST_F(ModelViewTest, EmptyPathOrNullEmptiesTheSlot) {
  for (int slot : {0, 3, 5}) {
    view.setModel(slot, make_model(2));
    EXPECT_EQ(view.setModel(slot, ""), nullptr);
    EXPECT_EQ(view.model(slot), nullptr);
    view.setModel(slot, make_model(2));
    EXPECT_EQ(view.setModel(slot, static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(view.model(slot), nullptr);
    view.setModel(slot, make_model(2));
    EXPECT_EQ(view.setModel(slot, mdx_model_ptr()), nullptr);
    EXPECT_EQ(view.model(slot), nullptr);
  }
}

TEST_F(ModelViewTest, UnreadableFileEmptiesTheSlot) {
  view.setModel(1, make_model(2));
  EXPECT_EQ(view.setModel(1, "/nonexistent/orvane/model.mdx"), nullptr);
  EXPECT_EQ(view.model(1), nullptr);
}

TEST_F(ModelViewTest, ModelFileIsReadIntoTheSlotAndBoundsTheRange) {
  mdx_fixture_t fx;
  for (int i = 0; i < 3; ++i)
    fx.frames.push_back(mdx_fixture_frame_from_points("run" + std::to_string(i), {{0, 0, 0}, {10, 20, 60}}));
  const std::string path = test_temp_dir("model_view") + "/three.mdx";
  ASSERT_TRUE(mdx_fixture_write(path, fx));
  view.setModel(0, make_model(40));
  mdx_model_t* m = view.setModel(0, path.c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(view.model(0), m);
  view.setFrameRange(0, 100);
  EXPECT_EQ(view.endFrame, 2);
  // File z is the view's y: the box runs 0..60 upwards.
  view.centerModel();
  EXPECT_FLOAT_EQ(view.panY, 30);
}

TEST_F(ModelViewTest, PuttingTheSameModelBackKeepsIt) {
  mdx_model_t* m = view.setModel(2, make_model(3));
  EXPECT_EQ(view.setModel(2, mdx_model_ptr(m)), m);
  ASSERT_EQ(view.model(2), m);
  EXPECT_EQ(m->frames.size(), 3u);  // still alive
}

}  // namespace
