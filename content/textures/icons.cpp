// The game's desktop icon at the sizes desktops look for: the logo's bolt on a
// stormy night tile with a pair of headlight beams, written as PNG files into
// icons/hicolor/<size>x<size>/apps/thunderhaul.png beside base/.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/draw.h"
#include "common/image.h"
#include "textures/textures.h"

namespace content {

namespace {

void DrawIcon(cairo_t* cr, double s) {
  // the tile: a rounded square of night sky, lighter towards the top
  RoundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.18);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, s);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.19, 0.27);
  cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.06, 0.07, 0.10);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.03, 0.03, 0.04);
  cairo_set_source(cr, sky);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(sky);
  cairo_set_source_rgba(cr, 1, 0.5, 0.06, 0.9);
  cairo_set_line_width(cr, std::max(1.0, s * 0.03));
  cairo_stroke(cr);

  // two headlight beams fanning out along the ground
  cairo_save(cr);
  RoundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.18);
  cairo_clip(cr);
  for (int side = 0; side < 2; ++side) {
    double x = s * (side == 0 ? 0.36 : 0.64);
    cairo_move_to(cr, x - s * 0.03, s * 0.80);
    cairo_line_to(cr, x + s * 0.03, s * 0.80);
    cairo_line_to(cr, x + s * (side == 0 ? 0.02 : 0.40), s * 0.98);
    cairo_line_to(cr, x - s * (side == 0 ? 0.40 : 0.02), s * 0.98);
    cairo_close_path(cr);
    cairo_pattern_t* beam = cairo_pattern_create_linear(0, s * 0.80, 0, s * 0.98);
    cairo_pattern_add_color_stop_rgba(beam, 0, 1, 0.95, 0.75, 0.75);
    cairo_pattern_add_color_stop_rgba(beam, 1, 1, 0.95, 0.75, 0.0);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);
  }
  cairo_restore(cr);

  // the bolt, as in the title: dark rim, yellow to orange
  double h = s * 0.74, x = s * 0.5 - h * 0.28, y = s * 0.08;
  LightningBoltPath(cr, x, y, h);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0.05, 0.03, 0.02, 0.95);
  cairo_set_line_width(cr, std::max(1.0, s * 0.04));
  cairo_stroke_preserve(cr);
  cairo_pattern_t* bolt = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(bolt, 0, 1, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(bolt, 1, 1, 0.45, 0.0);
  cairo_set_source(cr, bolt);
  cairo_fill(cr);
  cairo_pattern_destroy(bolt);
}

}  // namespace

bool WriteIcons(const std::string& iconDir) {
  static const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
  bool ok = true;
  for (int size : kSizes) {
    std::string dir = iconDir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    if (!MakeDirs(dir)) return false;
    Canvas c = NewCanvas(size, size);
    DrawIcon(c.cr, double(size));
    cairo_surface_flush(c.surface);
    ok = cairo_surface_write_to_png(c.surface, (dir + "/thunderhaul.png").c_str()) == CAIRO_STATUS_SUCCESS && ok;
    FreeCanvas(&c);
  }
  return ok;
}

}  // namespace content
