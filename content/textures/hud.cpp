// Race HUD textures. Each HUD item is two BMP layers on the same quad: a multiply
// layer (screen colour x texel: white leaves the picture alone, dark shades it)
// and an additive layer (black adds nothing, bright marks glow on top).
#include <cmath>
#include <cstdio>
#include <string>

#include "common/draw.h"
#include "render/texture_slots.h"
#include "textures/textures.h"

namespace content {

namespace {

const double kPi = 3.14159265358979;

Image Flatten(Canvas* c, double r, double g, double b) {
  // BMP has no alpha: lay the drawing over a plain background
  Canvas flat = NewCanvas(c->width, c->height);
  cairo_set_source_rgb(flat.cr, r, g, b);
  cairo_paint(flat.cr);
  cairo_set_source_surface(flat.cr, c->surface, 0, 0);
  cairo_paint(flat.cr);
  Image image = CanvasImage(&flat);
  FreeCanvas(&flat);
  return image;
}

// ---------------------------------------------------------------- dashboard
// The dial fills the 200 x 200 quad at x 606..806, y -6..194 with the needle's
// pivot at its centre (706, 94). The needle is turned 135.5 - (rpm - 1000) x 0.038
// degrees counter-clockwise from straight up, so a mark for rpm goes there too.

const int kDial = 256;
const double kUnit = kDial / 200.0;  // texels per unit of the 800 x 600 screen

double NeedleAngle(double rpm) {  // radians, counter-clockwise from up
  return (135.5 - (rpm - 1000) * 0.038) * kPi / 180.0;
}
void DialPoint(double rpm, double radius, double* x, double* y) {
  const double a = NeedleAngle(rpm);
  *x = 100 - radius * std::sin(a);  // y downward on the canvas
  *y = 100 - radius * std::cos(a);
}

bool WriteDashboard(const std::string& dir) {
  // multiply layer: a dark face with a soft rim, and a darker window for the speed
  Canvas m = NewCanvas(kDial, kDial);
  cairo_scale(m.cr, kUnit, kUnit);
  cairo_pattern_t* p = cairo_pattern_create_radial(100, 100, 84, 100, 100, 99);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.16, 0.17);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.05, 0.05, 0.05);
  cairo_pattern_add_color_stop_rgb(p, 1, 1, 1, 1);
  cairo_arc(m.cr, 100, 100, 99, 0, 2 * kPi);
  cairo_set_source(m.cr, p);
  cairo_fill(m.cr);
  cairo_pattern_destroy(p);
  p = cairo_pattern_create_radial(100, 100, 0, 100, 100, 84);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.2, 0.22);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.14, 0.14, 0.15);
  cairo_arc(m.cr, 100, 100, 84, 0, 2 * kPi);
  cairo_set_source(m.cr, p);
  cairo_fill(m.cr);
  cairo_pattern_destroy(p);
  // speed read-out: the digits print at x 682 and "km/h" at 677 of the screen
  RoundedRect(m.cr, 70, 146, 52, 40, 5);
  cairo_set_source_rgb(m.cr, 0.06, 0.06, 0.07);
  cairo_fill(m.cr);
  Image multiply = Flatten(&m, 1, 1, 1);
  FreeCanvas(&m);

  // additive layer: ticks every 250, numbers every 1000, the red zone from 6500
  Canvas a = NewCanvas(kDial, kDial);
  cairo_t* cr = a.cr;
  cairo_scale(cr, kUnit, kUnit);
  // red band
  {
    const double a0 = NeedleAngle(6500), a1 = NeedleAngle(8000);
    // canvas angle of a direction (sin, cos) turned: canvas x = -sin, y = -cos
    auto canvasAngle = [](double needle) { return std::atan2(-std::cos(needle), -std::sin(needle)); };
    cairo_new_path(cr);
    cairo_arc(cr, 100, 100, 84, canvasAngle(a0), canvasAngle(a1));
    cairo_arc_negative(cr, 100, 100, 72, canvasAngle(a1), canvasAngle(a0));
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.55, 0.04, 0.02);
    cairo_fill(cr);
    // thin bright arc along the whole scale
    cairo_new_path(cr);
    cairo_arc(cr, 100, 100, 85, canvasAngle(NeedleAngle(1000)), canvasAngle(NeedleAngle(8000)));
    cairo_set_source_rgb(cr, 0.35, 0.38, 0.42);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int rpm = 1000; rpm <= 8000; rpm += 250) {
    const bool major = rpm % 1000 == 0, half = rpm % 500 == 0;
    const double inner = major ? 70 : (half ? 75 : 79);
    double x0, y0, x1, y1;
    DialPoint(rpm, inner, &x0, &y0);
    DialPoint(rpm, 85, &x1, &y1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, major ? 3.0 : 1.6);
    if (rpm >= 6500)
      cairo_set_source_rgb(cr, 1, 0.25, 0.15);
    else
      cairo_set_source_rgb(cr, 0.85, 0.88, 0.92);
    cairo_stroke(cr);
  }
  SetFont(cr, Face::CondensedBold, 17);
  for (int k = 1; k <= 8; ++k) {
    double x, y;
    DialPoint(k * 1000, 57, &x, &y);
    char label[4];
    std::snprintf(label, sizeof(label), "%d", k);
    cairo_text_extents_t e;
    cairo_text_extents(cr, label, &e);
    TextPath(cr, x - e.x_bearing - e.width / 2, y - e.y_bearing - e.height / 2, label);
    if (k >= 7)
      cairo_set_source_rgb(cr, 1, 0.3, 0.2);
    else
      cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_fill(cr);
  }
  SetFont(cr, Face::Condensed, 9);
  CenteredTextPath(cr, 100, 128, "x1000 rpm");
  cairo_set_source_rgb(cr, 0.55, 0.58, 0.62);
  cairo_fill(cr);
  // orange frame of the speed window
  RoundedRect(cr, 70, 146, 52, 40, 5);
  cairo_set_source_rgb(cr, 0.6, 0.28, 0.03);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // rim light
  cairo_arc(cr, 100, 100, 92, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.22, 0.23, 0.26);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // a soft reflection on the glass, upper left
  cairo_save(cr);
  cairo_arc(cr, 100, 100, 90, 0, 2 * kPi);
  cairo_clip(cr);
  cairo_arc(cr, 100, 100, 90, 0, 2 * kPi);
  cairo_arc_negative(cr, 122, 124, 100, 2 * kPi, 0);
  p = cairo_pattern_create_linear(40, 20, 90, 90);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.09, 0.1, 0.12);
  cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 0);
  cairo_set_source(cr, p);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);  // light on top of the marks
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  Image additive = Flatten(&a, 0, 0, 0);
  FreeCanvas(&a);
  bool ok = SaveBmp(dir, TextureFileName(kBmpDashboardShade, "bmp").c_str(), multiply);
  return SaveBmp(dir, TextureFileName(kBmpDashboardGlow, "bmp").c_str(), additive) && ok;
}

