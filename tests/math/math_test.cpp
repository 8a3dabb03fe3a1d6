/*
 * Checks the vector, matrix, transform and yaw arithmetic, partly against results worked out by
 * hand and partly against identities that must hold for arbitrary input. The tests share no state,
 * so they can run in any order. Vector results go through the ExpectVec helpers, which allow a
 * small rounding error per component.
 */
#include <gtest/gtest.h>

#include "math/vec.h"

namespace {

// Compares x, y and z only; w is left out, so a test that cares about it must read it directly.
void ExpectVec(const Vec3& v, float x, float y, float z, float eps = 1e-5f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

void ExpectVec(const Vec3& v, const Vec3& w) { ExpectVec(v, w.x, w.y, w.z); }

TEST(Vec3, CrossLengthAndNormalise) {
  ExpectVec(Vec3(1, 0, 0).Cross(Vec3(0, 1, 0)), 0, 0, 1);
  ExpectVec(Vec3(0, 1, 0).Cross(Vec3(0, 0, 1)), 1, 0, 0);
  ExpectVec(Vec3(2, 3, 4).Cross(Vec3(5, 6, 7)), 3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5);
  EXPECT_FLOAT_EQ(Vec3(3, 4, 0).Length(), 5.0f);
  // squared length below 1e-6 counts as zero
  EXPECT_EQ(Vec3(0.0009f, 0, 0).Length(), 0.0f);
  EXPECT_GT(Vec3(0.0011f, 0, 0).Length(), 0.0f);
  Vec3 z;
  // A zero vector has to stay zero: dividing by its length would give NaN, which fails
  // EXPECT_NEAR.
  z.Normalize();
  ExpectVec(z, 0, 0, 0);
  ExpectVec(Vec3(0, 0, -7).Normalized(), 0, 0, -1);
  // Dot product 8 over squared length 4 gives 2, times (0, 2, 0) is (0, 4, 0), so the axis need
  // not be a unit vector.
  ExpectVec(Vec3(3, 4, 5).ProjectOnto(Vec3(0, 2, 0)), 0, 4, 0);
  ExpectVec(Vec3(3, 4, 5).RemoveProjection(Vec3(0, 2, 0)), 3, 0, 5);
  EXPECT_EQ(Vec3(1, 2, 3).w, 0.0f);
}

TEST(Mat3, ElementaryRotationsAndOrder) {
  const float q = kPi / 2;
  ExpectVec(Mat3::RotationX(q) * Vec3(0, 1, 0), 0, 0, 1);
  ExpectVec(Mat3::RotationY(q) * Vec3(0, 0, 1), 1, 0, 0);
  ExpectVec(Mat3::RotationZ(q) * Vec3(1, 0, 0), 0, 1, 0);
  // Rz * Ry * Rx: x rotation acts first
  Mat3 m = Mat3::FromAngles(q, q, 0);
  // +y goes to +z about x, then to +x about y; the opposite order would end at +z.
  ExpectVec(m * Vec3(0, 1, 0), Mat3::RotationY(q) * Vec3(0, 0, 1));
  ExpectVec(m * Vec3(0, 1, 0), 1, 0, 0);
  Mat3 r = Mat3::FromAngles(0.3f, -1.1f, 2.0f);
  Mat3 p = r * r.Transposed();
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.At(i, k), i == k ? 1.0f : 0.0f, 1e-5f);
}

TEST(Transform, ComposeAndMat4) {
  Transform a(Mat3::RotationY(0.7f), Vec3(1, 2, 3));
  Transform b(Mat3::RotationX(-0.4f), Vec3(-5, 0.5f, 2));
  Vec3 p(0.3f, -2, 4);
  ExpectVec((a * b).Apply(p), a.Apply(b.Apply(p)));
  Mat4 m = Mat4::FromTransform(a);
  ExpectVec(m.TransformPoint(p), a.Apply(p));
  // Directions take the rotation but not the translation (1, 2, 3).
  ExpectVec(m.TransformVector(p), a.rotation * p);
  ExpectVec((Mat4::FromTransform(a) * Mat4::FromTransform(b)).TransformPoint(p), a.Apply(b.Apply(p)));
}

TEST(YawDifference, SignWrapAndZero) {
  struct Case {
    Vec3 u, v;
    float expected;
  };
  const Case cases[] = {
      {Vec3(1, 0, 0), Vec3(1, 0, 0), 0.0f},
      // +z is to the right of +x: turning right is negative
      {Vec3(1, 0, 0), Vec3(0, 0, 1), -kPi / 2},
      {Vec3(1, 0, 0), Vec3(0, 0, -1), kPi / 2},
      {Vec3(0, 0, -1), Vec3(-1, 0, 0), kPi / 2},
      // across the back the difference wraps into [-pi, pi]
      {Vec3(-1, 0, 0.1f), Vec3(-1, 0, -0.1f), -0.19933f},
      {Vec3(-1, 0, -0.1f), Vec3(-1, 0, 0.1f), 0.19933f},
      // zero-length arguments count as straight ahead
      {Vec3(), Vec3(0, 0, 1), 0.0f},
      {Vec3(1, 0, 0), Vec3(0, 0.0005f, 0), 0.0f},
  };
  // In the wrap cases each heading lies atan(0.1) = 0.09967 from straight back, so the difference
  // is 0.19933, not 6.0839.
  for (const Case& c : cases) EXPECT_NEAR(YawDifference(c.u, c.v), c.expected, 1e-4f);
  // the heading uses the x component of the vector normalised in three dimensions
  EXPECT_NEAR(YawDifference(Vec3(1, 0, 0), Vec3(1, 1, 0)), std::acos(std::sqrt(0.5f)), 1e-5f);
}

}  // namespace
