// Textures of the 3D world: the sky box of the reflection image, the cloud layer,
// the rain streak, the dust puff and the two route markers; and the small plain
// images of the slots the game loads but never draws.
#include <cmath>
#include <cstdio>
#include <string>

#include "common/draw.h"
#include "common/rng.h"
#include "render/texture_slots.h"
#include "textures/textures.h"

namespace content {

namespace {

const double kPi = 3.14159265358979;

uint8_t Byte(double v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return uint8_t(v * 255 + 0.5);
}

double Smooth(double a, double b, double x) {
  double t = (x - a) / (b - a);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

// Sky box faces, 256 x 256. The four sides run from 1000 below the horizon to
// 2000 above it (texture t = 1/3 is the horizon); the top is cloud alone. The
// side faces share one noise field that repeats around the box.
bool WriteSkyBox(const std::string& dir) {
  const int n = 256;
  bool ok = true;
  for (int face = 1; face <= kBmpSkyBoxFaces; ++face) {
    Image image(n, n);
    const bool top = face == 3;
    const int side = face == 1 ? 0 : face == 5 ? 1 : face == 2 ? 2 : 3;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        double r, g, b;
        if (top) {
          double c = TileFbm(x / 32.0, y / 32.0, 8, 5, 91);
          double cloud = Smooth(0.35, 0.8, c);
          r = 0.04 + 0.1 * cloud;
          g = 0.045 + 0.11 * cloud;
          b = 0.065 + 0.15 * cloud;
        } else {
          const double up = 1.0 - (y + 0.5) / n;                // 0 at the bottom edge, 1 at the top
          const double above = (up - 1.0 / 3.0) / (2.0 / 3.0);  // 0 at the horizon
          const double gx = side * n + x;
          double c = TileFbm(gx / 32.0, y / 24.0, 32, 5, 17);
          double cloud = Smooth(0.4, 0.78, c) * Smooth(0.0, 0.25, above);
          double horizon = std::exp(-std::fabs(above) * 9.0);
          if (above < 0) {  // ground beneath the horizon: near black hills
            double ridge = 0.04 * std::sin(gx * 0.05) + 0.03 * std::sin(gx * 0.13 + 1.0);
            double shade = above > -0.06 + ridge ? 0.5 : 0.15;
            r = 0.02 * shade + 0.06 * horizon * shade;
            g = 0.022 * shade + 0.065 * horizon * shade;
            b = 0.03 * shade + 0.08 * horizon * shade;
          } else {
            r = 0.03 + 0.09 * horizon + 0.12 * cloud;
            g = 0.035 + 0.095 * horizon + 0.13 * cloud;
            b = 0.055 + 0.12 * horizon + 0.17 * cloud;
          }
        }
        uint8_t* p = image.At(x, y);
        p[0] = Byte(r);
        p[1] = Byte(g);
        p[2] = Byte(b);
        p[3] = 255;
      }
    }
    ok = SaveBmp(dir, TextureFileName(kBmpSkyBox + face - 1, "bmp").c_str(), image) && ok;
  }
  return ok;
}

// Cloud layer, tileable both ways; added to the dark dome, so bright = cloud.
bool WriteClouds(const std::string& dir) {
  const int n = 256;
  Image image(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double c = TileFbm(x / 32.0, y / 32.0, 8, 6, 36);
      double v = Smooth(0.32, 0.82, c);
      uint8_t* p = image.At(x, y);
      p[0] = Byte(v * 0.9);
      p[1] = Byte(v * 0.93);
      p[2] = Byte(v);
      p[3] = 255;
    }
  }
  return SaveBmp(dir, TextureFileName(kBmpClouds, "bmp").c_str(), image);
}

// Rain streak. The drop's quad is a thin diamond whose top corner gets texture
// (1, 0) and bottom corner (0, 1): the streak runs along that diagonal, which on
// the canvas (row 0 = t 1) goes from the top-left corner (bottom of the drop) to
// the bottom-right corner (its tail).
bool WriteRainStreak(const std::string& dir) {
  const int n = 64;
  Image image(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double u = (x + 0.5) / n, v = (y + 0.5) / n;
      const double along = (u + v) / 2;        // 0 at the drop's head, 1 at its tail
      const double across = (u - v) * 0.7071;  // distance from the diagonal
      const double body = std::exp(-across * across / (2 * 0.05 * 0.05));
      const double taper = Smooth(0.0, 0.25, along) * (1.0 - Smooth(0.45, 0.98, along));
      uint8_t* p = image.At(x, y);
      p[0] = Byte(0.82);
      p[1] = Byte(0.87);
      p[2] = Byte(1.0);
      p[3] = Byte(body * taper);
    }
  }
  return SaveTga(dir, TextureFileName(kTgaRain, "tga").c_str(), image, 32);
}

