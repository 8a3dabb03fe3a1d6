// The chase camera: where it looks from and to behind the followed truck, kept out of
// the track's banks, walls and fences.
#include <algorithm>
#include <cmath>

#include "race/race.h"
#include "sim/sim.h"

int cameraMode = 0;
Vec3 cameraEye;
Vec3 viewerPoint;
float cameraReach = 1.0f;

namespace {

// The sight line starts this far above the truck's centre, over its roof, so the
// truck's own ground never blocks it.
constexpr float kSightHeight = 1.6f;
// The eye stops this much short of the ground it would meet, as a part of the line.
constexpr float kSurfaceGap = 0.6f;
// It never comes closer to the sight point than this.
constexpr float kNearestEye = 1.5f;

}  // namespace

float EaseCameraReach(float current, float wanted, Hundredths step) {
  if (step <= 0.0f) return current;
  // in quickly (a tenth of a second) so the ground barely shows, out slowly (half a
  // second) so the view does not pump while the line flickers past a post
  const float lag = wanted < current ? 10.0f : 50.0f;
  const float k = 1.0f - std::exp(-step / lag);
  return current + (wanted - current) * k;
}

float ClearCameraReach(const Vec3& sight, const Vec3& eye) {
  if (!physicsWorld) return 1.0f;
  const float length = (eye - sight).Length();
  if (length <= kNearestEye) return 1.0f;
  const float hit = CastTerrainRay(physicsWorld, sight, eye);
  if (hit >= 1.0f) return 1.0f;
  const float reach = (hit * length - kSurfaceGap) / length;
  return std::clamp(reach, kNearestEye / length, 1.0f);
}

void ChaseCameraView(int truckIndex, Hundredths step, Vec3* eye, Vec3* centre) {
  RigidBody* body = trucks[truckIndex].body;
  Vec3 p = body ? GetBodyPosition(body) : Vec3();
  Vec3 v = body ? GetBodyVelocity(body) : Vec3();
  UpdateCameraHeading(v, step);

  const float hx = cameraSmoothHeading[0], hz = cameraSmoothHeading[1];
  if (cameraMode == 1) {
    *eye = Vec3(p.x - 9.0f * hx, p.y + 4.2f, p.z - 9.0f * hz);
    *centre = Vec3(p.x + 30.0f * hx, p.y - 2.0f, p.z + 30.0f * hz);
  } else {
    *eye = Vec3(p.x - 8.0f * hx, p.y + 3.2f, p.z - 8.0f * hz);
    *centre = Vec3(p.x + 30.0f * hx, p.y - 1.0f, p.z + 30.0f * hz);
  }
  viewerPoint = Vec3(p.x - 6.0f * hx, p.y + 2.5f, p.z - 6.0f * hz);
  // the lights and the world passes always see the nearer eye
  cameraEye = Vec3(p.x - 8.0f * hx, p.y + 3.2f, p.z - 8.0f * hz);

  // pulled in along the sight line where the ground stands between truck and eye
  const Vec3 sight(p.x, p.y + kSightHeight, p.z);
  if (body) cameraReach = EaseCameraReach(cameraReach, ClearCameraReach(sight, *eye), step);
  if (cameraReach < 1.0f) {
    *eye = sight + (*eye - sight) * cameraReach;
    cameraEye = sight + (cameraEye - sight) * cameraReach;
  }
}
