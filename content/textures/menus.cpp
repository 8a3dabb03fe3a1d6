// Menu textures: the icon strip, the two backgrounds, the arrow and its glow, the
// select ring, the cursor and the panel of the results and options screens.
#include <cmath>
#include <string>

#include "common/draw.h"
#include "render/texture_slots.h"
#include "textures/textures.h"

namespace content {

namespace {

const double kPi = 3.14159265358979;

// ---------------------------------------------------------------- icons
// Icons are drawn in neutral greys and white: the carousel tints them orange and
// the selected one back to white. Each sits on a round plate inside its 64 x 64
// cell, clear of the cell edges so that mipmaps do not mix neighbours.

void Plate(cairo_t* cr, bool empty) {
  // Unused cells get a faint ring and return early, so they look like empty sockets without the
  // solid plate.
  if (empty) {
    cairo_arc(cr, 32, 32, 26, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.05, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.7, 0.7, 0.7, 0.45);
    cairo_stroke(cr);
    return;
  }
  // The inner circle sits up and to the left of the outer one, which makes the flat disc look
  // domed and lit from that corner.
  cairo_pattern_t* p = cairo_pattern_create_radial(26, 22, 2, 32, 32, 29);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.42, 0.42, 0.42, 0.92);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.08, 0.08, 0.92);
  // Radius 28 plus half the 2.5 stroke reaches 29.25, leaving 2.75 texels free on each side of the
  // cell.
  cairo_arc(cr, 32, 32, 28, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgba(cr, 0.92, 0.92, 0.92, 1);
  cairo_stroke(cr);
  cairo_arc(cr, 32, 32, 24.5, 0, 2 * kPi);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_stroke(cr);
}

// Fills (and outlines darkly) whatever path the symbol built.
void InkFill(cairo_t* cr) {
  // The rim is stroked first and the white fill then hides its inner half, so 1.1 of the 2.2 shows
  // outside the shape. The path is used up, and the round line join stays set for whatever
  // follows.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// Strokes the current path as a thick white line with a dark rim.
void InkStroke(cairo_t* cr, double width) {
  // Strokes the same path twice, dark and then white. The extra 2.2 leaves a 1.1 rim on either
  // side: a width of 6 is 8.2 dark under 6 white. The path is gone afterwards.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, width + 2.2);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void Trophy(cairo_t* cr) {  // competitions
  cairo_move_to(cr, 21, 16);
  cairo_line_to(cr, 43, 16);
  cairo_curve_to(cr, 43, 30, 38, 35, 34.5, 36);
  cairo_line_to(cr, 34.5, 42);
  cairo_line_to(cr, 40, 46);
  cairo_line_to(cr, 24, 46);
  cairo_line_to(cr, 29.5, 42);
  cairo_line_to(cr, 29.5, 36);
  cairo_curve_to(cr, 26, 35, 21, 30, 21, 16);
  cairo_close_path(cr);
  // The base joins the cup's path, so a single InkFill outlines and fills both.
  cairo_rectangle(cr, 21, 46, 22, 4);
  InkFill(cr);
  // With y pointing down, half a pi is the bottom of the circle. This arc goes from the bottom
  // through the left side to the top; the other handle needs the negative direction to bulge to
  // the right.
  cairo_arc(cr, 19.5, 23, 4.5, 0.5 * kPi, 1.5 * kPi);
  InkStroke(cr, 2.5);
  cairo_arc_negative(cr, 44.5, 23, 4.5, 0.5 * kPi, -0.5 * kPi);
  InkStroke(cr, 2.5);
}

void Stopwatch(cairo_t* cr) {  // practice
  cairo_arc(cr, 32, 35, 13, 0, 2 * kPi);
  InkStroke(cr, 3.5);
  cairo_rectangle(cr, 29, 15, 6, 5);
  InkFill(cr);
  // Both hands start at the centre of the dial and share one stroke, so neither one's dark rim
  // cuts across the other.
  cairo_move_to(cr, 32, 35);
  cairo_line_to(cr, 32, 26);
  cairo_move_to(cr, 32, 35);
  cairo_line_to(cr, 38, 38);
  InkStroke(cr, 2.5);
  cairo_move_to(cr, 43, 22);
  cairo_line_to(cr, 46, 19);
  InkStroke(cr, 3);
}

void Gear(cairo_t* cr) {  // options
  const int teeth = 8;
  // Sixteen steps of 22.5 degrees, alternating between radius 17.5 for a tooth and 12.5 for a gap.
  // One step ends at the angle where the next begins, so the line joining them is a radial tooth
  // flank.
  for (int i = 0; i < teeth * 2; ++i) {
    double a0 = (i - 0.5) * kPi / teeth, a1 = (i + 0.5) * kPi / teeth;
    double r = (i % 2 == 0) ? 17.5 : 12.5;
    if (i == 0) cairo_move_to(cr, 32 + r * std::cos(a0), 32 + r * std::sin(a0));
    cairo_line_to(cr, 32 + r * std::cos(a0), 32 + r * std::sin(a0));
    cairo_line_to(cr, 32 + r * std::cos(a1), 32 + r * std::sin(a1));
  }
  cairo_close_path(cr);
  // Without a new sub-path the arc would be tied to the gear's outline by a straight line.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 32, 32, 5.5, 2 * kPi, 0);
  cairo_close_path(cr);
  // Even-odd counting makes the inner circle a hole that shows the plate. The usual rule is put
  // back afterwards for later fills.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  InkFill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void ExitDoor(cairo_t* cr) {  // quit / back
  cairo_move_to(cr, 30, 18);
  cairo_line_to(cr, 44, 18);
  cairo_line_to(cr, 44, 46);
  cairo_line_to(cr, 30, 46);
  InkStroke(cr, 3.2);
  // The shaft ends at x 22, under the arrow head that spans 15 to 24, so its round end is hidden.
  cairo_move_to(cr, 38, 32);
  cairo_line_to(cr, 22, 32);
  InkStroke(cr, 3.6);
  cairo_move_to(cr, 15, 32);
  cairo_line_to(cr, 24, 24);
  cairo_line_to(cr, 24, 40);
  cairo_close_path(cr);
  InkFill(cr);
}

// x and y are the top of the pole; the cloth hangs to its right, w by h, and the pole goes on 10
// units below it.
void Flag(cairo_t* cr, double x, double y, double w, double h) {
  // checkered flag on a pole
  cairo_move_to(cr, x, y + h + 10);
  cairo_line_to(cr, x, y);
  InkStroke(cr, 2.5);
  cairo_rectangle(cr, x + 1, y, w, h);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.18, 0.18, 0.18);
  cairo_fill(cr);
  const int cols = 4, rows = 3;
  // Adds the squares whose row and column sum to an even number, 6 of the 12, over the dark cloth.
  // They go into one path and are filled together. w and h are doubles, so the divisions keep
  // their fractions: 22 / 4 is 5.5.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if ((r + c) % 2 == 0) cairo_rectangle(cr, x + 1 + c * w / cols, y + r * h / rows, w / cols, h / rows);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

void NewGame(cairo_t* cr) {
  Flag(cr, 17, 16, 22, 15);
  cairo_move_to(cr, 41, 38);
  cairo_line_to(cr, 41, 50);
  cairo_move_to(cr, 35, 44);
  cairo_line_to(cr, 47, 44);
  InkStroke(cr, 3.6);
}

// x and y are an anchor inside the triangle, not a corner: it reaches 0.45 of the size to the
// left, 0.6 to the right and 0.6 up and down.
void Triangle(cairo_t* cr, double x, double y, double size) {
  cairo_move_to(cr, x - size * 0.45, y - size * 0.6);
  cairo_line_to(cr, x + size * 0.6, y);
  cairo_line_to(cr, x - size * 0.45, y + size * 0.6);
  cairo_close_path(cr);
  InkFill(cr);
}

void ContinueCareer(cairo_t* cr) {
  // The first triangle reaches x 37.2 and the second starts at 31.35, so they overlap. The second
  // one's dark rim, drawn later, keeps them apart to the eye.
  Triangle(cr, 27, 32, 17);
  Triangle(cr, 39, 32, 17);
}

void Road(cairo_t* cr) {  // select track
  cairo_move_to(cr, 19, 49);
  cairo_curve_to(cr, 14, 36, 44, 38, 42, 26);
  cairo_curve_to(cr, 41, 19, 32, 18, 30, 14);
  // InkStroke would use up the path, which is needed a third time for the centre line, so the rim
  // and the white surface are stroked here by hand.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, 11);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  const double dash[] = {3, 3};
  cairo_set_dash(cr, dash, 2, 0);
  // Flat caps keep the dashes at 3 units; round ones would lengthen each of them by the line width
  // and eat into the gaps.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  // Dashing is part of the context's state and would break up later strokes if left on.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void TruckSide(cairo_t* cr) {  // select car
  // box body at the back, cab at the front (right), two axles
  cairo_move_to(cr, 12, 38);
  cairo_line_to(cr, 12, 22);
  cairo_line_to(cr, 36, 22);
  cairo_line_to(cr, 36, 38);
  cairo_close_path(cr);
  // The cab starts 2 units after the box ends, and the dark rims of the two fill that gap.
  cairo_move_to(cr, 38, 38);
  cairo_line_to(cr, 38, 25);
  cairo_line_to(cr, 46, 25);
  cairo_line_to(cr, 52, 32);
  cairo_line_to(cr, 52, 38);
  cairo_close_path(cr);
  InkFill(cr);
  cairo_rectangle(cr, 40, 27, 5, 5);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_fill(cr);
  // Drawn last, so the wheels cover the lower edge of the bodywork at y 38.
  for (double x : {20.0, 45.0}) {
    cairo_arc(cr, x, 40, 5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void Restart(cairo_t* cr) {
  // Runs from -63 to 243 degrees, a sweep of 306, which leaves a 54 degree opening at the top.
  cairo_arc(cr, 32, 33, 12, -0.35 * kPi, 1.35 * kPi);
  InkStroke(cr, 4);
  // arrow head at the open end (upper right), pointing along the turn
  double a = -0.35 * kPi;
  // The end of the arc works out at about (37.4, 22.3); the head is placed relative to it and so
  // follows a change of radius only if the 12 here changes too.
  double hx = 32 + 12 * std::cos(a), hy = 33 + 12 * std::sin(a);
  cairo_move_to(cr, hx + 7, hy - 2);
  cairo_line_to(cr, hx - 1, hy - 7);
  cairo_line_to(cr, hx - 1, hy + 5);
  cairo_close_path(cr);
  InkFill(cr);
}

void Cross(cairo_t* cr) {
  cairo_move_to(cr, 22, 22);
  cairo_line_to(cr, 42, 42);
  cairo_move_to(cr, 42, 22);
  cairo_line_to(cr, 22, 42);
  InkStroke(cr, 6);
}

void Check(cairo_t* cr) {
  cairo_move_to(cr, 19, 33);
  cairo_line_to(cr, 28, 42);
  cairo_line_to(cr, 45, 21);
  InkStroke(cr, 6);
}

bool WriteIconStrip(const std::string& dir) {
  // 32 icons of 64 x 64 side by side: a 2048 x 64 strip (the pixels of a 362 x 362
  // image); the carousel draws each on an 82 x 82 quad.
  Canvas c = NewCanvas(32 * 64, 64);
  // The loop index is both the cell's place in the strip and the icon's number, so a symbol cannot
  // be moved without changing what is found at that index.
  for (int i = 0; i < 32; ++i) {
    // Save and restore wrap one cell. Without them the offsets would add up and the clips would
    // intersect to nothing from the second cell on; they also drop caps, joins and other settings
    // a symbol leaves behind.
    cairo_save(c.cr);
    cairo_translate(c.cr, i * 64, 0);
    cairo_rectangle(c.cr, 0, 0, 64, 64);
    // Symbols draw in cell coordinates from 0 to 64, and the clip stops their ink from spilling
    // into a neighbour.
    cairo_clip(c.cr);
    // Must agree with the cases below: 0 to 13 without 2 and 11, twelve symbols in all. A new case
    // that is not counted here would be drawn on the faint plate.
    const bool used = i <= 13 && i != 2 && i != 11;
    Plate(c.cr, !used);
    switch (i) {
      case 0:
        Trophy(c.cr);
        break;
      case 1:
        Stopwatch(c.cr);
        break;
      case 3:
        Gear(c.cr);
        break;
      case 4:
        ExitDoor(c.cr);
        break;
      case 5:
        NewGame(c.cr);
        break;
      case 6:
        ContinueCareer(c.cr);
        break;
      case 7:
        Road(c.cr);
        break;
      case 8:
        TruckSide(c.cr);
        break;
      case 9:
        Triangle(c.cr, 34, 32, 22);
        break;
      case 10:
        Restart(c.cr);
        break;
      case 12:
        Cross(c.cr);
        break;
      case 13:
        Check(c.cr);
        break;
      default:
        break;
    }
    cairo_restore(c.cr);
  }
  // The pixels are taken out before the canvas is freed.
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return SaveTga(dir, TextureFileName(kTgaMenuIcons, "tga").c_str(), image, 32);
}

// ---------------------------------------------------------------- backgrounds
// Drawn in the 800 x 600 menu space (y downward here) and squeezed into 512 x 512.

const int kBackground = 512;

void MenuBand(cairo_t* cr) {
  // dark band under the carousel, the title (y 125 from the bottom) and the item name
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 395, 0, 600);
  // Transparent at y 395 and already at 0.62 some 45 units lower, so the band has a soft upper
  // edge and full contrast by the time the orange rule starts at 444.
  cairo_pattern_add_color_stop_rgba(p, 0, 0.01, 0.01, 0.02, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.22, 0.01, 0.01, 0.02, 0.62);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.01, 0.01, 0.02, 0.86);
  cairo_rectangle(cr, 0, 395, 800, 205);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // orange rule above the title, fading out towards the screen edges
  p = cairo_pattern_create_linear(0, 0, 800, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.5, 0.05, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.2, 1, 0.5, 0.05, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 0.8, 1, 0.5, 0.05, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.5, 0.05, 0);
  cairo_rectangle(cr, 0, 444, 800, 3);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // Still filled with the rule's gradient, so the thin second line fades in step with it; the
  // pattern is released after both.
  cairo_rectangle(cr, 0, 450, 800, 1);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // hazard stripes at both ends of the band, mirrored on the right
  for (int side = 0; side < 2; ++side) {
    cairo_save(cr);
    if (side == 1) {
      // Moving to the right edge and then flipping maps x to 800 - x, so the same code covers 730
      // to 800. The order of the two calls matters.
      cairo_translate(cr, 800, 0);
      cairo_scale(cr, -1, 1);
    }
    cairo_rectangle(cr, 0, 456, 70, 144);
    cairo_clip(cr);
    // Stripes 12 wide, 24 apart, leaning at 45 degrees: 144 across for 144 up. Because of that
    // lean the loop has to start far to the left, at -168, to fill the upper part of the 70 wide
    // clip.
    for (int k = -7; k < 4; ++k) {
      const double x = k * 24;
      cairo_move_to(cr, x, 600);
      cairo_line_to(cr, x + 12, 600);
      cairo_line_to(cr, x + 12 + 144, 456);
      cairo_line_to(cr, x + 144, 456);
      cairo_close_path(cr);
    }
    // Made under the current matrix, so on the right it is mirrored too and the stripes fade
    // towards the middle of the screen on both sides.
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 70, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1, 0.5, 0.05, 0.35);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.5, 0.05, 0.0);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
    cairo_restore(cr);
  }
  // shallow trough behind the carousel
  p = cairo_pattern_create_linear(0, 478, 0, 572);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.05);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
  // At most 5% white, strongest at y 525 and gone at the upper and lower edges, so only its sides
  // end abruptly.
  cairo_rectangle(cr, 90, 478, 620, 94);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void TopShade(cairo_t* cr) {
  // Darkens the top from 0.6 down to nothing at y 150, which gives the logo a calmer ground. It is
  // painted first, so the band and the logo lie over it.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 150);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0.01, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0.01, 0);
  cairo_rectangle(cr, 0, 0, 800, 150);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // darker corners, so the garage reads as a lit stage
  p = cairo_pattern_create_radial(400, 280, 250, 400, 280, 560);
  // Untouched within 250 units of (400, 280). The upper corners are about 488 away and come out at
  // roughly 0.42.
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.55);
  cairo_rectangle(cr, 0, 0, 800, 600);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

// The zig-zag bolt of the game's logo, in a box of height h starting at (x, y).
void LightningBoltPath(cairo_t* cr, double x, double y, double h) {
  // The points are laid out for a height of 100 and scaled from there. They span 4 to 52 across,
  // so the bolt is 0.48 of h wide with its middle at 0.28 of h from x; a caller centring it has to
  // subtract that. Nothing is painted here: the path is added to the current one, which lets
  // DrawLogo join it with the text.
  const double s = h / 100.0;
  const double pts[][2] = {{34, 0}, {4, 56}, {26, 56}, {12, 100}, {52, 36}, {30, 36}, {48, 0}};
  for (int i = 0; i < 7; ++i) {
    double px = x + pts[i][0] * s, py = y + pts[i][1] * s;
    if (i == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

// "THUNDERHAUL" in the logo style, centred on (cx, baseline), letters `size` high.
void DrawLogo(cairo_t* cr, double cx, double baseline, double size, double glow) {
  // The font has to be set before the text is measured.
  SetFont(cr, Face::CondensedBoldOblique, size);
  const char* name = "THUNDERHAUL";
  cairo_text_extents_t e;
  cairo_text_extents(cr, name, &e);
  // Room kept for the bolt left of the text. The bolt itself reaches about 0.6 of the size, so it
  // slightly overlaps the space of the first letter, and is painted last to lie on top.
  const double boltW = size * 0.55;
  const double total = e.width + boltW;
  const double left = cx - total / 2;
  // Subtracting the bearing makes the ink of the first letter, not its origin, start right after
  // the bolt's room, so that the bolt and the text are centred as one.
  const double textX = left + boltW - e.x_bearing;
  // glow behind everything
  if (glow > 0) {
    // Text and bolt are stroked as one shape in a temporary layer, then painted in one go. Popping
    // the group also takes back the line settings made inside it, which is why the join is set
    // again for the letters. A glow of 0 skips the layer.
    cairo_push_group(cr);
    TextPath(cr, textX, baseline, name);
    LightningBoltPath(cr, left, baseline - size * 0.95, size * 1.15);
    cairo_set_source_rgba(cr, 1, 0.55, 0.1, glow);
    cairo_set_line_width(cr, size * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }
  // letters: steel gradient with a dark rim and an orange edge
  TextPath(cr, textX, baseline, name);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0.05, 0.03, 0.02, 0.95);
  cairo_set_line_width(cr, size * 0.12);
  // Three paints on one path, widest first. At size 64 the dark stroke is 7.68 and the orange 3.2,
  // so 3.84 and 1.6 stick out around the letter; the steel fill then covers the inner halves.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 0.5, 0.06);
  cairo_set_line_width(cr, size * 0.05);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  // The brightness drops sharply between 0.48 and 0.52, which gives the look of a horizon mirrored
  // in polished metal.
  cairo_pattern_add_color_stop_rgb(p, 0.48, 0.78, 0.82, 0.88);
  cairo_pattern_add_color_stop_rgb(p, 0.52, 0.45, 0.5, 0.58);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.72, 0.76, 0.84);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // the bolt
  LightningBoltPath(cr, left, baseline - size * 0.95, size * 1.15);
  // The bolt stands taller than the letters: from 0.95 of the size above the baseline to 0.2 below
  // it.
  cairo_set_source_rgba(cr, 0.05, 0.03, 0.02, 0.95);
  cairo_set_line_width(cr, size * 0.08);
  cairo_stroke_preserve(cr);
  p = cairo_pattern_create_linear(0, baseline - size, 0, baseline + size * 0.2);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.45, 0.0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

namespace {

bool WriteBackgrounds(const std::string& dir) {
  bool ok = true;
  for (int withLogo = 0; withLogo < 2; ++withLogo) {
    Canvas c = NewCanvas(kBackground, kBackground);
    // Scales by 0.64 across and about 0.853 down, so the helpers can work in screen positions and
    // the squeeze is undone when the square fills the screen.
    cairo_scale(c.cr, kBackground / 800.0, kBackground / 600.0);
    TopShade(c.cr);
    MenuBand(c.cr);
    // The two backgrounds differ in nothing but the logo.
    if (withLogo) DrawLogo(c.cr, 400, 98, 64, 0.35);
    Image image = CanvasImage(&c);
    FreeCanvas(&c);
    // The save comes before the && so that a failed first file does not keep the second from being
    // written.
    ok = SaveTga(dir, TextureFileName(withLogo ? kTgaTitleBackground : kTgaBackground, "tga").c_str(), image, 32) && ok;
  }
  return ok;
}

// ---------------------------------------------------------------- buttons

// Left-pointing arrow filling a 256 x 128 texture drawn on a 120 x 60 quad.
void ArrowPath(cairo_t* cr) {
  // The tip stays 14 texels from the edge, which leaves room for the dark rim and for the wider
  // blurred glow built from the same path. The shape is symmetrical about y 64.
  cairo_move_to(cr, 14, 64);
  cairo_line_to(cr, 92, 14);
  cairo_line_to(cr, 92, 42);
  cairo_line_to(cr, 236, 42);
  cairo_curve_to(cr, 246, 42, 246, 86, 236, 86);
  cairo_line_to(cr, 92, 86);
  cairo_line_to(cr, 92, 114);
  cairo_close_path(cr);
}

bool WriteArrow(const std::string& dir) {
  Canvas c = NewCanvas(256, 128);
  cairo_t* cr = c.cr;
  ArrowPath(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0.06, 0.03, 0.0, 0.95);
  cairo_set_line_width(cr, 8);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 14, 0, 114);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.86, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 1, 0.55, 0.08);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.22, 0.0);
  cairo_set_source(cr, p);
  // Keeps the path, because the clip below is made from it.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  // a bright inner edge
  cairo_save(cr);
  cairo_clip(cr);
  // Clipping used up the path, so it is built again. The clip cuts away the outer half of the 5
  // wide stroke, so the highlight stays inside the arrow.
  ArrowPath(cr);
  cairo_set_source_rgba(cr, 1, 1, 0.9, 0.65);
  cairo_set_line_width(cr, 5);
  cairo_translate(cr, 2, 3);
  cairo_stroke(cr);
  cairo_restore(cr);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  bool ok = SaveTga(dir, TextureFileName(kTgaArrow, "tga").c_str(), image, 32);

  Canvas g = NewCanvas(256, 128);
  // The same outline on a canvas of the same size, so the glow lines up with the arrow when both
  // are drawn on equal quads.
  ArrowPath(g.cr);
  cairo_set_source_rgba(g.cr, 1, 0.62, 0.18, 0.6);
  cairo_set_line_width(g.cr, 16);
  cairo_set_line_join(g.cr, CAIRO_LINE_JOIN_ROUND);
  // Stroke and fill overlap along the inner edge, where two layers of 0.6 make 0.84, so the glow
  // is strongest near the outline before the blur spreads it.
  cairo_stroke_preserve(g.cr);
  cairo_fill(g.cr);
  BlurCanvas(&g, 8);
  image = CanvasImage(&g);
  FreeCanvas(&g);
  return SaveTga(dir, TextureFileName(kTgaArrowGlow, "tga").c_str(), image, 32) && ok;
}

bool WriteSelectRing(const std::string& dir) {
  // a bezel around the selected icon, which shows through the open middle
  Canvas c = NewCanvas(128, 128);
  cairo_t* cr = c.cr;
  cairo_arc(cr, 64, 64, 62, 0, 2 * kPi);
  // Goes round the opposite way, so the windings cancel in the middle and the fill leaves a ring 8
  // wide with an open centre.
  cairo_arc_negative(cr, 64, 64, 54, 2 * kPi, 0);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 128);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.62, 0.62, 0.62);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.9, 0.9);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Dark lines on both edges of the ring. The outer one ends at 62.8, still inside the 64 that
  // fit.
  for (double r : {62.0, 54.0}) {
    cairo_arc(cr, 64, 64, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
  // four notches on the diagonals
  for (int i = 0; i < 4; ++i) {
    // Angles 45, 135, 225 and 315 degrees. The marks run from radius 50 to 63 and so cross the
    // whole bezel, sticking out a little inside it.
    double a = kPi / 4 + i * kPi / 2;
    cairo_move_to(cr, 64 + 50 * std::cos(a), 64 + 50 * std::sin(a));
    cairo_line_to(cr, 64 + 63 * std::cos(a), 64 + 63 * std::sin(a));
  }
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.9);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return SaveTga(dir, TextureFileName(kTgaSelectRing, "tga").c_str(), image, 32);
}

