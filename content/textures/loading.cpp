// The two loading pictures: a truck with its headlights blazing on a muddy road at
// night, rain, a lightning bolt over the hills and the game's name. The second
// picture keeps a dark plate at the bottom right for "Loading game resources...",
// printed at (425, 24) of the 800 x 600 screen.
#include <cmath>
#include <string>
#include <vector>

#include "common/draw.h"
#include "common/rng.h"
#include "render/texture_slots.h"
#include "textures/textures.h"

namespace content {

namespace {

const int kSize = 1024;            // drawn full screen; power of two for the mipmaps
// The two scales differ: 1.28 texels per menu unit across, about 1.71 down. A circle drawn in menu
// space is therefore a tall ellipse in the texture and turns round again once the square is
// stretched over the 4:3 screen.
const double kSx = kSize / 800.0;  // menu space to texels
const double kSy = kSize / 600.0;
// In menu units. The sky gradient, the end of the bolt, the ridge, the pines and the ground all
// hang on this value, so moving it shifts them together; the truck has its own fixed coordinates.
const double kHorizon = 392;  // y of the horizon, from the top

// Eased step: 0 up to a, 1 from b on, with flat ends. A quarter of the way gives 0.0625 * 2.5 =
// 0.156, halfway gives 0.5. a and b must differ, since their distance is the divisor.
double Smooth(double a, double b, double x) {
  double t = (x - a) / (b - a);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

// Picture sets the top point and GrowBolt appends the rest. lines and widths run in parallel:
// entry i of one belongs to entry i of the other, so they must grow together.
struct Bolt {
  double topX, topY;                       // where the flash lights the clouds
  std::vector<std::vector<double>> lines;  // polylines x0 y0 x1 y1 ...
  std::vector<double> widths;
};

// Random walk downwards: a step drops 7 to 15 units and wanders sideways by up to 9, plus lean as
// a steady drift. The walk stops at the first point on or past endY, so it may overshoot by up to
// 15. Forks recurse with the same generator, so a change in the number of draws here also alters
// the pines and the rain that come later.
void GrowBolt(Bolt* bolt, Rng* rng, double x, double y, double endY, double lean, double width, int depth) {
  std::vector<double> line = {x, y};
  while (y < endY) {
    y += rng->Range(7, 15);
    x += rng->Range(-9, 9) + lean;
    line.push_back(x);
    line.push_back(y);
    // The depth test ends the recursion: the trunk is 0, its branches 1, their twigs 2, and twigs
    // do not fork. With widths halving, a trunk of 2.6 gives 1.3 and then 0.65.
    if (depth < 2 && rng->Uniform() < 0.09) {
      double side = rng->Uniform() < 0.5 ? -1 : 1;
      // The outward lean of 3 to 7 per step outweighs the jitter on average, so a branch veers
      // away from its parent. Its end depends on where it forks, not on the parent's endY, and may
      // lie below the horizon; the hills and ground painted later cover that part.
      GrowBolt(bolt, rng, x, y, y + rng->Range(40, 110), side * rng->Range(3, 7), width * 0.5, depth + 1);
    }
  }
  // Stored after the loop, so branches land in the list before their parent. DrawBolt strokes in
  // list order, which puts the trunk on top.
  bolt->lines.push_back(line);
  bolt->widths.push_back(width);
}

// Sky and clouds, texel by texel; the flash lights the clouds around the bolt.
void PaintSky(Canvas* c, const Bolt& bolt, uint32_t seed) {
  // Works in texels, not menu units: one image pixel per canvas texel. Picture therefore calls
  // this before it scales the context.
  Image sky(c->width, c->height);
  for (int py = 0; py < c->height; ++py) {
    // Half a texel is added to sample at the texel's centre, then the result is turned into menu
    // units so that the clouds share coordinates with the bolt.
    const double ly = (py + 0.5) / kSy;
    for (int px = 0; px < c->width; ++px) {
      const double lx = (px + 0.5) / kSx;
      uint8_t* out = sky.At(px, py);
      const double h = ly / kHorizon;
      // Night blue that brightens towards the horizon. Below it h passes 1 and reaches about 1.53
      // at the bottom edge, which does no harm because the ground is painted over that part.
      double r = 0.015 + 0.06 * h, g = 0.02 + 0.065 * h, b = 0.04 + 0.085 * h;
      // Dividing x by 110 but y by 42 stretches the noise sideways by about 2.6, giving long flat
      // cloud banks.
      const double n = TileFbm(lx / 110.0, ly / 42.0, 16, 5, seed);
      // Noise under 0.38 is clear sky and over 0.72 full cloud. The second factor thins the clouds
      // from full strength at y 250 to half at the horizon.
      const double cloud = Smooth(0.38, 0.72, n) * (1.0 - 0.5 * Smooth(250, kHorizon, ly));
      const double dx = lx - bolt.topX, dy = ly - bolt.topY;
      // Bell-shaped falloff around the top of the bolt: 1.5 at the centre and about 0.91 at 190
      // units to the side. The 2.2 makes it drop faster vertically, so the lit patch is wider than
      // high.
      const double flash = 1.5 * std::exp(-(dx * dx + dy * dy * 2.2) / (2 * 190.0 * 190.0));
      const double lit = 0.55 + flash;
      // The flash counts twice: it brightens the clouds through lit, from 0.55 far away to 2.05 at
      // the centre, and adds a fainter bluish haze to open sky as well.
      r += cloud * 0.10 * lit + flash * 0.05;
      g += cloud * 0.11 * lit + flash * 0.06;
      b += cloud * 0.15 * lit + flash * 0.10;
      // The cap at 1 comes before the conversion because a larger value would not fit in a byte;
      // the 0.5 rounds to nearest.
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
  // The two sine waves keep the ridge between y 352 and 396. The outline is closed along the
  // bottom of the screen, so the opaque fill also hides bolt ends that reach below the ridge.
  for (int x = 0; x <= 800; x += 8) {
    double y = kHorizon - 18 - 14 * std::sin(x * 0.011 + 1.3) - 8 * std::sin(x * 0.031);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, 800, 600);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.03, 0.035, 0.05);
  cairo_fill(cr);
  // The trees form one path, filled once together with the strip below. They overlap freely and
  // stay solid, because the triangles and the rectangle wind the same way.
  for (double x = -10; x < 810;) {
    double h = rng->Range(14, 40), w = h * rng->Range(0.28, 0.4);
    double base = kHorizon + 4;
    // The width is already taken from the full height, so these trees become lower but not
    // narrower.
    if (x > 330 && x < 470) h *= 0.5;  // lower where the road disappears
    cairo_move_to(cr, x - w, base);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
    x += rng->Range(6, 20);
  }
  // Strip from y 392 to 404 that hides the feet of the pines at 396 and joins them to the ground.
  cairo_rectangle(cr, 0, kHorizon, 800, 12);
  cairo_set_source_rgb(cr, 0.012, 0.016, 0.02);
  cairo_fill(cr);
}

void Ground(cairo_t* cr) {
  // Starts inside the strip drawn by Hills and begins in the same colour, so no seam shows. The
  // height runs past the bottom edge and is cropped.
  cairo_rectangle(cr, 0, kHorizon + 4, 800, 600);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, kHorizon, 0, 600);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.012, 0.016, 0.02);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.04, 0.03);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // the dirt road running away to the hills
  cairo_move_to(cr, 392, kHorizon + 4);
  // The road is 18 units wide at the far end and 1000 at the bottom, where it leaves the picture
  // on both sides.
  cairo_line_to(cr, 410, kHorizon + 4);
  cairo_line_to(cr, 900, 600);
  cairo_line_to(cr, -100, 600);
  cairo_close_path(cr);
  p = cairo_pattern_create_linear(0, kHorizon, 0, 600);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.02, 0.018, 0.016);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.075, 0.058, 0.045);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // Destroying the pattern drops this function's reference only; the context holds its own for as
  // long as the pattern is its source.
  cairo_pattern_destroy(p);
  // ruts
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_set_line_width(cr, 5);
  // Perspective by one factor: 0.55 is 4.4 units off the middle at the horizon and 286 at the
  // bottom. The four lines share one stroke, so the translucent black does not build up where they
  // run together.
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

