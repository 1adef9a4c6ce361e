// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/model_view.h"

#include "model/md2_read.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/app.h"
#include "platform/system.h"
#include "view/camera_presets.h"
#include "view/turntable.h"

namespace {

bool valid_model_slot(int slot) { return slot >= 0 && slot < MODEL_SLOTS; }

}  // namespace

ModelView::ModelView(int width, int height) : GlWindow(width, height) { init(); }

void ModelView::init() {
  setFrameRange(0, 0);
  setRenderMode(RENDER_WIREFRAME);
  setFlag(VIEW_WATER, false);
  setFlag(VIEW_LIGHT, false);
  setFlag(VIEW_SHININESS, false);
  setFlag(VIEW_INTERPOLATE, true);
  setFlag(VIEW_PAUSED, false);
  setFlag(VIEW_BACKGROUND, false);
  setFrameTime(125);
  setBackgroundColor(0, 0, 0);
  setShadeColor(1, 1, 1);
  setWireframeColor(1, 1, 1);
  setLightColor(1, 1, 1);
  setBrightness(5);
  setTextureSizeLimit(512);
}

ModelView::~ModelView() {
  if (app_idle_target() == this) app_set_idle_target(nullptr);
  // The on-screen context shares them with the toolkit's, which outlives
  // the view.
  deleteSlotTextures();
}

mdx_model_t* ModelView::setModel(int slot, const char* path, std::string* error) {
  if (!valid_model_slot(slot)) return nullptr;
  // The old model goes first, also when the new file then fails to read.
  models[slot].reset();
  hiddenObjects[slot] = 0;
  highlights_[slot].clear();
  if (path && *path) models[slot] = model_read_file(path, error);
  return models[slot].get();
}

mdx_model_t* ModelView::setModel(int slot, mdx_model_ptr model) {
  if (!valid_model_slot(slot)) return nullptr;
  // The slot's own model handed back stays; it has one owner.
  if (models[slot] == model) {
    (void)model.release();
  } else {
    models[slot] = std::move(model);
    hiddenObjects[slot] = 0;
    highlights_[slot].clear();
  }
  return models[slot].get();
}

mdx_model_t* ModelView::model(int slot) const { return valid_model_slot(slot) ? models[slot].get() : nullptr; }

void ModelView::setObjectHidden(int slot, int object, bool hidden) {
  if (!valid_model_slot(slot) || object < 0 || object >= MDX_MAX_OBJECTS) return;
  if (hidden)
    hiddenObjects[slot] |= 1u << object;
  else
    hiddenObjects[slot] &= ~(1u << object);
}

bool ModelView::objectHidden(int slot, int object) const {
  return valid_model_slot(slot) && object >= 0 && object < MDX_MAX_OBJECTS && (hiddenObjects[slot] >> object & 1u);
}

void ModelView::setFlag(int flag, bool on) {
  if (on)
    flags |= flag;
  else
    flags &= ~flag;
}

void ModelView::setFrameTime(float ms) { frameTime = ms >= 0 ? ms : 0; }

void ModelView::setBackgroundColor(float r, float g, float b) {
  backgroundColor[0] = r, backgroundColor[1] = g, backgroundColor[2] = b;
}
void ModelView::setShadeColor(float r, float g, float b) {
  shadeColor[0] = r, shadeColor[1] = g, shadeColor[2] = b;
}
void ModelView::setWireframeColor(float r, float g, float b) {
  wireframeColor[0] = r, wireframeColor[1] = g, wireframeColor[2] = b;
}
void ModelView::setLightColor(float r, float g, float b) {
  lightColor[0] = r, lightColor[1] = g, lightColor[2] = b;
}

void ModelView::setBrightness(int percent) {
  brightness = static_cast<float>(percent) / 100.0f;
  reloadTextures();
  redraw();
}

void ModelView::centerModel(int first, int last) {
  // Turned back to no turn and framed over the frames that play, as
  // presets and --fit frame them: the same picture whichever frame is on
  // show, with a character's head, legs and weapon in it. Nothing to
  // measure leaves the camera as it was.
  const float x = rotationX, y = rotationY;
  rotationX = rotationY = 0;
  if (fitFrames(first, last)) return;
  rotationX = x;
  rotationY = y;
}

void ModelView::showPreset(int preset, int first, int last) {
  const camera_preset_t& p = camera_preset(preset);
  rotationX = p.rotationX;
  rotationY = p.rotationY;
  fitFrames(first, last);
}

