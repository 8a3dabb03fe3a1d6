/*
 * Makes seeded noise that repeats every whole unit of u and v, and writes colours into images as
 * bytes. Fbm layers calls to At, which blends four Lattice values from the table the constructor
 * fills. Colours stay doubles until SetPixel rounds them.
 */
#include <algorithm>
#include <cmath>

#include "models.h"

namespace models {

TileNoise::TileNoise(uint64_t seed, int period) : period_(std::max(1, period)) {
  content::Rng rng(seed);
  lattice_.resize(size_t(period_) * size_t(period_));
  for (double& v : lattice_) v = rng.Uniform();
}

double TileNoise::Lattice(int x, int y) const {
  x %= period_;
  y %= period_;
  // % keeps the sign: with period 8, -1 stays -1 and becomes 7 here.
  if (x < 0) x += period_;
  if (y < 0) y += period_;
  return lattice_[size_t(y) * size_t(period_) + size_t(x)];
}

double TileNoise::At(double u, double v) const {
  double fx = u * period_, fy = v * period_;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  double tx = fx - x0, ty = fy - y0;
  // Eases the blend to zero slope at cell borders, hiding grid creases.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = Lattice(x0, y0), b = Lattice(x0 + 1, y0);
  double c = Lattice(x0, y0 + 1), d = Lattice(x0 + 1, y0 + 1);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double TileNoise::Fbm(double u, double v, int octaves) const {
  double sum = 0, amp = 0.5, norm = 0, f = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * At(u * f + i * 0.37, v * f + i * 0.61);
    norm += amp;
    amp *= 0.5;
    // Doubling keeps the frequency whole, so each octave still tiles.
    f *= 2;
  }
  return sum / norm;
}

// Clamps before the cast; 0.5 gives 128.
uint8_t Byte(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

void SetPixel(content::Image& img, int x, int y, Rgb c, double alpha) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  uint8_t* p = img.At(x, y);
  p[0] = Byte(c.r);
  p[1] = Byte(c.g);
  p[2] = Byte(c.b);
  // Alpha is stored, not blended.
  p[3] = Byte(alpha);
}

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

bool SaveTga(const std::string& base, const std::string& relative, const content::Image& img, int bits) {
  return content::WriteTga(base + "/" + relative, img, bits);
}

}  // namespace models
