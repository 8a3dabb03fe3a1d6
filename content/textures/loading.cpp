// The two loading pictures: a truck with its headlights blazing on a muddy road at
// night, rain, a lightning bolt over the hills and the game's name. The second
// picture keeps a dark plate at the bottom right for "Loding game resources...",
// printed at (425, 24) of the 800 x 600 screen.
#include <cmath>
#include <string>
#include <vector>

#include "common/draw.h"
#include "common/rng.h"
#include "textures/textures.h"

namespace content {

namespace {

const int kSize = 1024;            // drawn full screen; power of two for the mipmaps
const double kSx = kSize / 800.0;  // menu space to texels
const double kSy = kSize / 600.0;
const double kHorizon = 392;       // y of the horizon, from the top

double Smooth(double a, double b, double x) {
  double t = (x - a) / (b - a);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

struct Bolt {
  double topX, topY;  // where the flash lights the clouds
  std::vector<std::vector<double>> lines;  // polylines x0 y0 x1 y1 ...
  std::vector<double> widths;
};

void GrowBolt(Bolt* bolt, Rng* rng, double x, double y, double endY, double lean, double width, int depth) {
  std::vector<double> line = {x, y};
  while (y < endY) {
    y += rng->Range(7, 15);
    x += rng->Range(-9, 9) + lean;
    line.push_back(x);
    line.push_back(y);
    if (depth < 2 && rng->Uniform() < 0.09) {
      double side = rng->Uniform() < 0.5 ? -1 : 1;
      GrowBolt(bolt, rng, x, y, y + rng->Range(40, 110), side * rng->Range(3, 7), width * 0.5, depth + 1);
    }
  }
  bolt->lines.push_back(line);
  bolt->widths.push_back(width);
}

// Sky and clouds, texel by texel; the flash lights the clouds around the bolt.
void PaintSky(Canvas* c, const Bolt& bolt, uint32_t seed) {
  Image sky(c->width, c->height);
  for (int py = 0; py < c->height; ++py) {
    const double ly = (py + 0.5) / kSy;
    for (int px = 0; px < c->width; ++px) {
      const double lx = (px + 0.5) / kSx;
      uint8_t* out = sky.At(px, py);
      const double h = ly / kHorizon;
      double r = 0.015 + 0.06 * h, g = 0.02 + 0.065 * h, b = 0.04 + 0.085 * h;
      const double n = TileFbm(lx / 110.0, ly / 42.0, 16, 5, seed);
      const double cloud = Smooth(0.38, 0.72, n) * (1.0 - 0.5 * Smooth(250, kHorizon, ly));
      const double dx = lx - bolt.topX, dy = ly - bolt.topY;
      const double flash = 1.5 * std::exp(-(dx * dx + dy * dy * 2.2) / (2 * 190.0 * 190.0));
      const double lit = 0.55 + flash;
      r += cloud * 0.10 * lit + flash * 0.05;
      g += cloud * 0.11 * lit + flash * 0.06;
      b += cloud * 0.15 * lit + flash * 0.10;
      out[0] = uint8_t(std::fmin(1.0, r) * 255 + 0.5);
      out[1] = uint8_t(std::fmin(1.0, g) * 255 + 0.5);
      out[2] = uint8_t(std::fmin(1.0, b) * 255 + 0.5);
      out[3] = 255;
    }
  }
  PutImage(c, sky);
}

void Hills(cairo_t* cr, Rng* rng) {
  // far ridge, then a row of pines against the lit clouds
  cairo_move_to(cr, 0, 600);
  for (int x = 0; x <= 800; x += 8) {
    double y = kHorizon - 18 - 14 * std::sin(x * 0.011 + 1.3) - 8 * std::sin(x * 0.031);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, 800, 600);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.03, 0.035, 0.05);
  cairo_fill(cr);
  for (double x = -10; x < 810;) {
    double h = rng->Range(14, 40), w = h * rng->Range(0.28, 0.4);
    double base = kHorizon + 4;
    if (x > 330 && x < 470) h *= 0.5;  // lower where the road disappears
    cairo_move_to(cr, x - w, base);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
    x += rng->Range(6, 20);
  }
  cairo_rectangle(cr, 0, kHorizon, 800, 12);
  cairo_set_source_rgb(cr, 0.012, 0.016, 0.02);
  cairo_fill(cr);
}

void Ground(cairo_t* cr) {
  cairo_rectangle(cr, 0, kHorizon + 4, 800, 600);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, kHorizon, 0, 600);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.012, 0.016, 0.02);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.04, 0.03);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // the dirt road running away to the hills
  cairo_move_to(cr, 392, kHorizon + 4);
  cairo_line_to(cr, 410, kHorizon + 4);
  cairo_line_to(cr, 900, 600);
  cairo_line_to(cr, -100, 600);
  cairo_close_path(cr);
  p = cairo_pattern_create_linear(0, kHorizon, 0, 600);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.03, 0.025, 0.02);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.13, 0.09, 0.06);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // ruts
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_set_line_width(cr, 5);
  for (double f : {-0.55, -0.3, 0.3, 0.55}) {
    cairo_move_to(cr, 401 + f * 8, kHorizon + 6);
    cairo_line_to(cr, 400 + f * 520, 600);
  }
  cairo_stroke(cr);
}

