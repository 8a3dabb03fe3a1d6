// The pictures of a track: rutted dirt, verges, rough ground, banks, fences,
// reflector poles, trees and the landmark materials. Each track tints them.
#include <cmath>

#include "track.h"

namespace models {

namespace {

// Paints the pictures of one track and saves them as TGA files. WriteTrackTextures calls the
// painters in turn, with a seed where they need one, and stores the results under the file names
// that the scenery materials refer to. Most painters take the pixel centre as u and v between 0
// and 1, sample noise there and lay colours over one another, so a later step covers an earlier
// one. The cut-out plants also write alpha, which holds their outline.
const int kSize = 256;

Rgb Tint(Rgb c, const Rgb& tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b}; }

// u runs across the road and v along it. Ruts go on first, then puddles, then stones, so stones
// stay visible in wet ruts.
content::Image Road(uint64_t seed, const Rgb& dirt) {
  content::Image img(kSize, kSize);
  TileNoise coarse(seed, 8), fine(seed + 1, 64), ruts(seed + 2, 16);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      double n = coarse.Fbm(u, v, 3) * 0.6 + fine.At(u, v) * 0.4;
      // two pairs of wheel ruts across the road, wandering slowly along it
      double wander = (ruts.At(0.1, v) - 0.5) * 0.05;
      double rut = 0;
      const double lanes[4] = {0.22, 0.38, 0.62, 0.78};
      for (double c : lanes) {
        // d is the distance from the rut's middle in half widths. The depth is 1 in the middle,
        // 0.75 halfway out and 0 at the edge; max takes the deepest rut instead of adding them.
        double d = std::fabs(u - c - wander) / 0.035;
        if (d < 1) rut = std::max(rut, 1 - d * d);
      }
      double puddle = coarse.At(u * 2 + 0.3, v * 2) > 0.78 ? 0.35 : 0.0;
      Rgb base = Tint({0.42, 0.33, 0.24}, dirt);
      Rgb c = Scale(base, 0.7 + 0.5 * n);
      c = Mix(c, Scale(base, 0.45), rut * 0.65);
      // A puddle weighs 0.35 * 0.3 = 0.105 on flat ground and 0.455 in the middle of a rut, so
      // water gathers in the ruts.
      c = Mix(c, {0.16, 0.15, 0.15}, puddle * rut + puddle * 0.3);
      // stones scattered in the crown
      if (fine.At(u * 3, v * 3) > 0.86) c = Mix(c, {0.55, 0.53, 0.5}, 0.6);
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Grassy(uint64_t seed, Rgb a, Rgb b, double streaks) {
  content::Image img(kSize, kSize);
  TileNoise coarse(seed, 8), fine(seed + 5, 128);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      double n = coarse.Fbm(u, v, 4);
      // Reading v at a quarter of the pace stretches the noise into blades four times as long as
      // they are wide.
      double blade = fine.At(u, v * 0.25);
      Rgb c = Mix(a, b, n);
      // streaks trades contrast for an even light: as blade goes from 0 to 1 the factor runs 0.8
      // to 1.2 with streaks 0.8, and 0.875 to 1.125 with 0.5.
      c = Scale(c, 0.75 + 0.5 * blade * streaks + (1 - streaks) * 0.25);
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Bank(uint64_t seed, const Rgb& dirt) {
  content::Image img(kSize, kSize);
  TileNoise coarse(seed, 6), fine(seed + 9, 48);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      double n = coarse.Fbm(u, v, 4);
      double rock = fine.Fbm(u, v, 2);
      Rgb earth = Tint({0.36, 0.28, 0.2}, dirt);
      Rgb c = Scale(earth, 0.6 + 0.6 * n);
      if (rock > 0.62) c = Mix(c, {0.45, 0.44, 0.42}, (rock - 0.62) * 2.5);
      // grass creeping over the top edge (v near 0 is the crest)
      double grass = std::max(0.0, 1 - u * 3.0) * (0.5 + 0.5 * n);
      // The grass weight depends on u: strongest at u = 0 and gone from a third of the way across.
      // At u = 0.1 and n = 0.5 it is 0.7 * 0.75 = 0.525.
      c = Mix(c, {0.2, 0.28, 0.12}, std::min(1.0, grass));
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Fence(uint64_t seed) {
  content::Image img(kSize, kSize);
  TileNoise grain(seed, 32);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      double g = grain.At(u * 0.25, v * 4);
      Rgb wood = Scale({0.45, 0.33, 0.2}, 0.6 + 0.5 * g);
      // three horizontal planks, posts at both ends, dark gaps between
      int plank = int(v * 3);
      double pv = v * 3 - plank;
      Rgb c = (pv < 0.12 || pv > 0.9) ? Rgb{0.05, 0.05, 0.04} : wood;
      // Posts come after the planks so that they cover the dark gaps.
      if (u < 0.06 || u > 0.94) c = Scale({0.35, 0.26, 0.17}, 0.8 + 0.3 * g);
      // a red and white reflector on the middle plank
      if (plank == 1 && u > 0.45 && u < 0.55 && pv > 0.3 && pv < 0.7) c = {0.9, 0.1, 0.05};
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Pole() {
  content::Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgb c = {0.85, 0.85, 0.82};
      if (y < 10) c = {0.1, 0.1, 0.1};               // black cap
      if (y >= 12 && y < 22) c = {1.0, 0.55, 0.05};  // amber reflector
      if (y > 54) c = {0.25, 0.2, 0.15};             // mud at the foot
      SetPixel(img, x, y, c);
    }
  return img;
}

// Conifer: a stack of ragged cones; alpha cuts out the silhouette.
content::Image Tree(uint64_t seed, Rgb needle) {
  content::Image img(kSize, kSize);
  TileNoise n(seed, 32);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize - 0.5, v = (y + 0.5) / kSize;  // v 0 top, 1 bottom
      double alpha = 0;
      // The colour is set even where alpha stays 0, so filtering across the outline mixes in the
      // needle colour instead of another one.
      Rgb c = needle;
      if (v > 0.88) {  // trunk
        if (std::fabs(u) < 0.035) {
          alpha = 1;
          c = {0.22, 0.15, 0.1};
        }
      } else {
        // tiers: the width grows inside each tier and overall down the tree
        double tier = v * 5;
        double inTier = tier - std::floor(tier);
        // The width falls back to 55 percent where a new tier starts. At v = 0.5, tier is 2.5 and
        // the half width 0.27 * 0.775 = 0.21.
        double width = (0.06 + 0.42 * v) * (0.55 + 0.45 * inTier);
        double ragged = (n.At(u * 2 + 0.5, v * 2) - 0.5) * 0.12;
        if (std::fabs(u) < width + ragged && v > 0.03) {
          alpha = 1;
          double shade = 0.55 + 0.6 * n.Fbm(u + 0.5, v, 3) - 0.25 * std::fabs(u) / (width + 0.01);
          c = Scale(needle, shade);
        }
      }
      SetPixel(img, x, y, c, alpha);
    }
  return img;
}

// Broadleaf tree: a trunk with a ragged round crown.
content::Image Broadleaf(uint64_t seed, Rgb leaf) {
  content::Image img(kSize, kSize);
  TileNoise n(seed, 16);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize - 0.5, v = (y + 0.5) / kSize;
      double alpha = 0;
      Rgb c = {0.2, 0.15, 0.1};
      if (v > 0.55 && std::fabs(u) < 0.03 + (v - 0.55) * 0.04) alpha = 1;  // trunk
      double r = std::sqrt(u * u + (v - 0.36) * (v - 0.36) * 1.3);
      double edge = 0.4 + (n.At(u + 0.5, v) - 0.5) * 0.22;
      if (r < edge && v > 0.02) {
        // A hole keeps the alpha set above, so the trunk is not cut where it passes behind the
        // crown.
        alpha = n.Fbm(u * 3 + 0.5, v * 3, 2) > 0.3 ? 1 : alpha;  // a few holes in the crown
        c = Scale(leaf, 0.45 + 0.75 * n.Fbm(u + 0.5, v, 3) - 0.3 * r);
      }
      SetPixel(img, x, y, c, alpha);
    }
  return img;
}

content::Image Bush(uint64_t seed, Rgb leaf) {
  content::Image img(kSize, kSize);
  TileNoise n(seed, 16);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize - 0.5, v = (y + 0.5) / kSize;
      double r = std::sqrt(u * u * 1.0 + (v - 0.62) * (v - 0.62) * 1.6);
      double edge = 0.42 + (n.At(u + 0.5, v) - 0.5) * 0.2;
      // The limit at 0.98 keeps the last rows clear when the ragged edge swells beyond them.
      double alpha = (r < edge && v < 0.98) ? 1 : 0;
      Rgb c = Scale(leaf, 0.5 + 0.7 * n.Fbm(u + 0.5, v, 3));
      SetPixel(img, x, y, c, alpha);
    }
  return img;
}

// Tufts of long grass: blades fanning out from the foot of the picture.
content::Image Tuft(uint64_t seed) {
  content::Image img(128, 128);
  content::Rng rng(seed);
  for (int i = 0; i < 70; ++i) {
    double x0 = rng.Range(30, 98), lean = rng.Range(-0.7, 0.7), len = rng.Range(50, 124);
    Rgb c = Mix({0.25, 0.3, 0.12}, {0.45, 0.42, 0.22}, rng.Uniform());
    // Draws from the bottom row upwards. len is at most 124, so the tip gets no higher than row 4.
    for (int k = 0; k < int(len); ++k) {
      double t = k / len;
      int x = int(x0 + lean * k * (0.6 + t));
      int y = 127 - k;
      // The half width is cut to a whole number: five pixels at the foot, three after a quarter of
      // the way and one over the last quarter.
      double w = 2.0 * (1 - t) + 0.5;
      for (int dx = -int(w); dx <= int(w); ++dx) SetPixel(img, x + dx, y, Scale(c, 0.7 + 0.5 * t), 1.0);
    }
  }
  return img;
}

content::Image Planks(uint64_t seed, Rgb paint) {
  content::Image img(kSize, kSize);
  TileNoise grain(seed, 32);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      double g = grain.Fbm(u * 0.5, v * 2, 3);
      double board = u * 8 - std::floor(u * 8);
      Rgb c = Scale(paint, 0.55 + 0.6 * g);
      if (board < 0.06) c = Scale(c, 0.4);
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Metal(uint64_t seed) {
  content::Image img(kSize, kSize);
  TileNoise rust(seed, 16);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      double rib = 0.5 + 0.5 * std::cos(u * 2 * M_PI * 12);
      double r = rust.Fbm(u, v, 4);
      Rgb c = Scale({0.5, 0.52, 0.55}, 0.6 + 0.3 * rib);
      // Rust starts at noise 0.55 and covers the metal fully from 0.8.
      if (r > 0.55) c = Mix(c, {0.45, 0.22, 0.1}, std::min(1.0, (r - 0.55) * 4));
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Tyres() {
  content::Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgb c = {0.08, 0.08, 0.08};
      if ((x / 4) % 2 == 0 && (y % 16) < 12) c = {0.14, 0.14, 0.14};
      if (y % 32 < 3) c = {0.9, 0.9, 0.9};  // white band
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Board(uint64_t seed, int track) {
  content::Image img(kSize, kSize);
  content::Rng rng(seed);
  // Braces fix the order of the three draws from left to right, so a seed keeps its colours.
  Rgb bg = {rng.Range(0.2, 0.9), rng.Range(0.2, 0.9), rng.Range(0.1, 0.5)};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Rgb c = bg;
      if (y < 16 || y > 240 || x < 16 || x > 240) c = {0.95, 0.95, 0.9};
      // a big chequered band and the track number as a row of bars
      if (y > 150 && y < 200 && ((x / 24 + y / 25) % 2 == 0)) c = {0.05, 0.05, 0.05};
      // One bar for each unit of the track number, 10 pixels apart: track 20 ends before x = 230,
      // still inside the frame.
      if (y > 50 && y < 120 && x > 30 && x < 30 + track * 10 && (x - 30) % 10 < 6) c = {1, 1, 1};
      SetPixel(img, x, y, c);
    }
  return img;
}

// The banner over the start line: a chequered band between white edges.
content::Image Banner() {
  content::Image img(256, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) {
      // Above row 8 y - 8 is negative, but those rows are painted red right after; three rows of
      // squares remain.
      Rgb c = ((x / 16 + (y - 8) / 16) % 2 == 0) ? Rgb{0.95, 0.95, 0.95} : Rgb{0.05, 0.05, 0.05};
      if (y < 8 || y >= 56) c = {0.85, 0.1, 0.05};
      SetPixel(img, x, y, c);
    }
  return img;
}

}  // namespace

// The call stands before && ok, so a failed save does not keep the other pictures from being
// tried. Painters add up to 9 to their seed for further noise, and the seeds below are spaced so
// that none is used twice; a new picture should keep clear of them.
bool WriteTrackTextures(const std::string& base, int track, const TrackStyle& st) {
  std::string dir = "maps/" + std::to_string(track) + "/";
  uint64_t seed = st.seed * 31ull + 7;
  bool ok = SaveTga(base, dir + "road.tga", Road(seed, st.dirt), 24);
  ok = SaveTga(base, dir + "verge.tga", Grassy(seed + 10, {0.22, 0.24, 0.12}, {0.33, 0.3, 0.18}, 0.8), 24) && ok;
  ok = SaveTga(base, dir + "ground.tga", Grassy(seed + 20, {0.14, 0.2, 0.09}, {0.26, 0.24, 0.14}, 0.5), 24) && ok;
  ok = SaveTga(base, dir + "bank.tga", Bank(seed + 30, st.dirt), 24) && ok;
  ok = SaveTga(base, dir + "fence.tga", Fence(seed + 40), 24) && ok;
  ok = SaveTga(base, dir + "pole.tga", Pole(), 24) && ok;
  // The plants need 32 bits for the alpha that cuts out their outline; the opaque pictures do with
  // 24.
  ok = SaveTga(base, dir + "tree.tga", Tree(seed + 50, st.needle), 32) && ok;
  ok = SaveTga(base, dir + "leaf.tga", Broadleaf(seed + 55, Mix(st.needle, {0.3, 0.32, 0.1}, 0.5)), 32) && ok;
  ok = SaveTga(base, dir + "bush.tga", Bush(seed + 60, {0.2, 0.3, 0.12}), 32) && ok;
  ok = SaveTga(base, dir + "tuft.tga", Tuft(seed + 65), 32) && ok;
  ok = SaveTga(base, dir + "wood.tga", Planks(seed + 70, {0.45, 0.12, 0.08}), 24) && ok;
  ok = SaveTga(base, dir + "metal.tga", Metal(seed + 80), 24) && ok;
  ok = SaveTga(base, dir + "tyres.tga", Tyres(), 24) && ok;
  ok = SaveTga(base, dir + "banner.tga", Banner(), 24) && ok;
  ok = SaveTga(base, dir + "board.tga", Board(seed + 90, track), 24) && ok;
  return ok;
}

}  // namespace models
