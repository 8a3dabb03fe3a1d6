// Text output: the game's two printf-style prints in the 800 x 600 text space, in the
// colour and alpha the screens set (textColor, textAlpha); the fonts are drawn by the
// renderer's 2D layer.
#include <cstdarg>
#include <cstdio>

#include "game/game.h"
#include "render/ui.h"

float textAlpha = 1.0f;
int textColor = 0;

namespace {

// textColor 0 white, 1 red, 2 green; any other value keeps the colour last drawn
const float* TextRgb() {
  static const float kColours[3][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
  return textColor >= 0 && textColor < 3 ? kColours[textColor] : nullptr;
}

}  // namespace

void PrintText(int x, int y, int set, const char* format, ...) {
  if (!format) return;
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // the small font's glyphs stand 3 units lower than the point given
  DrawTextAt(kSmallFont, x, y - 3, set, text, TextRgb(), textAlpha);
}

void PrintLargeText(int x, int y, int set, const char* format, ...) {
  if (!format) return;
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DrawTextAt(kLargeFont, x, y, set, text, TextRgb(), textAlpha);
}
