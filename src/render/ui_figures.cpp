// Bars of the selection screens' figures: a dim track and its filled share.
#include <algorithm>

#include "render/gl.h"
#include "render/render.h"
#include "render/ui.h"

void DrawFigureBars(const FigureBar* bars, int count, float alpha) {
  if (!bars || count <= 0) return;
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  PushOverlayProjection();
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_QUADS);
  for (int k = 0; k < count; ++k) {
    const FigureBar& b = bars[k];
    const float filled = b.x + b.width * std::clamp(b.fill, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.18f * alpha);
    glVertex2f(filled, b.y);
    glVertex2f(b.x + b.width, b.y);
    glVertex2f(b.x + b.width, b.y + b.height);
    glVertex2f(filled, b.y + b.height);
    glColor4f(b.rgb[0], b.rgb[1], b.rgb[2], alpha);
    glVertex2f(b.x, b.y);
    glVertex2f(filled, b.y);
    glVertex2f(filled, b.y + b.height);
    glVertex2f(b.x, b.y + b.height);
  }
  glEnd();
  glPopMatrix();
  PopProjection();
  glPopAttrib();
}