void Glow(cairo_t* cr, double x, double y, double r, double cr_, double cg, double cb, double a) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(p, 0, cr_, cg, cb, a);
  cairo_pattern_add_color_stop_rgba(p, 0.25, cr_, cg, cb, a * 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, cr_, cg, cb, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A cab-over truck seen from the front, standing on the road at ground y 488.
void Truck(cairo_t* cr) {
  const double cx = 400;
  // wheels and shadow
  cairo_save(cr);
  cairo_scale(cr, 1, 0.25);
  cairo_arc(cr, cx, 488 * 4, 150, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_fill(cr);
  for (double x : {cx - 108, cx + 72}) {
    RoundedRect(cr, x, 425, 36, 64, 8);
    cairo_set_source_rgb(cr, 0.025, 0.025, 0.025);
    cairo_fill(cr);
  }
  // chassis and bumper
  cairo_rectangle(cr, cx - 98, 405, 196, 22);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.055);
  cairo_fill(cr);
  RoundedRect(cr, cx - 122, 418, 244, 26, 4);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 418, 0, 444);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.47, 0.52);
  cairo_pattern_add_color_stop_rgb(p, 0.35, 0.16, 0.17, 0.19);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.06, 0.07);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // cab: red paint, lit from the flash on the right
  cairo_move_to(cr, cx - 104, 412);
  cairo_line_to(cr, cx - 108, 250);
  cairo_curve_to(cr, cx - 108, 232, cx - 96, 226, cx - 80, 226);
  cairo_line_to(cr, cx + 80, 226);
  cairo_curve_to(cr, cx + 96, 226, cx + 108, 232, cx + 108, 250);
  cairo_line_to(cr, cx + 104, 412);
  cairo_close_path(cr);
  p = cairo_pattern_create_linear(cx - 110, 0, cx + 110, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.02, 0.015);
  cairo_pattern_add_color_stop_rgb(p, 0.7, 0.34, 0.05, 0.03);
  cairo_pattern_add_color_stop_rgb(p, 0.93, 0.55, 0.16, 0.14);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.3, 0.05, 0.04);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // windscreen with the sky in it
  cairo_move_to(cr, cx - 92, 312);
  cairo_line_to(cr, cx - 94, 246);
  cairo_line_to(cr, cx + 94, 246);
  cairo_line_to(cr, cx + 92, 312);
  cairo_close_path(cr);
  p = cairo_pattern_create_linear(cx - 90, 246, cx + 60, 312);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.06, 0.07, 0.1);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.12, 0.15, 0.22);
  cairo_pattern_add_color_stop_rgb(p, 0.62, 0.35, 0.4, 0.52);
  cairo_pattern_add_color_stop_rgb(p, 0.7, 0.08, 0.09, 0.13);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.03, 0.05);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_move_to(cr, cx, 246);
  cairo_line_to(cr, cx, 312);
  cairo_stroke(cr);
  // grille bars
  for (int i = 0; i < 6; ++i) {
    double y = 330 + i * 11;
    cairo_rectangle(cr, cx - 70, y, 140, 5);
  }
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) cairo_rectangle(cr, cx - 70, 330 + i * 11, 140, 1.2);
  cairo_set_source_rgba(cr, 0.7, 0.72, 0.8, 0.7);
  cairo_fill(cr);
  // mirrors
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, cx + s * 106, 262);
    cairo_line_to(cr, cx + s * 128, 258);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, cx + s * 128 - 7, 250, 14, 40, 3);
    cairo_fill(cr);
  }
  // roof lamps
  RoundedRect(cr, cx - 70, 214, 140, 12, 3);
  cairo_set_source_rgb(cr, 0.04, 0.04, 0.04);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  for (int i = 0; i < 5; ++i) {
    double x = cx - 56 + i * 28;
    Glow(cr, x, 220, 26, 1, 0.55, 0.1, 0.7);
  }
  // headlights: white-hot lenses and a big halo in the rain
  for (double s : {-1.0, 1.0}) {
    double x = cx + s * 80, y = 395;
    Glow(cr, x, y, 260, 0.55, 0.6, 0.7, 0.55);
    Glow(cr, x, y, 70, 1, 0.95, 0.85, 1.0);
  }
  // light pooling on the wet road in front
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, 400 + s * 150, 545);
    cairo_scale(cr, 1.0, 0.28);
    Glow(cr, 0, 0, 240, 0.6, 0.55, 0.45, 0.5);
    cairo_restore(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (double s : {-1.0, 1.0}) {
    RoundedRect(cr, cx + s * 80 - 17, 386, 34, 18, 4);
    cairo_set_source_rgb(cr, 1, 1, 0.97);
    cairo_fill(cr);
  }
}