bool WriteCursor(const std::string& dir) {
  // arrow pointer with its tip in the top-left texel: the hot spot
  Canvas c = NewCanvas(64, 64);
  cairo_t* cr = c.cr;
  cairo_move_to(cr, 3, 3);
  cairo_line_to(cr, 3, 52);
  cairo_line_to(cr, 15, 41);
  cairo_line_to(cr, 24, 60);
  cairo_line_to(cr, 33, 56);
  cairo_line_to(cr, 24, 38);
  cairo_line_to(cr, 40, 37);
  cairo_close_path(cr);
  // Mitred corners keep the pointer's tip sharp; round joins would blunt it and pull the visible
  // point away from the hot spot.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_width(cr, 4.5);
  // Half of the 4.5 rim lies outside the path, which is why the outline starts at 3 and not at 0:
  // the left side keeps 0.75 texels clear.
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 30, 60);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.7, 0.3);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return SaveTga(dir, TextureFileName(kTgaCursor, "tga").c_str(), image, 32);
}

bool WritePanel(const std::string& dir) {
  // stretched over 580 x 460 (options) and 512 x 128 (results): soft edges, thin rule
  Canvas c = NewCanvas(512, 256);
  cairo_t* cr = c.cr;
  // The 4 wide border adds 2 around this shape, leaving 4 texels of margin at the edges.
  RoundedRect(cr, 6, 6, 500, 244, 18);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 256);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0.11, 0.14, 0.86);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.02, 0.03, 0.86);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The rule lies 7 texels inside the border. Its thickness follows the stretch: at a height of
  // 460 the horizontal parts grow by about 1.8 to 4.5, at 128 they halve to 1.25.
  RoundedRect(cr, 13, 13, 486, 230, 13);
  cairo_set_source_rgba(cr, 1, 0.5, 0.06, 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return SaveTga(dir, TextureFileName(kTgaPanel, "tga").c_str(), image, 32);
}

}  // namespace

// The calls stand left of the && so that one failed file does not stop the rest; the result tells
// only whether everything was written. The writers share no canvas, so their order is free.
bool WriteMenuTextures(const std::string& dir) {
  bool ok = WriteIconStrip(dir);
  ok = WriteBackgrounds(dir) && ok;
  ok = WriteArrow(dir) && ok;
  ok = WriteSelectRing(dir) && ok;
  ok = WriteCursor(dir) && ok;
  ok = WritePanel(dir) && ok;
  return ok;
}

}  // namespace content