// ---------------------------------------------------------------- needle
// Quad x -9..9, y -18..91 around the pivot; the needle points along +y.

const int kNeedleW = 32, kNeedleH = 128;

void NeedleSpace(cairo_t* cr) {
  cairo_scale(cr, kNeedleW / 18.0, kNeedleH / 109.0);
  cairo_translate(cr, 9, 91);  // pivot at the origin, y upward is negative
}

void NeedlePath(cairo_t* cr, double widen) {
  cairo_move_to(cr, -2.6 - widen, 0);
  cairo_line_to(cr, -0.7 - widen, -86 - widen);
  cairo_line_to(cr, 0.7 + widen, -86 - widen);
  cairo_line_to(cr, 2.6 + widen, 0);
  cairo_line_to(cr, 2.0 + widen, 14 + widen);
  cairo_line_to(cr, -2.0 - widen, 14 + widen);
  cairo_close_path(cr);
}

bool WriteNeedle(const std::string& dir) {
  Canvas m = NewCanvas(kNeedleW, kNeedleH);
  NeedleSpace(m.cr);
  NeedlePath(m.cr, 0.8);
  cairo_arc(m.cr, 0, 0, 7.5, 0, 2 * kPi);
  cairo_set_source_rgb(m.cr, 0.12, 0.12, 0.12);
  cairo_fill(m.cr);
  Image multiply = Flatten(&m, 1, 1, 1);
  FreeCanvas(&m);

  Canvas a = NewCanvas(kNeedleW, kNeedleH);
  NeedleSpace(a.cr);
  NeedlePath(a.cr, 0);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, -86);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.8, 0.15, 0.03);
  cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.55, 0.2);
  cairo_set_source(a.cr, p);
  cairo_fill(a.cr);
  cairo_pattern_destroy(p);
  cairo_move_to(a.cr, 0, -4);
  cairo_line_to(a.cr, 0, -84);
  cairo_set_source_rgb(a.cr, 1, 0.85, 0.6);
  cairo_set_line_width(a.cr, 0.8);
  cairo_stroke(a.cr);
  // hub cap
  p = cairo_pattern_create_radial(-2, -2, 0, 0, 0, 7);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.56, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.12, 0.14);
  cairo_arc(a.cr, 0, 0, 6.5, 0, 2 * kPi);
  cairo_set_source(a.cr, p);
  cairo_fill(a.cr);
  cairo_pattern_destroy(p);
  Image additive = Flatten(&a, 0, 0, 0);
  FreeCanvas(&a);
  bool ok = SaveBmp(dir, TextureFileName(kBmpNeedleShade, "bmp").c_str(), multiply);
  return SaveBmp(dir, TextureFileName(kBmpNeedleGlow, "bmp").c_str(), additive) && ok;
}

// ---------------------------------------------------------------- top bar
// Quad x 0..800, y 474..602. "Lap" prints at x 60 and its numbers up to x 190,
// "Place" at 610 up to 755, both 566..593 high.

