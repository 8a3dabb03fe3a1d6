// Bitmap font: one 16 x 16 glyph sheet drawn through two sets of 256 display lists,
// printed in the fixed 800 x 600 text space whatever the display resolution.
#include "render/gl.h"
#include "render/render.h"
#include "render/render_local.h"
#include "render/texture_slots.h"
#include "render/ui.h"

unsigned int smallFontBase = 0;
unsigned int largeFontBase = 0;

namespace {

unsigned int BuildFontLists(int width, int height, int advance) {
  GLuint base = glGenLists(256);
  for (int g = 0; g < 256; ++g) {
    float s = float(g % 16) / 16.0f;
    float t1 = 1.0f - float(g / 16) / 16.0f;
    float t0 = t1 - 1.0f / 16.0f;
    glNewList(base + GLuint(g), GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(s, t0);
    glVertex2i(0, 0);
    glTexCoord2f(s + 1.0f / 16.0f, t0);
    glVertex2i(width, 0);
    glTexCoord2f(s + 1.0f / 16.0f, t1);
    glVertex2i(width, height);
    glTexCoord2f(s, t1);
    glVertex2i(0, height);
    glEnd();
    glTranslated(advance, 0, 0);
    glEndList();
  }
  return base;
}

}  // namespace

void BuildFonts() {
  smallFontBase = BuildFontLists(19, 20, 10);
  largeFontBase = BuildFontLists(25, 27, 13);
}

void DestroyFonts() {
  if (smallFontBase) glDeleteLists(smallFontBase, 256);
  if (largeFontBase) glDeleteLists(largeFontBase, 256);
  smallFontBase = largeFontBase = 0;
}

void DrawTextAt(int font, int x, int y, int set, const char* text, const float* rgb, float alpha) {
  const bool small = font == kSmallFont;
  glDisable(GL_DEPTH_TEST);
  PushOverlayProjection();
  glPushMatrix();
  glLoadIdentity();
  glTranslated(x, y, 0);
  if (set > 1) set = 1;
  if (set < 0) set = 0;
  glListBase((small ? smallFontBase : largeFontBase) + 128 * GLuint(set) - 32);
  glEnable(GL_BLEND);
  if (rgb) glColor4f(rgb[0], rgb[1], rgb[2], alpha);
  UiAlphaBlendFunc();
  glBindTexture(GL_TEXTURE_2D, tgaTextures[kTgaFont].texture);
  int length = 0;
  while (length < 255 && text[length]) ++length;
  // each byte is a signed offset from the list base
  glCallLists(length, GL_BYTE, text);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  PopProjection();
  glPopMatrix();
  glBlendFunc(GL_ONE, GL_ONE);
  if (small) glColor4f(1, 1, 1, 1);
}
