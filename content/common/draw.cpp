/*
 * Draws shapes and text through Cairo, converts between its premultiplied pixels and straight RGBA
 * images, and computes blur and tiling noise. Text needs the shared face tables filled by
 * LoadFaces, then SetFont on the context, before a text path is built. The path helpers only
 * extend the current path; filling or stroking it is left to the caller. Code that touches surface
 * memory directly flushes Cairo first and marks the surface dirty after writing. The noise is a
 * pure function of its arguments, so equal seeds give equal textures.
 */
#include "common/draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <vector>

namespace content {

Canvas NewCanvas(int width, int height) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  c.cr = cairo_create(c.surface);
  cairo_set_antialias(c.cr, CAIRO_ANTIALIAS_GRAY);
  return c;
}

// The context goes before the surface it draws on. Clearing both pointers makes a second call
// harmless.
void FreeCanvas(Canvas* canvas) {
  if (canvas->cr) cairo_destroy(canvas->cr);
  if (canvas->surface) cairo_surface_destroy(canvas->surface);
  canvas->cr = nullptr;
  canvas->surface = nullptr;
}

Image CanvasImage(Canvas* canvas) {
  cairo_surface_flush(canvas->surface);
  Image image(canvas->width, canvas->height);
  const unsigned char* data = cairo_image_surface_get_data(canvas->surface);
  const int stride = cairo_image_surface_get_stride(canvas->surface);
  for (int y = 0; y < canvas->height; ++y) {
    // Rows are stepped by stride in bytes, since Cairo may pad a row beyond width * 4.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < canvas->width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* out = image.At(x, y);
      out[3] = uint8_t(a);
      // A fully transparent pixel has no colour to recover, and the division below would be by
      // zero.
      if (a == 0) {
        out[0] = out[1] = out[2] = 0;
        continue;
      }
      // premultiplied to straight colour, rounded
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = (p >> (16 - 8 * k)) & 0xff;
        // Adding a / 2 rounds to nearest: alpha 128 with stored red 64 gives (16320 + 64) / 128 =
        // 128. A channel larger than its alpha would pass 255, hence the clamp.
        uint32_t s = (v * 255 + a / 2) / a;
        out[k] = uint8_t(s > 255 ? 255 : s);
      }
    }
  }
  return image;
}

void PutImage(Canvas* canvas, const Image& image) {
  cairo_surface_flush(canvas->surface);
  unsigned char* data = cairo_image_surface_get_data(canvas->surface);
  const int stride = cairo_image_surface_get_stride(canvas->surface);
  for (int y = 0; y < canvas->height && y < image.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < canvas->width && x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      const uint32_t a = p[3];
      uint32_t v = a << 24;
      // The reverse of CanvasImage: straight 128 at alpha 128 becomes (16384 + 127) / 255 = 64.
      // Red lands in bits 16 to 23, green in 8 to 15, blue in 0 to 7.
      for (int k = 0; k < 3; ++k) v |= ((uint32_t(p[k]) * a + 127) / 255) << (16 - 8 * k);
      row[x] = v;
    }
  }
  cairo_surface_mark_dirty(canvas->surface);
}

// ---------------------------------------------------------------- faces

static const char* const kFaceFiles[int(Face::Count)] = {
    "DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSansCondensed.ttf",
    "DejaVuSansCondensed-Bold.ttf",
    "DejaVuSansCondensed-BoldOblique.ttf",
    "DejaVuSansMono-Bold.ttf",
    "DejaVuSerif-Bold.ttf",
};
static FT_Library ftLibrary = nullptr;
// Both tables and kFaceFiles are indexed by Face, so the file names must stay in the order of the
// enum.
static FT_Face ftFaces[int(Face::Count)] = {};
static cairo_font_face_t* cairoFaces[int(Face::Count)] = {};

bool LoadFaces() {
  if (ftLibrary) return true;
  if (FT_Init_FreeType(&ftLibrary) != 0) return false;
  const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/share/fonts/TTF/"};
  for (int i = 0; i < int(Face::Count); ++i) {
    bool found = false;
    // The directories are tried in order and the first one that opens the file wins.
    for (const char* dir : dirs) {
      std::string path = std::string(dir) + kFaceFiles[i];
      if (FT_New_Face(ftLibrary, path.c_str(), 0, &ftFaces[i]) == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      std::fprintf(stderr, "font %s not found (package fonts-dejavu)\n", kFaceFiles[i]);
      return false;
    }
    // Cairo refers to the FT face instead of copying it, so that face must stay open while the
    // cairo face is in use.
    cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(ftFaces[i], 0);
  }
  return true;
}

void ReleaseFaces() {
  for (int i = 0; i < int(Face::Count); ++i) {
    if (cairoFaces[i]) cairo_font_face_destroy(cairoFaces[i]);
    cairoFaces[i] = nullptr;
  }
  // the FT faces belong to the cairo faces from here on; the library is left to exit
}

void SetFont(cairo_t* cr, Face face, double size) {
  cairo_set_font_face(cr, cairoFaces[int(face)]);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // Without hinting, outlines and advances scale smoothly with size and do not snap to the pixel
  // grid.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void TextPath(cairo_t* cr, double x, double y, const char* utf8) {
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, utf8);
}

