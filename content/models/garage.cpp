// The yard behind the menus: a wet concrete apron, an open workshop behind the
// truck (which stands at the origin, its wheels on the floor at y = -0.87), a
// fence, clutter, and a forest all round.
#include <cmath>

#include "models.h"

namespace models {

namespace {

const double kFloor = -0.87;  // wheel centres at -0.42 with radius 0.45
const Region kWhole = {0, 0, 1, 1};

content::Image Concrete() {
  content::Image img(256, 256);
  TileNoise n(501, 8), fine(502, 64);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double u = (x + 0.5) / 256, v = (y + 0.5) / 256;
      double k = 0.55 + 0.35 * n.Fbm(u, v, 4) + 0.1 * fine.At(u, v);
      Rgb c = Scale({0.42, 0.42, 0.4}, k);
      if (x % 128 < 2 || y % 128 < 2) c = Scale(c, 0.5);                   // slab joints
      if (n.At(u * 2, v * 2) > 0.8) c = Mix(c, {0.12, 0.13, 0.14}, 0.45);  // puddles
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Corrugated(Rgb paint, uint64_t seed) {
  content::Image img(256, 256);
  TileNoise rust(seed, 16);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double u = (x + 0.5) / 256, v = (y + 0.5) / 256;
      double rib = 0.5 + 0.5 * std::cos(u * 2 * M_PI * 16);
      Rgb c = Scale(paint, 0.6 + 0.35 * rib);
      double r = rust.Fbm(u, v, 4) + v * 0.25;
      if (r > 0.7) c = Mix(c, {0.4, 0.2, 0.08}, std::min(1.0, (r - 0.7) * 3));
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Props() {
  // 2 x 2 atlas: barrel, tyres, crate, lamp
  content::Image img(256, 256);
  TileNoise n(503, 16);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      Rgb c;
      double k = n.At(x / 256.0, y / 256.0);
      if (x < 128 && y < 128) {
        c = Scale({0.15, 0.3, 0.6}, 0.7 + 0.3 * k);
        if (y % 42 < 4) c = {0.1, 0.1, 0.1};
      } else if (y < 128) {
        c = ((x / 6) % 2) ? Rgb{0.08, 0.08, 0.08} : Rgb{0.13, 0.13, 0.13};
      } else if (x < 128) {
        c = Scale({0.5, 0.38, 0.22}, 0.7 + 0.4 * k);
        if ((x % 64) < 5 || (y % 64) < 5) c = {0.3, 0.22, 0.12};
      } else {
        c = {1.0, 0.95, 0.75};
      }
      SetPixel(img, x, y, c);
    }
  return img;
}

content::Image Tree() {
  content::Image img(256, 256);
  TileNoise n(504, 32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double u = (x + 0.5) / 256 - 0.5, v = (y + 0.5) / 256;
      double alpha = 0;
      Rgb c = {0.22, 0.15, 0.1};
      if (v > 0.88) {
        alpha = std::fabs(u) < 0.035 ? 1 : 0;
      } else {
        double tier = v * 6, inTier = tier - std::floor(tier);
        double width = (0.05 + 0.42 * v) * (0.6 + 0.4 * inTier);
        if (std::fabs(u) < width + (n.At(u + 0.5, v * 2) - 0.5) * 0.1 && v > 0.03) {
          alpha = 1;
          c = Scale({0.14, 0.27, 0.14}, 0.5 + 0.6 * n.Fbm(u + 0.5, v, 3));
        }
      }
      SetPixel(img, x, y, c, alpha);
    }
  return img;
}

const Region kBarrel = {0, 0, 0.5, 0.5}, kTyre = {0.5, 0, 1, 0.5}, kCrate = {0, 0.5, 0.5, 1}, kLamp = {0.5, 0.5, 1, 1};

}  // namespace

bool GenerateGarage(const std::string& base) {
  content::MsModel m;
  int gFloor = m.AddGroup("floor", m.AddMaterial(Material("floor", "base/garage/floor.tga")));
  int gWall = m.AddGroup("walls", m.AddMaterial(Material("walls", "base/garage/wall.tga")));
  int gRoof = m.AddGroup("roof", m.AddMaterial(Material("roof", "base/garage/roof.tga")));
  int gProps = m.AddGroup("props", m.AddMaterial(Material("props", "base/garage/props.tga")));
  // floor: 12 x 12 slabs, 6 units each
  const int cells = 12;
  const double size = 6.0, half = cells * size / 2;
  for (int k = 0; k < cells; ++k)
    for (int i = 0; i < cells; ++i) {
      double x0 = -half + i * size, z0 = -half + k * size;
      Region r = {0, 0, 1, 1};
      Quad(m, gFloor, {x0, kFloor, z0}, {x0 + size, kFloor, z0}, {x0 + size, kFloor, z0 + size},
           {x0, kFloor, z0 + size}, r);
    }
  // The workshop stands behind the truck as the menu camera sees it (the camera
  // swings round the origin from the +x, +z quarter): a big open doorway
  // facing the camera, the lit inside showing through it.
  const V3 toCamera = Normalize(V3(0.66, 0, 0.75));
  const V3 across = Normalize(Cross(V3(0, 1, 0), toCamera));  // to the camera's left
  auto W = [&](double a, double y, double d) { return V3(0, 0, 0) + across * a + toCamera * d + V3(0, y, 0); };
  const double front = -9.0, back = -21.0, halfW = 9.0, h = 6.0, door = 4.0, doorH = 4.6;
  Region wall = {0, 0, 3, 1};
  Region lintel = {0, 0, 1.5, 0.25};
  // front wall with the doorway (seen from the camera, +across is the left)
  Quad(m, gWall, W(halfW, h, front), W(door, h, front), W(door, kFloor, front), W(halfW, kFloor, front), wall);
  Quad(m, gWall, W(-door, h, front), W(-halfW, h, front), W(-halfW, kFloor, front), W(-door, kFloor, front), wall);
  Quad(m, gWall, W(door, h, front), W(-door, h, front), W(-door, doorH, front), W(door, doorH, front), lintel);
  // sides and back; drawn from both sides, so the inside is walled too
  Quad(m, gWall, W(halfW, h, back), W(halfW, h, front), W(halfW, kFloor, front), W(halfW, kFloor, back), wall);
  Quad(m, gWall, W(-halfW, h, front), W(-halfW, h, back), W(-halfW, kFloor, back), W(-halfW, kFloor, front), wall);
  Quad(m, gWall, W(-halfW, h, back), W(halfW, h, back), W(halfW, kFloor, back), W(-halfW, kFloor, back), wall);
  // gable roof along the depth, ridge 2.5 higher, eaves overhanging
  Region roof = {0, 0, 4, 2};
  V3 r0 = W(0, h + 2.5, front + 0.8), r1 = W(0, h + 2.5, back - 0.8);
  Quad(m, gRoof, r0, r1, W(halfW + 0.8, h - 0.3, back - 0.8), W(halfW + 0.8, h - 0.3, front + 0.8), roof);
  Quad(m, gRoof, r1, r0, W(-halfW - 0.8, h - 0.3, front + 0.8), W(-halfW - 0.8, h - 0.3, back - 0.8), roof);
  for (double d : {front, back}) {  // gable ends
    V3 n = toCamera * (d == front ? 1.0 : -1.0);
    uint16_t a = Vertex(m, W(halfW, h, d)), b = Vertex(m, W(-halfW, h, d)), t = Vertex(m, W(0, h + 2.5, d));
    Triangle(m, gWall, a, b, t, n, n, n, {0, 0}, {3, 0}, {1.5, 0.4});
  }
  // a lamp over the door and strip lights inside
  Box(m, gProps, W(1.0, doorH + 0.3, front + 0.05), W(-1.0, doorH + 0.6, front + 0.5), kLamp);
  Box(m, gProps, W(2.0, h - 0.5, front - 6), W(-2.0, h - 0.3, front - 5.6), kLamp);
  // inside: workbench along the back, a spare engine block, shelves
  Box(m, gProps, W(6, kFloor, back + 0.1), W(-6, kFloor + 1.0, back + 1.2), kCrate);
  Box(m, gProps, W(7.5, kFloor, back + 3), W(8.9, kFloor + 2.8, front - 2), kCrate);
  Box(m, gProps, W(-1.2, kFloor, front - 7), W(1.2, kFloor + 1.2, front - 5), kBarrel);
  // clutter in the yard beside the door
  for (int b = 0; b < 4; ++b) {
    V3 at = W(-5.5 - (b % 2) * 1.2, kFloor, front + 1.2 + (b / 2) * 1.2);
    Cylinder(m, gProps, at, at + V3(0, 1.3, 0), 0.5, 10, kBarrel, nullptr, &kBarrel);
  }
  for (int t = 0; t < 3; ++t) {
    V3 at = W(5.5 + t * 1.3, kFloor, front + 1.5);
    Cylinder(m, gProps, at, at + V3(0, 0.45 * (4 - t), 0), 0.6, 10, kTyre, nullptr, &kTyre);
  }
  Box(m, gProps, W(-10.5, kFloor, front + 4), W(-8.5, kFloor + 1.5, front + 6), kCrate);
  Box(m, gProps, W(-10.3, kFloor + 1.5, front + 4.3), W(-8.8, kFloor + 2.6, front + 5.7), kCrate);
  // a fence round the yard
  for (int k = 0; k < 40; ++k) {
    double a0 = 2 * M_PI * k / 40, a1 = 2 * M_PI * (k + 1) / 40;
    V3 p0(std::cos(a0) * 34, kFloor, std::sin(a0) * 34), p1(std::cos(a1) * 34, kFloor, std::sin(a1) * 34);
    Quad(m, gWall, p0 + V3(0, 2, 0), p1 + V3(0, 2, 0), p1, p0, Region{0, 0, 2, 0.5});
    Box(m, gProps, p0 - V3(0.1, 0, 0.1), p0 + V3(0.1, 2.2, 0.1), kCrate);
  }
  // ground beyond the floor
  for (int k = 0; k < 16; ++k) {
    double a0 = 2 * M_PI * k / 16, a1 = 2 * M_PI * (k + 1) / 16;
    V3 p0(std::cos(a0) * 38, kFloor - 0.05, std::sin(a0) * 38), p1(std::cos(a1) * 38, kFloor - 0.05, std::sin(a1) * 38);
    V3 q0(std::cos(a0) * 90, kFloor - 1.0, std::sin(a0) * 90), q1(std::cos(a1) * 90, kFloor - 1.0, std::sin(a1) * 90);
    Quad(m, gFloor, q0, q1, p1, p0, Region{0, 0, 8, 1});
  }
  content::MsModel trees;
  int gTree = trees.AddGroup("trees", trees.AddMaterial(Material("trees", "base/garage/tree.tga")));
  content::Rng rng(777);
  for (int t = 0; t < 300; ++t) {
    double a = rng.Range(0, 2 * M_PI), r = 40 + 45 * rng.Uniform();
    V3 p(std::cos(a) * r, kFloor - 0.5, std::sin(a) * r);
    double hh = rng.Range(9, 16);
    CrossedQuads(trees, gTree, p, hh * 0.55, hh, rng.Range(0, M_PI), kWhole);
  }
  bool ok = content::WriteMs3d(base + "/garage/garage.ms3d", m);
  ok = content::WriteMs3d(base + "/garage/trees.ms3d", trees) && ok;
  ok = SaveTga(base, "garage/floor.tga", Concrete(), 24) && ok;
  ok = SaveTga(base, "garage/wall.tga", Corrugated({0.45, 0.5, 0.45}, 505), 24) && ok;
  ok = SaveTga(base, "garage/roof.tga", Corrugated({0.5, 0.5, 0.52}, 506), 24) && ok;
  ok = SaveTga(base, "garage/props.tga", Props(), 24) && ok;
  ok = SaveTga(base, "garage/tree.tga", Tree(), 32) && ok;
  std::printf("garage: %zu + %zu triangles\n", m.triangles.size(), trees.triangles.size());
  return ok;
}

}  // namespace models
