// Bars of the selection screens' figures: a dim track and its filled share.
#include <algorithm>

#include "render/gl.h"
#include "render/render.h"
#include "render/render_local.h"
#include "render/ui.h"

// Draws each bar as two quads that meet at the filled edge, so the track and the share never blend
// over each other.
void DrawFigureBars(const FigureBar* bars, int count, float alpha) {
  if (!bars || count <= 0) return;
  BeginFlatLayer();
  glDisable(GL_FOG);
  glBegin(GL_QUADS);
  for (int k = 0; k < count; ++k) {
    const FigureBar& b = bars[k];
    // A bar at x 100 and 200 wide with fill 0.25 splits at 150; fill 1.5 is held to 1.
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
  EndFlatLayer();
}
