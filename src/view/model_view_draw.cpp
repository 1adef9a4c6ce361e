// Placeholder picture until the scene drawing arrives: the background colour.
#include <GL/gl.h>

#include "view/model_view.h"

void ModelView::draw() {
  glViewport(0, 0, viewWidth(), viewHeight());
  glClearColor(backgroundColor[0], backgroundColor[1], backgroundColor[2], 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