bool WriteTopBar(const std::string& dir) {
  const int w = 512, h = 128;
  auto space = [&](cairo_t* cr) {
    cairo_scale(cr, w / 800.0, h / 128.0);  // y from the top of the quad (602)
  };
  const double plates[2][2] = {{44, 200}, {596, 760}};
  Canvas m = NewCanvas(w, h);
  space(m.cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 70);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_rectangle(m.cr, 0, 0, 800, 70);
  cairo_set_source(m.cr, p);
  cairo_fill(m.cr);
  cairo_pattern_destroy(p);
  for (const auto& pl : plates) {
    RoundedRect(m.cr, pl[0], 2, pl[1] - pl[0], 44, 8);
    cairo_set_source_rgba(m.cr, 0.02, 0.02, 0.03, 0.85);
    cairo_fill(m.cr);
  }
  Image multiply = Flatten(&m, 1, 1, 1);
  FreeCanvas(&m);

  Canvas a = NewCanvas(w, h);
  space(a.cr);
  for (const auto& pl : plates) {
    RoundedRect(a.cr, pl[0] + 1.5, 3.5, pl[1] - pl[0] - 3, 41, 7);
    cairo_set_source_rgb(a.cr, 0.55, 0.25, 0.02);
    cairo_set_line_width(a.cr, 2.2);
    cairo_stroke(a.cr);
  }
  // a faint rule joining the plates
  p = cairo_pattern_create_linear(200, 0, 596, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.35, 0.16, 0.01);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.0, 0.0, 0.0);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.16, 0.01);
  cairo_rectangle(a.cr, 200, 24, 396, 2);
  cairo_set_source(a.cr, p);
  cairo_fill(a.cr);
  cairo_pattern_destroy(p);
  Image additive = Flatten(&a, 0, 0, 0);
  FreeCanvas(&a);
  bool ok = SaveBmp(dir, TextureFileName(kBmpTopBarShade, "bmp").c_str(), multiply);
  return SaveBmp(dir, TextureFileName(kBmpTopBarGlow, "bmp").c_str(), additive) && ok;
}

// ---------------------------------------------------------------- countdown
// Added to the picture, so bright on black: "3", "2", "1" on 128 x 128 and the
// start signal on 256 x 128.

Image CountdownImage(int w, int h, const char* text, double size, double r, double g, double b) {
  Canvas glow = NewCanvas(w, h);
  SetFont(glow.cr, Face::CondensedBoldOblique, size);
  cairo_text_extents_t e;
  cairo_text_extents(glow.cr, text, &e);
  const double x = w / 2.0 - e.x_bearing - e.width / 2, y = h / 2.0 - e.y_bearing - e.height / 2;
  TextPath(glow.cr, x, y, text);
  cairo_set_source_rgb(glow.cr, r, g, b);
  cairo_set_line_width(glow.cr, size * 0.1);
  cairo_stroke_preserve(glow.cr);
  cairo_fill(glow.cr);
  BlurCanvas(&glow, int(size * 0.08) + 1);
  Canvas c = NewCanvas(w, h);
  cairo_set_source_rgb(c.cr, 0, 0, 0);
  cairo_paint(c.cr);
  cairo_set_operator(c.cr, CAIRO_OPERATOR_ADD);
  cairo_set_source_surface(c.cr, glow.surface, 0, 0);
  cairo_paint(c.cr);
  cairo_set_operator(c.cr, CAIRO_OPERATOR_OVER);
  FreeCanvas(&glow);
  SetFont(c.cr, Face::CondensedBoldOblique, size);
  TextPath(c.cr, x, y, text);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y - e.height, 0, y);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.92);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.5 + 0.5 * r, 0.5 + 0.5 * g, 0.5 + 0.5 * b);
  cairo_set_source(c.cr, p);
  cairo_fill(c.cr);
  cairo_pattern_destroy(p);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return image;
}

}  // namespace

bool WriteHudTextures(const std::string& dir) {
  bool ok = WriteDashboard(dir);
  ok = WriteNeedle(dir) && ok;
  ok = WriteTopBar(dir) && ok;
  ok =
      SaveBmp(dir, TextureFileName(kBmpCountdown3, "bmp").c_str(), CountdownImage(128, 128, "3", 104, 1, 0.35, 0.05)) &&
      ok;
  ok =
      SaveBmp(dir, TextureFileName(kBmpCountdown2, "bmp").c_str(), CountdownImage(128, 128, "2", 104, 1, 0.55, 0.05)) &&
      ok;
  ok = SaveBmp(dir, TextureFileName(kBmpCountdown1, "bmp").c_str(), CountdownImage(128, 128, "1", 104, 1, 0.8, 0.1)) &&
       ok;
  ok = SaveBmp(dir, TextureFileName(kBmpCountdownGo, "bmp").c_str(),
               CountdownImage(256, 128, "GO!", 100, 0.2, 1, 0.25)) &&
       ok;
  return ok;
}

}  // namespace content
