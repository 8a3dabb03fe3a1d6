// Bitmap font: one 16 x 16 glyph sheet in two sets of 128 glyphs, each string drawn as
// one run of quads in the fixed 800 x 600 text space whatever the display resolution.
#include "render/gl.h"
#include "render/render.h"
#include "render/render_local.h"
#include "render/texture_slots.h"
#include "render/ui.h"

namespace {

// A glyph's quad in text units and the pen's step after it, for each font.
struct Glyphs {
  int width, height, advance;
};
constexpr Glyphs kSmallGlyphs = {19, 20, 10};
constexpr Glyphs kLargeGlyphs = {25, 27, 13};

}  // namespace

void DrawTextAt(int font, int x, int y, int set, const char* text, const float* rgb, float alpha) {
  const bool small = font == kSmallFont;
  glDisable(GL_DEPTH_TEST);
  PushOverlayProjection();
  glPushMatrix();
  glLoadIdentity();
  glTranslated(x, y, 0);
  if (set > 1) set = 1;
  if (set < 0) set = 0;
  glEnable(GL_BLEND);
  if (rgb) glColor4f(rgb[0], rgb[1], rgb[2], alpha);
  UiAlphaBlendFunc();
  glBindTexture(GL_TEXTURE_2D, tgaTextures[kTgaFont].texture);
  // The whole string as one run of quads. Each byte is a signed offset from the set's
  // first glyph (space); one beyond the sheet's 256 glyphs draws nothing and moves
  // the pen nothing.
  const Glyphs& glyphs = small ? kSmallGlyphs : kLargeGlyphs;
  int pen = 0;
  glBegin(GL_QUADS);
  for (int i = 0; i < 255 && text[i]; ++i) {
    int g = 128 * set - 32 + int(static_cast<signed char>(text[i]));
    if (g < 0 || g > 255) continue;
    // the glyph's cell on the 16 x 16 sheet, its first row at the top
    float s0 = float(g % 16) / 16.0f;
    float t1 = 1.0f - float(g / 16) / 16.0f;
    float t0 = t1 - 1.0f / 16.0f;
    glTexCoord2f(s0, t0);
    glVertex2i(pen, 0);
    glTexCoord2f(s0 + 1.0f / 16.0f, t0);
    glVertex2i(pen + glyphs.width, 0);
    glTexCoord2f(s0 + 1.0f / 16.0f, t1);
    glVertex2i(pen + glyphs.width, glyphs.height);
    glTexCoord2f(s0, t1);
    glVertex2i(pen, glyphs.height);
    pen += glyphs.advance;
  }
  glEnd();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  PopProjection();
  glPopMatrix();
  glBlendFunc(GL_ONE, GL_ONE);
  if (small) glColor4f(1, 1, 1, 1);
}
