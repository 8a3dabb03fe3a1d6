// Bitmap font: one 16 x 16 glyph sheet drawn through two sets of 256 display lists,
// printed in the fixed 800 x 600 text space whatever the display resolution.
#include <cstdarg>
#include <cstdio>

#include "game/game.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/texture_slots.h"

float textAlpha = 1.0f;
int textColor = 0;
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

void Print(unsigned int fontBase, int x, int y, int set, const char* text, bool resetColor) {
  glDisable(GL_DEPTH_TEST);
  PushOverlayProjection();
  glPushMatrix();
  glLoadIdentity();
  glTranslated(x, y, 0);
  if (set > 1) set = 1;
  if (set < 0) set = 0;
  glListBase(fontBase + 128 * GLuint(set) - 32);
  glEnable(GL_BLEND);
  if (textColor == 0) glColor4f(1, 1, 1, textAlpha);
  if (textColor == 1) glColor4f(1, 0, 0, textAlpha);
  if (textColor == 2) glColor4f(0, 1, 0, textAlpha);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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
  if (resetColor) glColor4f(1, 1, 1, 1);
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

void PrintText(int x, int y, int set, const char* format, ...) {
  if (!format) return;
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Print(smallFontBase, x, y - 3, set, text, true);
}

void PrintLargeText(int x, int y, int set, const char* format, ...) {
  if (!format) return;
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Print(largeFontBase, x, y, set, text, false);
}
