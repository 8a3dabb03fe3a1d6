// The shared math types: vectors, rotations, rigid transforms and 4 x 4 matrices.
// Constructors zero their values. Angles are radians.
#pragma once
#include <cmath>

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float w = 0.0f;  // padding to four floats; never used, always 0

  Vec3() = default;
  Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  Vec3 operator+(const Vec3& b) const { return Vec3(x + b.x, y + b.y, z + b.z); }
  Vec3 operator-(const Vec3& b) const { return Vec3(x - b.x, y - b.y, z - b.z); }
  Vec3 operator-() const { return Vec3(-x, -y, -z); }
  Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
  Vec3& operator+=(const Vec3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }

  float Dot(const Vec3& b) const { return x * b.x + y * b.y + z * b.z; }
  Vec3 Cross(const Vec3& b) const { return Vec3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x); }
  // 0 for vectors whose squared length is below 1e-6
  float Length() const {
    float sq = x * x + y * y + z * z;
    return sq < 1e-6f ? 0.0f : std::sqrt(sq);
  }
  // in place; the zero vector stays zero
  void Normalize() {
    float len = Length();
    if (len > 0.0f) {
      x /= len;
      y /= len;
      z /= len;
    }
  }
  Vec3 Normalized() const {
    Vec3 v = *this;
    v.Normalize();
    return v;
  }
  // the same direction, no longer than maxLength
  Vec3 Shortened(float maxLength) const {
    float len = Length();
    return len > maxLength ? *this * (maxLength / len) : *this;
  }
  // component of this vector along dir (dir need not be unit length)
  Vec3 ProjectOnto(const Vec3& dir) const {
    float dd = dir.Dot(dir);
    if (dd <= 0.0f) return Vec3();
    return dir * (Dot(dir) / dd);
  }
  // this vector with its component along dir removed
  Vec3 RemoveProjection(const Vec3& dir) const { return *this - ProjectOnto(dir); }
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.Dot(b); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) { return a.Cross(b); }

// 3 x 3 rotation stored as three columns; for a body rotation the columns are the
// body's x, y and z axes in world space. M * v = c0 v.x + c1 v.y + c2 v.z.
struct Mat3 {
  Vec3 c[3];

  Mat3() = default;  // zero matrix
  Mat3(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
    c[0] = c0;
    c[1] = c1;
    c[2] = c2;
  }
  static Mat3 Identity() { return Mat3(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)); }
  // Rz(cz) * Ry(by) * Rx(ax), right-handed elementary rotations
  static Mat3 FromAngles(float ax, float by, float cz);
  static Mat3 RotationX(float a);
  static Mat3 RotationY(float b);
  static Mat3 RotationZ(float c);

  Vec3& operator[](int i) { return c[i]; }
  const Vec3& operator[](int i) const { return c[i]; }
  // element at row r, column k
  float At(int r, int k) const { return c[k][r]; }

  Vec3 operator*(const Vec3& v) const { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
  Mat3 operator*(const Mat3& b) const { return Mat3(*this * b.c[0], *this * b.c[1], *this * b.c[2]); }
  Mat3 Transposed() const;
};

// Rigid placement: a point p maps to R p + t.
struct Transform {
  Mat3 rotation = Mat3::Identity();
  Vec3 position;

  Transform() = default;
  Transform(const Mat3& r, const Vec3& t) : rotation(r), position(t) {}
  Vec3 Apply(const Vec3& p) const { return rotation * p + position; }
  Vec3 operator*(const Vec3& p) const { return Apply(p); }
  // (R1, t1)(R2, t2) = (R1 R2, R1 t2 + t1)
  Transform operator*(const Transform& b) const {
    return Transform(rotation * b.rotation, rotation * b.position + position);
  }
};

// 4 x 4 floats in column-major (OpenGL) order: m[col * 4 + row].
struct Mat4 {
  float m[16] = {0};

  static Mat4 Identity();
  static Mat4 FromTransform(const Transform& t);
  float& At(int row, int col) { return m[col * 4 + row]; }
  float At(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& b) const;
  // w = 1
  Vec3 TransformPoint(const Vec3& p) const;
  // w = 0
  Vec3 TransformVector(const Vec3& v) const;
};

constexpr float kPi = 3.14159265358979323846f;

// Signed horizontal angle from the direction of u to the direction of v, wrapped
// into [-pi, pi]; 0 when either has zero length (a standing truck counts as ahead).
float YawDifference(const Vec3& u, const Vec3& v);