void CenteredTextPath(cairo_t* cr, double x, double y, const char* utf8) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8, &e);
  // The ink starts x_bearing to the right of the origin. For x = 100, bearing 2 and width 40 the
  // origin is 78, so the ink spans 80 to 120.
  TextPath(cr, x - e.x_bearing - e.width / 2, y, utf8);
}

// The radius is cut to half the shorter side, so 15 on a 100 by 20 box becomes 10. cairo_arc draws
// the straight edges itself by joining each arc to the end of the one before; the new sub-path
// stops a line running in from an earlier point.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  if (r > w / 2) r = w / 2;
  if (r > h / 2) r = h / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// ---------------------------------------------------------------- blur

static void BoxPass(std::vector<uint32_t>& src, std::vector<uint32_t>& dst, int w, int h, int radius, bool horizontal) {
  const int n = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  const int window = 2 * radius + 1;
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) -> size_t {
      // Positions past either end repeat the edge pixel, so the window holds 2 * radius + 1
      // samples everywhere and borders do not darken.
      if (i < 0) i = 0;
      if (i >= n) i = n - 1;
      return horizontal ? size_t(line) * size_t(w) + size_t(i) : size_t(i) * size_t(w) + size_t(line);
    };
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
      uint32_t p = src[at(i)];
      for (int k = 0; k < 4; ++k) sum[k] += (p >> (8 * k)) & 0xff;
    }
    for (int i = 0; i < n; ++i) {
      uint32_t v = 0;
      // Half the window is added to round: radius 1 over 10, 20, 40 gives (70 + 1) / 3 = 23.
      for (int k = 0; k < 4; ++k) v |= ((sum[k] + uint32_t(window) / 2) / uint32_t(window)) << (8 * k);
      dst[at(i)] = v;
      // The window slides by dropping one pixel and adding one, so the cost per pixel does not
      // depend on radius. src is read again behind the position just written, so dst must be
      // another buffer.
      uint32_t out = src[at(i - radius)];
      uint32_t in = src[at(i + radius + 1)];
      // The difference may wrap below zero as unsigned, but the sum still comes out right modulo
      // 2^32.
      for (int k = 0; k < 4; ++k) sum[k] += ((in >> (8 * k)) & 0xff) - ((out >> (8 * k)) & 0xff);
    }
  }
}

void BlurCanvas(Canvas* canvas, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(canvas->surface);
  unsigned char* data = cairo_image_surface_get_data(canvas->surface);
  const int stride = cairo_image_surface_get_stride(canvas->surface);
  const int w = canvas->width, h = canvas->height;
  std::vector<uint32_t> a(size_t(w) * size_t(h)), b(a.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      a[size_t(y) * size_t(w) + size_t(x)] = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[x];
  // Each pass goes from a to b along rows and back to a along columns, so the result is in a at
  // the end.
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(a, b, w, h, radius, true);
    BoxPass(b, a, w, h, radius, false);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[x] = a[size_t(y) * size_t(w) + size_t(x)];
  cairo_surface_mark_dirty(canvas->surface);
}

// ---------------------------------------------------------------- noise

static double Lattice(int x, int y, int period, uint32_t seed) {
  // % keeps the sign of a negative x, so the period is added and reduced again: -1 with period 8
  // gives 7. This wrap is what makes the noise tile; period must be positive.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) / double(0xffffff);
}

double TileNoise(double x, double y, int period, uint32_t seed) {
  // floor, unlike a plain cast, keeps the fraction in 0..1 for negative input: -0.25 gives cell -1
  // and fraction 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  // Smoothstep flattens the slope at lattice points, which hides the cell edges: 0.25 becomes
  // 0.15625.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
  const double c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double TileFbm(double x, double y, int period, int octaves, uint32_t seed) {
  double sum = 0, weight = 0.5, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Period doubles along with the coordinates, so every octave wraps over the same span. The
    // seed step gives each octave a different lattice.
    sum += weight * TileNoise(x, y, period, seed + uint32_t(o) * 101u);
    total += weight;
    x *= 2;
    y *= 2;
    period *= 2;
    weight *= 0.5;
  }
  // Dividing by the summed weights (0.875 for three octaves) keeps the result in 0..1. octaves
  // must be at least 1, or this is 0 / 0.
  return sum / total;
}

bool SaveTga(const std::string& dir, const char* name, const Image& image, int bits) {
  bool ok = WriteTga(dir + "/" + name, image, bits);
  if (!ok) std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name);
  return ok;
}

bool SaveBmp(const std::string& dir, const char* name, const Image& image) {
  bool ok = WriteBmp(dir + "/" + name, image);
  if (!ok) std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name);
  return ok;
}

}  // namespace content