// Fills the current path and uses it up. A row of stops is offset, red, green, blue, with offsets
// from 0 at y0 to 1 at y1; n must not exceed the number of rows.
void FillGradientV(cairo_t* cr, double y0, double y1, const double (*stops)[4], int n) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  for (int i = 0; i < n; ++i) cairo_pattern_add_color_stop_rgb(p, stops[i][0], stops[i][1], stops[i][2], stops[i][3]);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Horizontal streak of lens glare through a lamp.
void Streak(cairo_t* cr, double x, double y, double length, double height, double a) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The unit circle becomes an ellipse, so length and height are half extents: 420 and 7 give a
  // streak 840 wide and 14 high. The gradient is made under the same matrix and is squashed with
  // it.
  cairo_scale(cr, length, height);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.75, 0.85, 1, a);
  cairo_pattern_add_color_stop_rgba(p, 0.3, 0.5, 0.6, 0.9, a * 0.3);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.4, 0.5, 0.9, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// A heavy cab-over truck seen from the front, standing on the road at y 490,
// its lamps blazing. `rimRight` puts the lightning's rim light on that side.
void Truck(cairo_t* cr, bool rimRight) {
  // Painted back to front, so the order of the parts matters: the cab hides the foot of the
  // fairing, and the bumper hides the tops of the tyres and mudguards.
  const double cx = 400;
  const double rim = rimRight ? 1 : -1;
  // shadow
  cairo_save(cr);
  cairo_scale(cr, 1, 0.2);
  // The y is multiplied by 5 to cancel the 0.2 scale, leaving a 150 by 30 ellipse at y 492.
  // Restoring before the fill is fine: the path keeps the points it was built with.
  cairo_arc(cr, cx, 492 * 5, 150, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_fill(cr);
  // tyres with a glint of wet tread
  for (double x : {cx - 120, cx + 78}) {
    RoundedRect(cr, x, 418, 42, 74, 10);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.035);
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) cairo_rectangle(cr, x + 5, 446 + i * 7, 32, 1.3);
    cairo_set_source_rgba(cr, 0.35, 0.37, 0.42, 0.5);
    cairo_fill(cr);
  }
  // mudguards over the tyres
  for (double x : {cx - 126, cx + 72}) {
    RoundedRect(cr, x, 410, 54, 16, 5);
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.045);
    cairo_fill(cr);
  }
  // roof fairing
  cairo_move_to(cr, cx - 100, 238);
  cairo_line_to(cr, cx - 78, 186);
  cairo_line_to(cr, cx + 78, 186);
  cairo_line_to(cr, cx + 100, 238);
  cairo_close_path(cr);
  const double fairing[][4] = {{0, 0.42, 0.07, 0.04}, {1, 0.22, 0.03, 0.02}};
  FillGradientV(cr, 186, 238, fairing, 2);
  // cab front
  cairo_move_to(cr, cx - 112, 412);
  cairo_line_to(cr, cx - 114, 252);
  cairo_curve_to(cr, cx - 114, 240, cx - 106, 234, cx - 94, 234);
  cairo_line_to(cr, cx + 94, 234);
  cairo_curve_to(cr, cx + 106, 234, cx + 114, 240, cx + 114, 252);
  cairo_line_to(cr, cx + 112, 412);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - 114, 0, cx + 114, 0);
  // Offset of the shaded side. With the rim on the right the stops sit at 0, 0.5, 0.9 and 1; on
  // the left they mirror to 1, 0.5, 0.1 and 0, so the bright edge changes sides.
  const double lo = rimRight ? 0.0 : 1.0;
  cairo_pattern_add_color_stop_rgb(p, lo, 0.12, 0.015, 0.01);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.28, 0.04, 0.025);
  cairo_pattern_add_color_stop_rgb(p, rimRight ? 0.9 : 0.1, 0.5, 0.1, 0.07);
  cairo_pattern_add_color_stop_rgb(p, 1 - lo, 0.62, 0.4, 0.48);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // a horizontal sheen across the paint
  cairo_rectangle(cr, cx - 112, 322, 224, 5);
  cairo_set_source_rgba(cr, 1, 0.6, 0.5, 0.12);
  cairo_fill(cr);
  // sun visor with the roof lamps
  RoundedRect(cr, cx - 108, 238, 216, 13, 4);
  cairo_set_source_rgb(cr, 0.03, 0.03, 0.035);
  cairo_fill(cr);
  // windscreen: two panes with the stormy sky in them
  for (double side : {-1.0, 1.0}) {
    // The panes run from 302 to 397 and from 403 to 498, leaving a 6 unit pillar. Only the outer
    // edges lean in at the bottom.
    const double x0 = side < 0 ? cx - 98 : cx + 3, x1 = side < 0 ? cx - 3 : cx + 98;
    cairo_move_to(cr, x0, 254);
    cairo_line_to(cr, x1, 254);
    cairo_line_to(cr, x1 + (side > 0 ? -2 : 0), 318);
    cairo_line_to(cr, x0 + (side < 0 ? 2 : 0), 318);
    cairo_close_path(cr);
    // The gradient runs diagonally, and its bright stop at 0.52 between darker neighbours reads as
    // a slanted reflection.
    p = cairo_pattern_create_linear(x0, 254, x1 - 30, 318);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.05, 0.06, 0.09);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.12, 0.15, 0.22);
    cairo_pattern_add_color_stop_rgb(p, 0.52, 0.4, 0.46, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.09, 0.1, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.02, 0.02, 0.04);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  cairo_set_line_width(cr, 2.2);
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
  cairo_move_to(cr, cx - 80, 316);
  cairo_line_to(cr, cx - 30, 280);
  cairo_move_to(cr, cx + 14, 316);
  cairo_line_to(cr, cx + 64, 280);
  cairo_stroke(cr);
  // grille: slats behind a chrome frame, the bolt badge in the middle
  RoundedRect(cr, cx - 82, 334, 164, 66, 6);
  cairo_set_source_rgb(cr, 0.025, 0.025, 0.03);
  cairo_fill(cr);
  // One path and one gradient over the whole grille, so lower slats come out darker instead of
  // repeating the same shading.
  for (int i = 0; i < 7; ++i) cairo_rectangle(cr, cx - 78, 338 + i * 9, 156, 3.2);
  const double slats[][4] = {{0, 0.55, 0.57, 0.63}, {1, 0.16, 0.17, 0.2}};
  FillGradientV(cr, 334, 400, slats, 2);
  // The outline is built again because the earlier fill used it up, and stroked after the slats to
  // stay on top of them.
  RoundedRect(cr, cx - 82, 334, 164, 66, 6);
  cairo_set_source_rgb(cr, 0.62, 0.64, 0.7);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  LightningBoltPath(cr, cx - 9, 340, 22);
  cairo_set_source_rgb(cr, 1, 0.55, 0.08);
  cairo_fill(cr);
  // mirrors on their arms
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, cx + s * 112, 268);
    cairo_line_to(cr, cx + s * 136, 262);
    cairo_move_to(cr, cx + s * 112, 300);
    cairo_line_to(cr, cx + s * 136, 296);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Uses the colour set for the arm just above.
    RoundedRect(cr, cx + s * 138 - 8, 248, 16, 60, 4);
    cairo_fill(cr);
  }
  // bumper with fog lamps and the plate
  RoundedRect(cr, cx - 134, 412, 268, 34, 5);
  const double bumper[][4] = {{0, 0.5, 0.52, 0.58}, {0.2, 0.2, 0.21, 0.24}, {1, 0.05, 0.05, 0.06}};
  FillGradientV(cr, 412, 446, bumper, 3);
  cairo_rectangle(cr, cx - 24, 421, 48, 15);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.7);
  cairo_fill(cr);
  SetFont(cr, Face::CondensedBold, 11);
  CenteredTextPath(cr, cx, 433, "TH 404");
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
  cairo_fill(cr);
  // lamp housings
  for (double s : {-1.0, 1.0}) {
    RoundedRect(cr, cx + s * 97 - 27, 376, 54, 30, 6);
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.045);
    cairo_fill(cr);
  }
  // rim light of the flash along one edge of the cab
  cairo_move_to(cr, cx + rim * 113, 410);
  // Runs one unit outside the cab's own edge, following the same corner.
  cairo_line_to(cr, cx + rim * 115, 252);
  cairo_curve_to(cr, cx + rim * 115, 240, cx + rim * 107, 234, cx + rim * 94, 234);
  cairo_set_source_rgba(cr, 0.7, 0.78, 1, 0.7);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);

  // light: everything from here adds
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  // The five roof lamps sit 32 units apart at y 244, inside the dark visor, so the added light has
  // something dark to stand out from.
  for (int i = 0; i < 5; ++i) Glow(cr, cx - 64 + i * 32, 244, 22, 1, 0.5, 0.08, 0.8);
  for (double s : {-1.0, 1.0}) {
    const double x = cx + s * 97, y = 391;
    Glow(cr, x, y, 300, 0.45, 0.5, 0.62, 0.5);
    Glow(cr, x, y, 80, 1, 0.97, 0.9, 1.0);
    Glow(cr, cx + s * 116, 430, 26, 1, 0.75, 0.35, 0.8);  // fog lamps
    Streak(cr, x, y, 420, 7, 0.7);
    // the lamps mirrored in the wet road, long and broken up by the rain
    cairo_save(cr);
    cairo_translate(cr, x, 548);
    // Narrows the round glow to an ellipse 30 by 150 in half extents; the lower part falls off the
    // picture.
    cairo_scale(cr, 0.2, 1.0);
    Glow(cr, 0, 0, 150, 0.8, 0.76, 0.66, 0.8);
    cairo_restore(cr);
  }
  // Back to normal painting before the lamp faces, which must cover the glow to keep crisp edges.
  // The rain and all later layers also count on this.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (double s : {-1.0, 1.0}) {
    RoundedRect(cr, cx + s * 97 - 22, 381, 44, 20, 5);
    cairo_set_source_rgb(cr, 1, 1, 0.97);
    cairo_fill(cr);
  }
  // spray thrown up by the tyres
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, cx + s * 100, 486);
    // Gives a flat cloud 64 by 20 in half extents, laid over the tyres' lower edge.
    cairo_scale(cr, 1.6, 0.5);
    Glow(cr, 0, 0, 40, 0.6, 0.62, 0.68, 0.35);
    cairo_restore(cr);
  }
}

