// The glyph sheet tex01.tga: 16 x 16 cells, glyph g at column g % 16 and row
// g / 16 counted from the top. The game draws a cell on a 19 x 20 (or 25 x 27)
// quad but advances only 10 (or 13), so every glyph keeps its ink in the left
// 33 of the cell's 64 texels and leaves the rest transparent.
//
// Glyphs 0..95 (codes 32..127 of character set 0) are the HUD's, glyphs 128..223
// (codes 32..127 of set 1) the menus'; both halves draw the same Latin face, so a
// HUD text may hold letters ("Drift +321", the gear) as well as figures.
#include <cmath>
#include <cstring>
#include <string>

#include "common/draw.h"
#include "render/texture_slots.h"
#include "textures/textures.h"

namespace content {

namespace {

const int kSheet = 1024;
const int kCell = kSheet / 16;
// Ink box of a glyph inside its cell, in texels: the advance is 10/19 of the cell.
const double kInkLeft = 2.0;
const double kInkRight = kCell * 10.0 / 19.0 - 1.5;
// Baseline 16 texels above the cell bottom: room for descenders plus a margin, so
// that filtering at a quad's edge never picks up ink of the row below; on the
// small font's quad (drawn 3 units below the print position) the baseline lands
// two units above that position.
const double kBaseline = kCell - 16.0;
const double kEm = 46.0;

// The UTF-8 text a glyph shows, empty for glyphs no text uses.
std::string GlyphText(int g) {
  int set = g < 128 ? 0 : 1;
  int code = set == 0 ? g + 32 : g - 96;
  if (code < 33 || code > 126) return std::string();  // space, DEL and the unused rows
  return std::string(1, char(code));
}

void DrawGlyph(cairo_t* cr, int g, const std::string& text) {
  const double cellX = (g % 16) * kCell;
  const double cellY = (g / 16) * kCell;
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  const double room = kInkRight - kInkLeft;
  double sx = 1.0;
  if (e.width > room - 3.0) sx = (room - 3.0) / e.width;  // wide letters are narrowed
  const double inkCentre = cellX + (kInkLeft + kInkRight) / 2;
  cairo_save(cr);
  cairo_translate(cr, inkCentre, cellY + kBaseline);
  cairo_scale(cr, sx, 1.0);
  cairo_move_to(cr, -e.x_bearing - e.width / 2, 0);
  cairo_text_path(cr, text.c_str());
  cairo_restore(cr);
  // dark rim first so light text stays legible over the bright garage glow
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3.5);
  cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.85);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
}

}  // namespace

bool WriteFontSheet(const std::string& dir) {
  Canvas c = NewCanvas(kSheet, kSheet);
  SetFont(c.cr, Face::SansBold, kEm);
  for (int g = 0; g < 256; ++g) {
    std::string text = GlyphText(g);
    if (!text.empty()) DrawGlyph(c.cr, g, text);
  }
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return SaveTga(dir, TextureFileName(kTgaFont, "tga").c_str(), image, 32);
}

}  // namespace content
