/*
 * Builds rotations, multiplies and applies matrices, and measures the signed yaw between two
 * directions. The elementary rotations supply the columns of a Mat3, FromAngles chains them, and
 * FromTransform lays a rotation and a position out in the column-major Mat4 that the product and
 * the transforms read. The functions share no state, so they can be called in any order.
 */
#include "math/vec.h"

#include <algorithm>

Mat3 Mat3::RotationX(float a) {
  float s = std::sin(a), k = std::cos(a);
  return Mat3(Vec3(1, 0, 0), Vec3(0, k, s), Vec3(0, -s, k));
}

Mat3 Mat3::RotationY(float b) {
  float s = std::sin(b), k = std::cos(b);
  return Mat3(Vec3(k, 0, -s), Vec3(0, 1, 0), Vec3(s, 0, k));
}

Mat3 Mat3::RotationZ(float c) {
  float s = std::sin(c), k = std::cos(c);
  return Mat3(Vec3(k, s, 0), Vec3(-s, k, 0), Vec3(0, 0, 1));
}

// The rightmost factor acts first: a vector turns about x, then y, then z.
Mat3 Mat3::FromAngles(float ax, float by, float cz) { return RotationZ(cz) * RotationY(by) * RotationX(ax); }

Mat3 Mat3::Transposed() const {
  return Mat3(Vec3(c[0].x, c[1].x, c[2].x), Vec3(c[0].y, c[1].y, c[2].y), Vec3(c[0].z, c[1].z, c[2].z));
}

Mat4 Mat4::Identity() {
  Mat4 r;
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}

Mat4 Mat4::FromTransform(const Transform& t) {
  Mat4 r;
  for (int k = 0; k < 3; ++k) {
    r.m[k * 4 + 0] = t.rotation.c[k].x;
    r.m[k * 4 + 1] = t.rotation.c[k].y;
    r.m[k * 4 + 2] = t.rotation.c[k].z;
    r.m[k * 4 + 3] = 0.0f;
  }
  r.m[12] = t.position.x;
  r.m[13] = t.position.y;
  r.m[14] = t.position.z;
  r.m[15] = 1.0f;
  return r;
}

Mat4 Mat4::operator*(const Mat4& b) const {
  Mat4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += At(row, k) * b.At(k, col);
      r.At(row, col) = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
  return Vec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
              m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

Vec3 Mat4::TransformVector(const Vec3& v) const {
  return Vec3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
              m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

// heading of w: acos of the x component of w normalised, negated when w.z > 0
static float Heading(const Vec3& w) {
  Vec3 n = w.Normalized();
  // rounding can push |x| a hair past 1, where acos is undefined
  float h = std::acos(std::clamp(n.x, -1.0f, 1.0f));
  return w.z > 0.0f ? -h : h;
}

float YawDifference(const Vec3& u, const Vec3& v) {
  // A zero vector has no heading; without this test acos(0) would give it a quarter turn.
  if (u.Length() == 0.0f || v.Length() == 0.0f) return 0.0f;
  const float twoPi = 2.0f * kPi;
  float d = Heading(v) - Heading(u);
  // Take the short way round: headings -3 and 3 differ by 6, which becomes -(2 pi - 6), about
  // -0.28.
  if (d > kPi) d = -std::fabs(twoPi - d);
  if (d < -kPi) d = std::fabs(d + twoPi);
  return d;
}
