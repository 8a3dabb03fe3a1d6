/*
 * Builds simple solids as textured triangles appended to a model. Boxes go through Hex to Quad,
 * crossed quads go straight to Quad, and Quad and Cylinder emit their corners through Vertex and
 * Triangle. Faces wind counter-clockwise seen from outside, and the order of the corners passed in
 * decides which side that is. Vertices are not shared between faces, so each shape uses up part of
 * the model's 16-bit vertex range.
 */
#include <cmath>

#include "models.h"

namespace models {

uint16_t Vertex(content::MsModel& m, const V3& p) { return m.AddVertex(float(p.x), float(p.y), float(p.z)); }

void Triangle(content::MsModel& m, int group, uint16_t a, uint16_t b, uint16_t c, const V3& na, const V3& nb,
              const V3& nc, UV ta, UV tb, UV tc) {
  content::MsTriangle t;
  t.vertex[0] = a;
  t.vertex[1] = b;
  t.vertex[2] = c;
  const V3* n[3] = {&na, &nb, &nc};
  const UV* uv[3] = {&ta, &tb, &tc};
  for (int k = 0; k < 3; ++k) {
    t.normal[k][0] = float(n[k]->x);
    t.normal[k][1] = float(n[k]->y);
    t.normal[k][2] = float(n[k]->z);
    t.s[k] = float(uv[k]->s);
    t.t[k] = float(uv[k]->t);
  }
  m.AddTriangle(group, t);
}

void Quad(content::MsModel& m, int group, const V3& p0, const V3& p1, const V3& p2, const V3& p3, const Region& r) {
  // Sums the cross products at two opposite corners, so a slightly bent quad gets an averaged
  // normal. Without any area the sum is zero and Normalize falls back to straight up.
  V3 n = Normalize(Cross(p3 - p0, p1 - p0) + Cross(p1 - p2, p3 - p2));
  uint16_t i0 = Vertex(m, p0), i1 = Vertex(m, p1), i2 = Vertex(m, p2), i3 = Vertex(m, p3);
  UV t0 = r.At(0, 0), t1 = r.At(1, 0), t2 = r.At(1, 1), t3 = r.At(0, 1);
  Triangle(m, group, i0, i3, i2, n, n, n, t0, t3, t2);
  Triangle(m, group, i0, i2, i1, n, n, n, t0, t2, t1);
}

void Hex(content::MsModel& m, int group, const V3 c[8], const Region* faces[6]) {
  // Each face listed top-left, top-right, bottom-right, bottom-left as seen from outside.
  static const int idx[6][4] = {
      {6, 5, 1, 2},  // front +x: seen from +x, left is +z
      {4, 7, 3, 0},  // back -x
      {7, 6, 2, 3},  // right +z
      {5, 4, 0, 1},  // left -z
      {4, 5, 6, 7},  // top
      {3, 2, 1, 0},  // bottom
  };
  for (int f = 0; f < 6; ++f) {
    if (!faces[f]) continue;
    Quad(m, group, c[idx[f][0]], c[idx[f][1]], c[idx[f][2]], c[idx[f][3]], *faces[f]);
  }
}

// Keep lo below hi on every axis: swapping a single axis mirrors the corners and turns the faces
// inward.
void Box(content::MsModel& m, int group, const V3& lo, const V3& hi, const Region* faces[6]) {
  V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
             {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  Hex(m, group, c, faces);
}

void Box(content::MsModel& m, int group, const V3& lo, const V3& hi, const Region& all) {
  const Region* f[6] = {&all, &all, &all, &all, &all, &all};
  Box(m, group, lo, hi, f);
}

void Cylinder(content::MsModel& m, int group, const V3& a, const V3& b, double radius, int n, const Region& mantle,
              const Region* capA, const Region* capB) {
  V3 axis = Normalize(b - a);
  // A nearly vertical axis is almost parallel to (0, 1, 0), which would make the cross product
  // vanish, so x is the helper there.
  V3 helper = std::fabs(axis.y) < 0.9 ? V3(0, 1, 0) : V3(1, 0, 0);
  V3 u = Normalize(Cross(helper, axis));
  // Already unit length, as axis and u are perpendicular unit vectors. For axis (0, 1, 0), u is
  // (0, 0, 1) and v is (1, 0, 0).
  V3 v = Cross(axis, u);
  // One extra direction repeats the first at the full turn, so side i can read i + 1 without
  // wrapping and the texture ends at s = 1: with n = 10 the last side runs from 0.9 to 1.
  std::vector<V3> dir(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    double ang = 2.0 * M_PI * i / n;
    dir[size_t(i)] = u * std::cos(ang) + v * std::sin(ang);
  }
  for (int i = 0; i < n; ++i) {
    const V3& d0 = dir[size_t(i)];
    const V3& d1 = dir[size_t(i) + 1];
    uint16_t a0 = Vertex(m, a + d0 * radius), a1 = Vertex(m, a + d1 * radius);
    uint16_t b0 = Vertex(m, b + d0 * radius), b1 = Vertex(m, b + d1 * radius);
    double s0 = double(i) / n, s1 = double(i + 1) / n;
    UV ta0 = mantle.At(s0, 1), ta1 = mantle.At(s1, 1), tb0 = mantle.At(s0, 0), tb1 = mantle.At(s1, 0);
    // counter-clockwise seen from outside
    Triangle(m, group, a0, a1, b1, d0, d1, d1, ta0, ta1, tb1);
    Triangle(m, group, a0, b1, b0, d0, d1, d0, ta0, tb1, tb0);
  }
  // Each cap is a fan round its own centre vertex, with fresh rim vertices.
  for (int cap = 0; cap < 2; ++cap) {
    const Region* r = cap == 0 ? capA : capB;
    if (!r) continue;
    V3 centre = cap == 0 ? a : b;
    V3 n0 = cap == 0 ? -axis : axis;
    uint16_t ci = Vertex(m, centre);
    UV tc = r->At(0.5, 0.5);
    for (int i = 0; i < n; ++i) {
      const V3& d0 = dir[size_t(i)];
      const V3& d1 = dir[size_t(i) + 1];
      uint16_t i0 = Vertex(m, centre + d0 * radius), i1 = Vertex(m, centre + d1 * radius);
      // Maps the rim to the ellipse inscribed in the region: direction u lands at (1, 0.5), -u at
      // (0, 0.5).
      UV t0 = r->At(0.5 + 0.5 * Dot(d0, u), 0.5 + 0.5 * Dot(d0, v));
      UV t1 = r->At(0.5 + 0.5 * Dot(d1, u), 0.5 + 0.5 * Dot(d1, v));
      // The cap at a faces against the axis, so its winding is reversed.
      if (cap == 0)
        Triangle(m, group, ci, i1, i0, n0, n0, n0, tc, t1, t0);
      else
        Triangle(m, group, ci, i0, i1, n0, n0, n0, tc, t0, t1);
    }
  }
}

void CrossedQuads(content::MsModel& m, int group, const V3& p, double width, double height, double angle,
                  const Region& r) {
  for (int k = 0; k < 2; ++k) {
    double a = angle + k * M_PI / 2;
    // Half the width to each side of p: width 4 at angle 0 spans x from -2 to 2, and the second
    // quad spans z likewise.
    V3 d(std::cos(a) * width * 0.5, 0, std::sin(a) * width * 0.5);
    V3 up(0, height, 0);
    Quad(m, group, p - d + up, p + d + up, p + d, p - d, r);
  }
}

content::MsMaterial Material(const std::string& name, const std::string& texture, float transparency) {
  content::MsMaterial mat;
  mat.name = name;
  mat.texture = texture;
  mat.transparency = transparency;
  return mat;
}

}  // namespace models