// Dust puff: a soft, lumpy brown-grey cloud that fades to nothing at the edges.
bool WriteDustPuff(const std::string& dir) {
  const int n = 128;
  Image image(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
      const double r = std::sqrt(dx * dx + dy * dy);
      const double lumps = TileFbm(x / 16.0, y / 16.0, 8, 4, 4);
      const double density = (1.0 - Smooth(0.25, 0.98, r)) * (0.45 + 0.75 * lumps);
      const double shade = 0.85 + 0.3 * (lumps - 0.5);
      uint8_t* p = image.At(x, y);
      p[0] = Byte(0.56 * shade);
      p[1] = Byte(0.5 * shade);
      p[2] = Byte(0.41 * shade);
      p[3] = Byte(density * 0.75);
    }
  }
  return SaveTga(dir, TextureFileName(kTgaDust, "tga").c_str(), image, 32);
}

// Route strip: white chevrons (the marker is tinted orange or green) on a faint
// band. The strip's t runs from the previous waypoint (t 0) to the next (t 1),
// and t 1 is the top of the canvas: the chevrons point up.
bool WriteRouteStrip(const std::string& dir) {
  Canvas c = NewCanvas(64, 256);
  cairo_t* cr = c.cr;
  cairo_rectangle(cr, 4, 0, 56, 256);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_fill(cr);
  cairo_rectangle(cr, 4, 0, 3, 256);
  cairo_rectangle(cr, 57, 0, 3, 256);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {
    const double tip = 22 + i * 80;
    cairo_move_to(cr, 32, tip);
    cairo_line_to(cr, 58, tip + 34);
    cairo_line_to(cr, 58, tip + 56);
    cairo_line_to(cr, 32, tip + 22);
    cairo_line_to(cr, 6, tip + 56);
    cairo_line_to(cr, 6, tip + 34);
    cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return SaveTga(dir, TextureFileName(kTgaRouteStrip, "tga").c_str(), image, 32);
}

// Checkpoint square: corner brackets round a ring, white so the tint shows.
bool WriteCheckpoint(const std::string& dir) {
  Canvas c = NewCanvas(128, 128);
  cairo_t* cr = c.cr;
  RoundedRect(cr, 6, 6, 116, 116, 10);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 9);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  const double e = 10, l = 36;
  const double corners[4][2] = {{e, e}, {128 - e, e}, {128 - e, 128 - e}, {e, 128 - e}};
  for (const auto& k : corners) {
    const double sx = k[0] < 64 ? 1 : -1, sy = k[1] < 64 ? 1 : -1;
    cairo_move_to(cr, k[0] + sx * l, k[1]);
    cairo_line_to(cr, k[0], k[1]);
    cairo_line_to(cr, k[0], k[1] + sy * l);
  }
  cairo_stroke(cr);
  cairo_arc(cr, 64, 64, 30, 0, 2 * kPi);
  cairo_set_line_width(cr, 7);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_stroke(cr);
  cairo_arc(cr, 64, 64, 12, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
  Image image = CanvasImage(&c);
  FreeCanvas(&c);
  return SaveTga(dir, TextureFileName(kTgaCheckpoint, "tga").c_str(), image, 32);
}

}  // namespace

bool WriteWorldTextures(const std::string& dir) {
  bool ok = WriteSkyBox(dir);
  ok = WriteClouds(dir) && ok;
  ok = WriteRainStreak(dir) && ok;
  ok = WriteDustPuff(dir) && ok;
  ok = WriteRouteStrip(dir) && ok;
  ok = WriteCheckpoint(dir) && ok;
  return ok;
}

bool WritePlainSlots(const std::string& dir) {
  Image plain(8, 8);
  plain.Fill(128, 128, 128);
  bool ok = true;
  for (int slot : {2, 3, 5, 8, 17, 18, 19, 20})
    ok = SaveTga(dir, TextureFileName(slot, "tga").c_str(), plain, 24) && ok;
  for (int slot = 0; slot < kBmpSlotCount; ++slot) {
    const bool drawn = (slot >= kBmpSkyBox && slot <= kBmpNeedleGlow) || slot == kBmpTopBarGlow ||
                       slot == kBmpTopBarShade || slot == kBmpClouds ||
                       (slot >= kBmpLoadingDone && slot <= kBmpCountdown3);
    if (drawn) continue;
    ok = SaveBmp(dir, TextureFileName(slot, "bmp").c_str(), plain) && ok;
  }
  return ok;
}

}  // namespace content
