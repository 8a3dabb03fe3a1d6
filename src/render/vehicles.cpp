// The four trucks of a race: wheels placed by the suspension and turned by their
// roll and the steering, then the body with the reflection image in its paint.
#include <cmath>

#include "render/render_local.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// steering radians to degrees as the game has always drawn it (not 57.2958)
constexpr float kSteerDegrees = 57.324f;

Mat4 Translation(float x, float y, float z) {
  Mat4 m = Mat4::Identity();
  m.At(0, 3) = x;
  m.At(1, 3) = y;
  m.At(2, 3) = z;
  return m;
}

Mat4 Rotation(const Mat3& r) { return Mat4::FromTransform(Transform(r, Vec3())); }
Mat4 RotationYDegrees(float degrees) { return Rotation(Mat3::RotationY(degrees * kDegrees)); }
Mat4 RotationZDegrees(float degrees) { return Rotation(Mat3::RotationZ(degrees * kDegrees)); }

// distances between the wheel centres, from the axle columns of the vehicle table
float AxleX(float axle) { return axle * 0.77f / 1.67f; }

void DrawPlaced(const Mat4& placement, const Ms3dModel* model) {
  glPushMatrix();
  glMultMatrixf(placement.m);
  UploadModelSpaceLights();
  if (model) DrawModel(*model);
  glPopMatrix();
}

}  // namespace

Mat4 WheelPlacement(float frontAxle, float rearAxle, int wheel, float extension, float spin, float steer) {
  float f = AxleX(frontAxle), r = AxleX(rearAxle);
  float h = 0.45f - extension;
  bool front = wheel < 2;
  bool leftSide = wheel == 1 || wheel == 3;  // the -z side: the same wheel turned round
  Mat4 m = Translation(front ? f : -r, h, leftSide ? -1.08f : 1.08f);
  if (front) m = m * RotationYDegrees(steer * kSteerDegrees);
  m = m * RotationZDegrees(spin);
  if (leftSide) m = m * RotationYDegrees(-180.0f);
  return m;
}

Mat4 GarageWheelPlacement(float frontAxle, float rearAxle, int order) {
  float f = AxleX(frontAxle), r = AxleX(rearAxle);
  bool front = order >= 2;
  bool leftSide = order == 1 || order == 3;
  Mat4 m = Translation(front ? f : -r, -0.42f, leftSide ? -1.08f : 1.08f);
  if (leftSide) m = m * RotationYDegrees(-180.0f);
  return m;
}

void SetBodyReflection(bool on) {
  SelectTextureUnit(1);
  if (on) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, reflectionTexture);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  SelectTextureUnit(0);
  glEnable(GL_TEXTURE_2D);
  SetUniform1f(kRefInt, on ? 1.0f : 0.0f);
}

void DrawVehicles(const SceneFrame& scene) {
  // the rear wheels first
  static const int kWheelOrder[4] = {2, 3, 0, 1};
  for (const SceneTruck& truck : scene.trucks) {
    if (!truck.drawn) continue;
    for (int i = 0; i < 4; ++i) {
      Mat4 placement = truck.body * truck.wheelPlacement[kWheelOrder[i]];
      ComputeLightsAt(placement);
      if (i == 0) glColor3f(1, 1, 1);
      DrawPlaced(placement, truck.wheelModel);
    }
    SetBodyReflection(true);
    Mat4 placement = truck.body * Translation(0, 0.15f, 0);
    ComputeLightsAt(placement);
    DrawPlaced(placement, truck.bodyModel);
    SetBodyReflection(false);
  }
}