void Rain(cairo_t* cr, Rng* rng, int drops) {
  // streaks slanting a little with the wind; the ones near the lamps catch the light
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int layer = 0; layer < 3; ++layer) {
    for (int i = 0; i < drops; ++i) {
      double x = rng->Range(-40, 820), y = rng->Range(-30, 600);
      double len = rng->Range(12, 30) * (0.6 + 0.25 * layer);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x - len * 0.16, y + len);
    }
    cairo_set_line_width(cr, 0.7 + 0.35 * layer);
    cairo_set_source_rgba(cr, 0.72, 0.78, 0.9, 0.12 + 0.07 * layer);
    cairo_stroke(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  for (int i = 0; i < drops / 2; ++i) {
    double s = rng->Uniform() < 0.5 ? -1 : 1;
    double a = rng->Range(0, 2 * M_PI), r = std::fabs(rng->Range(0, 1) * rng->Range(0, 1)) * 230;
    double x = 400 + s * 80 + r * std::cos(a), y = 395 + r * std::sin(a) * 0.8;
    double len = rng->Range(10, 24);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - len * 0.16, y + len);
  }
  cairo_set_line_width(cr, 1.3);
  cairo_set_source_rgba(cr, 0.9, 0.9, 0.85, 0.35);
  cairo_stroke(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void DrawBolt(Canvas* c, const Bolt& bolt) {
  Canvas glow = NewCanvas(c->width, c->height);
  cairo_scale(glow.cr, kSx, kSy);
  for (size_t i = 0; i < bolt.lines.size(); ++i) {
    const std::vector<double>& l = bolt.lines[i];
    cairo_move_to(glow.cr, l[0], l[1]);
    for (size_t k = 2; k + 1 < l.size(); k += 2) cairo_line_to(glow.cr, l[k], l[k + 1]);
    cairo_set_line_width(glow.cr, bolt.widths[i] * 5);
    cairo_set_source_rgba(glow.cr, 0.55, 0.65, 1.0, 0.8);
    cairo_stroke(glow.cr);
  }
  BlurCanvas(&glow, 9);
  cairo_save(c->cr);
  cairo_identity_matrix(c->cr);
  cairo_set_operator(c->cr, CAIRO_OPERATOR_ADD);
  cairo_set_source_surface(c->cr, glow.surface, 0, 0);
  cairo_paint(c->cr);
  cairo_restore(c->cr);
  FreeCanvas(&glow);
  cairo_set_line_join(c->cr, CAIRO_LINE_JOIN_ROUND);
  for (size_t i = 0; i < bolt.lines.size(); ++i) {
    const std::vector<double>& l = bolt.lines[i];
    cairo_move_to(c->cr, l[0], l[1]);
    for (size_t k = 2; k + 1 < l.size(); k += 2) cairo_line_to(c->cr, l[k], l[k + 1]);
    cairo_set_line_width(c->cr, bolt.widths[i]);
    cairo_set_source_rgb(c->cr, 0.93, 0.95, 1.0);
    cairo_stroke(c->cr);
  }
}

Image Picture(bool second) {
  Rng rng(second ? 4141 : 4242);
  Bolt bolt;
  bolt.topX = second ? 180 : 610;
  bolt.topY = 150;
  GrowBolt(&bolt, &rng, bolt.topX, bolt.topY, kHorizon - 30, second ? 1.2 : -0.8, 2.6, 0);

  Canvas c = NewCanvas(kSize, kSize);
  PaintSky(&c, bolt, second ? 7 : 3);
  cairo_scale(c.cr, kSx, kSy);
  DrawBolt(&c, bolt);
  Hills(c.cr, &rng);
  Ground(c.cr);
  Truck(c.cr);
  Rain(c.cr, &rng, 900);
  // the name over the sky
  DrawLogo(c.cr, 400, 112, 78, 0.45);
  if (second) {
    // plate for the loading line: x 425.., baseline about y 25 from the bottom
    RoundedRect(c.cr, 408, 548, 290, 40, 8);
    cairo_set_source_rgba(c.cr, 0.01, 0.01, 0.02, 0.8);
    cairo_fill_preserve(c.cr);
    cairo_set_source_rgba(c.cr, 1, 0.5, 0.06, 0.85);
    cairo_set_line_width(c.cr, 1.5);
    cairo_stroke(c.cr);
  }
  // vignette
  cairo_pattern_t* p = cairo_pattern_create_radial(400, 330, 260, 400, 330, 620);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.6);
  cairo_rectangle(c.cr, 0, 0, 800, 600);
  cairo_set_source(c.cr, p);
  cairo_fill(c.cr);
  cairo_pattern_destroy(p);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return image;
}

}  // namespace

bool WriteLoadingPictures(const std::string& dir) {
  bool ok = SaveBmp(dir, "tex42.bmp", Picture(false));
  return SaveBmp(dir, "tex41.bmp", Picture(true)) && ok;
}

}  // namespace content