// Three full layers of drops, then half as many lit ones: 900 gives 2700 plus 450. Start points
// reach past the edges so that the slanted streaks leave no bare margin.
void Rain(cairo_t* cr, Rng* rng, int drops) {
  // streaks slanting a little with the wind; the ones near the lamps catch the light
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int layer = 0; layer < 3; ++layer) {
    for (int i = 0; i < drops; ++i) {
      double x = rng->Range(-40, 820), y = rng->Range(-30, 600);
      // Later layers look nearer: length factors 0.6, 0.85 and 1.1, with thicker and more opaque
      // strokes. One stroke per layer keeps crossing streaks from adding up.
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
    // Multiplying two random numbers crowds the distances towards 0, so the lit drops gather round
    // the lamps and thin out towards 230.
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
  // The halo gets a canvas of its own so that the blur softens the lines without touching the sky.
  Canvas glow = NewCanvas(c->width, c->height);
  cairo_scale(glow.cr, kSx, kSy);
  for (size_t i = 0; i < bolt.lines.size(); ++i) {
    const std::vector<double>& l = bolt.lines[i];
    cairo_move_to(glow.cr, l[0], l[1]);
    for (size_t k = 2; k + 1 < l.size(); k += 2) cairo_line_to(glow.cr, l[k], l[k + 1]);
    // Five times the core's width, so the 2.6 trunk has a halo of 13 before blurring.
    cairo_set_line_width(glow.cr, bolt.widths[i] * 5);
    cairo_set_source_rgba(glow.cr, 0.55, 0.65, 1.0, 0.8);
    cairo_stroke(glow.cr);
  }
  BlurCanvas(&glow, 9);
  cairo_save(c->cr);
  // The glow is already in texels. Under the menu scale it would be enlarged a second time and
  // slip away from the core. The restore brings back both the scale and the operator.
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

// Builds one picture from the back forwards; the later layers rely on covering the earlier ones.
Image Picture(bool second) {
  // One generator feeds the bolt, the pines and the rain in that order, so reordering those calls
  // changes all that follow.
  Rng rng(second ? 4141 : 4242);
  Bolt bolt;
  bolt.topX = second ? 180 : 610;
  bolt.topY = 150;
  // Both leans point towards the middle of the picture: right from x 180, left from x 610.
  GrowBolt(&bolt, &rng, bolt.topX, bolt.topY, kHorizon - 30, second ? 1.2 : -0.8, 2.6, 0);

  Canvas c = NewCanvas(kSize, kSize);
  PaintSky(&c, bolt, second ? 7 : 3);
  // From here on drawing is in menu units; PaintSky had to run before this.
  cairo_scale(c.cr, kSx, kSy);
  DrawBolt(&c, bolt);
  Hills(c.cr, &rng);
  Ground(c.cr);
  // The rim light goes on the bolt's side: right for the first picture, left for the second.
  Truck(c.cr, !second);
  Rain(c.cr, &rng, 900);
  // the name over the sky
  DrawLogo(c.cr, 400, 112, 78, 0.45);
  // The plate spans y 548 to 588, so a baseline 24 above the bottom, at 576, falls inside it.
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
  // Clear within 260 units of the centre. The upper corners lie about 519 away, which gives a
  // darkness of roughly 0.43.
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

// The second save stands left of the && so that it runs even when the first has failed; the result
// is true only if both succeed.
bool WriteLoadingPictures(const std::string& dir) {
  bool ok = SaveBmp(dir, TextureFileName(kBmpLoading, "bmp").c_str(), Picture(false));
  return SaveBmp(dir, TextureFileName(kBmpLoadingDone, "bmp").c_str(), Picture(true)) && ok;
}

}  // namespace content
