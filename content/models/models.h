// Shared pieces of the model generator: small vector maths, mesh helpers,
// procedural painting, and the three generators (tracks, trucks, garage).
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/ms3d_writer.h"
#include "common/rng.h"

namespace models {

struct V3 {
  double x = 0, y = 0, z = 0;
  V3() = default;
  V3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double k) const { return {x * k, y * k, z * k}; }
  V3 operator-() const { return {-x, -y, -z}; }
};
inline double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const V3& a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalize(const V3& a) {
  double l = Length(a);
  return l > 1e-12 ? a * (1.0 / l) : V3(0, 1, 0);
}
inline V3 Lerp(const V3& a, const V3& b, double t) { return a + (b - a) * t; }

// Texture coordinates in the game's convention (t = 0 at the bottom of the picture).
struct UV {
  double s = 0, t = 0;
};
// A rectangle of a texture atlas in picture pixels, top-left origin (as painted).
struct Region {
  double x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // in 0..1 of the picture
  UV At(double u, double v) const { return {x0 + (x1 - x0) * u, 1.0 - (y0 + (y1 - y0) * v)}; }
};
inline Region Pixels(int size, int x0, int y0, int x1, int y1) {
  return {double(x0) / size, double(y0) / size, double(x1) / size, double(y1) / size};
}

// Mesh helpers over content::MsModel.
uint16_t Vertex(content::MsModel& m, const V3& p);
void Triangle(content::MsModel& m, int group, uint16_t a, uint16_t b, uint16_t c, const V3& na, const V3& nb,
              const V3& nc, UV ta, UV tb, UV tc);
// Flat quad p0 p1 p2 p3 (counter-clockwise seen from the front), texture corners
// (0,1) (1,1) (1,0) (0,0) of the region in picture terms: p0 top-left, p1 top-right,
// p2 bottom-right, p3 bottom-left.
void Quad(content::MsModel& m, int group, const V3& p0, const V3& p1, const V3& p2, const V3& p3, const Region& r);
// Box from eight corners: bottom face 0..3 (-x-z, +x-z, +x+z, -x+z), top face 4..7 the
// same order. Faces: 0 front (+x), 1 back (-x), 2 right (+z), 3 left (-z), 4 top, 5 bottom.
// A face whose region pointer is null is left open.
void Hex(content::MsModel& m, int group, const V3 c[8], const Region* faces[6]);
void Box(content::MsModel& m, int group, const V3& lo, const V3& hi, const Region* faces[6]);
void Box(content::MsModel& m, int group, const V3& lo, const V3& hi, const Region& all);
// Cylinder between two centre points, n sides; smooth normals on the mantle,
// caps when their region is given. The mantle texture wraps once around.
void Cylinder(content::MsModel& m, int group, const V3& a, const V3& b, double radius, int n, const Region& mantle,
              const Region* capA, const Region* capB);
// Crossed pair of upright quads (a tree or a bush) standing at p.
void CrossedQuads(content::MsModel& m, int group, const V3& p, double width, double height, double angle,
                  const Region& r);
content::MsMaterial Material(const std::string& name, const std::string& texture, float transparency = 0.0f);

// Painting.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
// Tileable value noise on a lattice of period cells; fbm over octaves.
class TileNoise {
 public:
  TileNoise(uint64_t seed, int period);
  double At(double u, double v) const;  // u, v in 0..1 (wrapping), result 0..1
  double Fbm(double u, double v, int octaves) const;

 private:
  int period_;
  std::vector<double> lattice_;
  double Lattice(int x, int y) const;
};
void SetPixel(content::Image& img, int x, int y, Rgb c, double alpha = 1.0);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb a, double k);
uint8_t Byte(double v);
bool SaveTga(const std::string& base, const std::string& relative, const content::Image& img, int bits);

// The generators; base is the data directory the game reads ("<build>/base"),
// model files name their textures as "base/...".
bool GenerateTracks(const std::string& base);
bool GenerateTrucks(const std::string& base);
bool GenerateGarage(const std::string& base);
// base/names.txt: the trucks' and the tracks' names.
bool WriteNames(const std::string& base);

}  // namespace models