bool ModelView::fitFrames(int first, int last, bool turning) {
  // A merged model sits out the frames it lacks, so only the frames it has
  // count; empty frames give a box inside out and are left out.
  bounds_t b{};
  bool measured = false;
  for (const mdx_model_ptr& m : models) {
    if (!m) continue;
    const int frames = static_cast<int>(m->frames.size());
    for (int f = std::max(first, 0); f <= last && f < frames; ++f) {
      bounds_t box;
      if (!mdx_frame_bounds(m.get(), box, f) || box.maxX < box.minX) continue;
      if (measured)
        box = {std::min(b.minX, box.minX), std::max(b.maxX, box.maxX), std::min(b.minY, box.minY),
               std::max(b.maxY, box.maxY), std::min(b.minZ, box.minZ), std::max(b.maxZ, box.maxZ)};
      b = box;
      measured = true;
    }
  }
  if (!measured) return false;
  if (turning) b = turntable_swept_box(b);
  const int h = viewHeight();
  const float aspect = h > 0 ? static_cast<float>(viewWidth()) / static_cast<float>(h) : 1.0f;
  const camera_framing_t framing = camera_fit(b, rotationX, rotationY, aspect);
  panX = framing.panX;
  panY = framing.panY;
  distance = framing.distance;
  return true;
}

int ModelView::handleEvent(const Event& event) {
  switch (event.type) {
    case EV_DROP:
      // Files dropped on the picture are the main window's business.
      return parent() ? parent()->dispatch(event) : 0;
    case EV_IDLE:
      if (hasFlag(VIEW_PAUSED)) return 0;
      clockStep(sys_ticks_ms());
      redraw();
      return 1;
    case EV_MOUSE_DOWN:
      mouseX0_ = event.x;
      mouseY0_ = event.y;
      rotationX0_ = rotationX;
      rotationY0_ = rotationY;
      panX0_ = panX;
      panY0_ = panY;
      distance0_ = distance;
      pressedButtons_ = event.buttons;
      dragged_ = false;
      return 1;
    case EV_MOUSE_UP:
      if (!dragged_ && pressedButtons_ == MOUSE_LEFT && onClick) onClick(event.x, event.y);
      pressedButtons_ = 0;
      return 1;
    case EV_DRAG: {
      const float dx = static_cast<float>(event.x - mouseX0_);
      const float dy = static_cast<float>(event.y - mouseY0_);
      // A hand's tremble during a click is no turn.
      if (std::abs(event.x - mouseX0_) + std::abs(event.y - mouseY0_) > 2) dragged_ = true;
      if (event.buttons & MOUSE_LEFT) {
        if (event.modifiers & MOD_SHIFT) {
          // The model follows the pointer: screen y grows downwards.
          panX = panX0_ - dx;
          panY = panY0_ + dy;
        } else {
          rotationX = rotationX0_ + dy;
          rotationY = rotationY0_ + dx;
        }
      } else if (event.buttons & MOUSE_RIGHT) {
        distance = distance0_ + dy;
      }
      redraw();
      return 1;
    }
    case EV_KEY_DOWN:
      if (turnByKey(event.key)) redraw();
      return 1;
    case EV_WHEEL:
      // Away from the user brings the model closer; one notch is 120.
      zoomBy(static_cast<float>(event.y) / 120.0f);
      redraw();
      return 1;
    default:
      return 1;
  }
}

bool ModelView::turnByKey(int key) {
  // The same sense as a drag: right turns like a drag to the right.
  const float step = 5.0f;
  switch (key) {
    case KEY_LEFT: rotationY -= step; return true;
    case KEY_RIGHT: rotationY += step; return true;
    case KEY_UP: rotationX -= step; return true;
    case KEY_DOWN: rotationX += step; return true;
    case KEY_PLUS:
    case KEY_EQUAL: zoomBy(1); return true;
    case KEY_MINUS: zoomBy(-1); return true;
    default:
      if (key < KEY_1 || key >= KEY_1 + int(CAMERA_PRESETS)) return false;
      showPreset(key - KEY_1, startFrame, endFrame);
      return true;
  }
}

void ModelView::zoomBy(float steps) {
  // A tenth of the distance per step, at least one unit, so the camera can
  // still come back from the model's centre.
  distance -= steps * std::max(1.0f, std::fabs(distance) * 0.1f);
}
