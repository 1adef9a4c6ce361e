// SPDX-License-Identifier: GPL-3.0-or-later
// One picture of the scene: background, models, water.
#include <GL/gl.h>
#include <GL/glu.h>

#include "image/image.h"
#include "view/camera_presets.h"
#include "view/model_view.h"

namespace {

void set_diffuse(const float rgb[3]) {
  const float c[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
}

void draw_background(GLuint texture) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // y = 0 at the top edge, so the texture's first row lands there.
  glOrtho(0, 1, 1, 0, 1, -1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  // The alpha is inert: blending is off here.
  glColor4f(1, 1, 1, 0.3f);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(0, 1);
  glVertex2f(0, 1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 0);
  glEnd();
  glPopMatrix();
}

void water_quad() {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-100, 0, -100);
  glTexCoord2f(1, 0);
  glVertex3f(100, 0, -100);
  glTexCoord2f(1, 1);
  glVertex3f(100, 0, 100);
  glTexCoord2f(0, 1);
  glVertex3f(-100, 0, 100);
  glEnd();
}

// Inherits polygon mode, depth test and texturing from the models drawn
// before it: an outline in wireframe, a plain white sheet when the last
// model had no skin. keepAlpha: the alpha channel gains the water's cover
// (the colour blend would square it), in a pass of its own before the
// colour so that the depth the colour writes cannot hide it.
void draw_water(GLuint texture, bool keepAlpha) {
  glDisable(GL_LIGHTING);
  glNormal3f(0, 1, 0);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 0.3f);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (keepAlpha) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    water_quad();
    glPopAttrib();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  water_quad();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace

// A merged model with fewer frames than the main one sits out the frames it
// lacks.
bool ModelView::frameShown(const mdx_model_t* model) const {
  const int frames = static_cast<int>(model->frames.size());
  return currentFrame >= 0 && currentFrame < frames && nextFrame >= 0 && nextFrame < frames;
}

// Acts on the next texture upload, not on the picture.
void ModelView::setUploadScale() {
  const float scale = 1.0f + 5.0f * brightness;
  glPixelTransferf(GL_RED_SCALE, scale);
  glPixelTransferf(GL_GREEN_SCALE, scale);
  glPixelTransferf(GL_BLUE_SCALE, scale);
}

// A skin loaded while the window is hidden is scaled as if the view had
// drawn.
void ModelView::drawHidden() { setUploadScale(); }

void ModelView::draw() {
  const int width = viewWidth();
  const int height = viewHeight();

  // Transparent: black, so that edges and water blended over it carry no
  // tint once readPicture takes their alpha out again.
  if (hasFlag(VIEW_TRANSPARENT))
    glClearColor(0, 0, 0, 0);
  else
    glClearColor(backgroundColor[0], backgroundColor[1], backgroundColor[2], 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Each draw decides whether culling is on. The models wind their
  // triangles so that OpenGL takes the outside faces for back faces:
  // culling the front keeps the outside. Set here, as the on-screen context
  // comes only with the window's first show.
  glCullFace(GL_FRONT);
  // A view with no height has no aspect ratio: leave it cleared.
  if (width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);

  const GLuint backgroundTexture = textures[TEXTURE_BACKGROUND - 1];
  if (hasFlag(VIEW_BACKGROUND) && backgroundTexture) draw_background(backgroundTexture);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(VIEW_FIELD_OF_VIEW, static_cast<float>(width) / static_cast<float>(height), 1.0, 1024.0);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  if (hasFlag(VIEW_LIGHT)) {
    // Given under the identity, so the light stays on the viewing axis behind
    // the eye whatever the camera does.
    const float position[4] = {0, 0, distance, 1};
    const float diffuse[4] = {lightColor[0], lightColor[1], lightColor[2], 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  }

  setUploadScale();

  glTranslatef(-panX, -panY, -distance);
  glRotatef(rotationX, 1, 0, 0);
  glRotatef(rotationY, 0, 1, 0);

  const bool shiny = hasFlag(VIEW_SHININESS);
  const float specular[4] = {shiny ? 1.0f : 0.0f, shiny ? 1.0f : 0.0f, shiny ? 1.0f : 0.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shiny ? 128.0f : 0.0f);

  if (hasFlag(VIEW_LIGHT)) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
  } else {
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
  }

  static const float white[3] = {1, 1, 1};
  switch (renderMode) {
  case RENDER_WIREFRAME:
    // Every edge shows, hidden and back-facing ones included; the shade
    // model stays as the last filled mode left it.
    glColor3fv(wireframeColor);
    set_diffuse(wireframeColor);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    break;
  case RENDER_FLAT:
  case RENDER_SMOOTH:
    glColor3fv(shadeColor);
    set_diffuse(shadeColor);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(renderMode == RENDER_FLAT ? GL_FLAT : GL_SMOOTH);
    break;
  case RENDER_TEXTURED:
    glColor3fv(white);
    set_diffuse(white);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    break;
  default:
    break;
  }

  for (int slot = 0; slot < MODEL_SLOTS; ++slot) {
    const mdx_model_t* model = models[slot].get();
    if (!model) continue;
    const GLuint texture = textures[skin_texture_slot(slot) - 1];
    if (renderMode == RENDER_TEXTURED) {
      if (texture) {
        set_diffuse(white);
        glEnable(GL_TEXTURE_2D);
      } else {
        set_diffuse(shadeColor);
        glDisable(GL_TEXTURE_2D);
      }
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    if (frameShown(model))
      drawer_.draw(model, currentFrame, nextFrame, frameFraction, hasFlag(VIEW_INTERPOLATE), hiddenObjects[slot]);
  }

  const GLuint waterTexture = textures[TEXTURE_WATER - 1];
  if (hasFlag(VIEW_WATER) && waterTexture) draw_water(waterTexture, hasFlag(VIEW_TRANSPARENT));

  drawHighlights();

  // Last, so the water and the models' state are as before and the boxes
  // show over both.
  if (hasFlag(VIEW_HITBOXES)) {
    for (int slot = 0; slot < MODEL_SLOTS; ++slot) {
      const mdx_model_t* model = models[slot].get();
      if (model && frameShown(model))
        drawer_.drawHitBoxes(model, currentFrame, nextFrame, frameFraction, hasFlag(VIEW_INTERPOLATE),
                             hiddenObjects[slot]);
    }
  }

  glPopMatrix();
  if (onDrawn) onDrawn();
}

bool ModelView::readPicture(image_t& out) {
  redraw();
  const bool alpha = hasFlag(VIEW_TRANSPARENT);
  if (!readPixels(out, alpha)) return false;
  if (alpha) image_unpremultiply(out);
  return true;
}
