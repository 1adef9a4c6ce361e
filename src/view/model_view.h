// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The OpenGL view: six model slots, eight texture slots, the camera, render
// settings and the animation clock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/image.h"
#include "model/mdx.h"
#include "platform/gl_window.h"
#include "view/model_draw.h"
#include "view/view_slots.h"

enum {
  VIEW_WATER = 1,
  VIEW_LIGHT = 2,
  VIEW_SHININESS = 4,
  VIEW_INTERPOLATE = 8,
  VIEW_PAUSED = 32,
  VIEW_BACKGROUND = 64,
  VIEW_HITBOXES = 128,  // each sub-object's hit box, over the models
  // For pictures with a transparent background: cleared to black at alpha
  // 0 whatever the background colour, the water keeping its own alpha.
  VIEW_TRANSPARENT = 256,
};

enum {
  RENDER_WIREFRAME = 0,
  RENDER_FLAT = 1,
  RENDER_SMOOTH = 2,
  RENDER_TEXTURED = 3,
};

class ModelView : public GlWindow {
public:
  // On-screen child of the main window.
  explicit ModelView(Widget* parent);
  // Offscreen, for the command-line tool and the drawing tests.
  ModelView(int width, int height);
  ~ModelView() override;

  int handleEvent(const Event& event) override;
  void draw() override;
  void drawHidden() override;

  // Models and textures.
  // Reads path (MDX or MD2) into a slot; null, the slot empty and *error
  // (when given) saying why, when it cannot be read.
  mdx_model_t* setModel(int slot, const char* path, std::string* error = nullptr);
  // Puts an already read model into a slot.
  mdx_model_t* setModel(int slot, mdx_model_ptr model);
  mdx_model_t* model(int slot) const;
  // Sub-objects (from 0) of a slot's model left out of the picture, with
  // their hit boxes; a new model in the slot shows all of its own.
  void setObjectHidden(int slot, int object, bool hidden);
  bool objectHidden(int slot, int object) const;
  // path is lower-cased in place; returns the slot on success, else 0.
  // *why (when given) says why nothing was loaded: after a reader's failure
  // the reader has already shown its own message.
  int loadTexture(char* path, int slot, std::string* why = nullptr);
  // Scales a 24-bit picture read elsewhere into OpenGL texture `name` as
  // loadTexture does, into a new texture (a name from glGenTextures) when
  // name is 0. Returns the texture's name, or 0 with *why (when given)
  // saying why. The view deletes only its slots' own textures.
  unsigned makeTexture(const image_t& picture, unsigned name, std::string* why = nullptr);
  // The picture loadTexture put into a texture slot, as read (full size, no
  // brightness), while the slot shows it; null otherwise. For the exports.
  const image_t* picture(int slot) const;
  // Puts a picture read elsewhere into a texture slot as loadTexture puts the
  // one it reads, `file` being where it came from. Returns the slot, or 0
  // with the slot as it was and *why (when given) saying why.
  int setTexture(int slot, image_ptr picture, const std::string& file, std::string* why = nullptr);
  // The file a texture slot's picture was read from, while the slot shows
  // it; "" otherwise.
  std::string textureFile(int slot) const;

  // Settings; only setBrightness redraws (the textures on show are loaded
  // again at the new brightness).
  void setRenderMode(int mode) { renderMode = mode; }
  void setFlag(int flag, bool on);
  bool hasFlag(int flag) const { return (flags & flag) == flag; }
  void setFrameTime(float ms);
  void setBackgroundColor(float r, float g, float b);
  void setShadeColor(float r, float g, float b);
  void setWireframeColor(float r, float g, float b);
  void setLightColor(float r, float g, float b);
  void setBrightness(int percent);
  void setTextureSizeLimit(int pixels) { textureSizeLimit = pixels; }
  // Turns the camera back to no turn and frames every loaded model over
  // frames first..last, as fitFrames (the playing range when not given).
  void centerModel(int first, int last);
  void centerModel() { centerModel(startFrame, endFrame); }
  // Turns the camera to preset `preset` (view/camera_presets.h) and frames
  // the models over frames first..last, as fitFrames.
  void showPreset(int preset, int first, int last);
  // Pans and backs the camera off so that every loaded model, at every frame
  // from first to last that it has, stays inside the picture at the present
  // turn (turning: at any turn about the vertical axis as well). False, the
  // camera as it was, with nothing to measure.
  bool fitFrames(int first, int last, bool turning = false);

  // Draws and reads the picture as a file keeps it: 24-bit RGB, or with
  // VIEW_TRANSPARENT 32-bit RGBA, the model opaque and the water as seen
  // through. False when it cannot be read back.
  bool readPicture(image_t& out);

  // Animation.
  void setFrameRange(int start, int end);
  void setFrameState(int start, int end, int current, int next, float fraction);
  // The clock's part of an idle event at tick count `now` (milliseconds):
  // advances the fraction and the frames; no pause check and no redraw.
  void clockStep(uint32_t now);
  // Called whenever the clock has moved the animation to another frame.
  std::function<void()> onFrameAdvanced;

  // Picking and highlighting (model_view_pick.cpp); triangles are numbered
  // as skin_layout_triangles (model/skin_layout.h) numbers them.
  // The shown triangle of a slot's model under client pixel (x, y) at the
  // positions on show, -1 for none.
  int pickTriangle(int slot, int x, int y) const;
  // Triangles of a slot's model drawn filled over the picture, seen through
  // the model; a new model in the slot has none.
  void setHighlight(int slot, const std::vector<int>& triangles);
  const std::vector<int>& highlight(int slot) const;
  // A left click that turned nothing (no drag between press and release), at
  // client pixel x, y.
  std::function<void(int x, int y)> onClick;
  // Called after each picture drawn, for what follows the view (the skin
  // layout's faces turned from the camera).
  std::function<void()> onDrawn;

  // Camera. Arrow keys turn it by 5 degrees; +/- and the wheel zoom; 1 to 6
  // show the presets, framed over the frame range.
  bool turnByKey(int key);
  void zoomBy(float steps);  // positive: closer
  float rotationX = 0, rotationY = 0, panX = 0, panY = 0, distance = 50.0f;
  // Slots.
  mdx_model_ptr models[MODEL_SLOTS];
  unsigned hiddenObjects[MODEL_SLOTS] = {};  // bit o: sub-object o is hidden
  // The texture each slot shows (0: none), index slot - 1: its own, or one
  // made with makeTexture.
  unsigned textures[TEXTURE_SLOTS] = {};
  int textureSizeLimit = 512;
  int renderMode = RENDER_WIREFRAME;
  // Clock.
  float frameFraction = 0;
  int currentFrame = 0, nextFrame = 0, startFrame = 0, endFrame = 0;
  float frameTime = 125.0f;
  // Colours, 0..1.
  float backgroundColor[3] = {0, 0, 0};
  float shadeColor[3] = {1, 1, 1};
  float wireframeColor[3] = {1, 1, 1};
  float lightColor[3] = {1, 1, 1};
  float brightness = 0.05f;
  int flags = VIEW_INTERPOLATE;

private:
  void init();
  bool frameShown(const mdx_model_t* model) const;
  void setUploadScale();
  // Uploads each texture slot's picture again (at the present brightness).
  void reloadTextures();
  void drawHighlights();
  // Mouse state at the last mouse-down.
  int mouseX0_ = 0, mouseY0_ = 0;
  int pressedButtons_ = 0;
  bool dragged_ = false;
  std::vector<int> highlights_[MODEL_SLOTS];
  float rotationX0_ = 0, rotationY0_ = 0, panX0_ = 0, panY0_ = 0, distance0_ = 0;
  uint32_t lastTick_ = 0;
  bool stepped_ = false;  // a clock step has happened since construction
  void deleteSlotTextures();
  ModelDrawer drawer_;
  image_ptr pictures_[TEXTURE_SLOTS];
  // Each slot's own texture, made by its first picture and refilled by the
  // next ones (0: none yet).
  unsigned slotTextures_[TEXTURE_SLOTS] = {};
  std::string textureFiles_[TEXTURE_SLOTS];
};
