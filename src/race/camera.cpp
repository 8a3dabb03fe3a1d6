// The chase camera: where it looks from and to behind the followed truck.
#include "race/race.h"
#include "sim/sim.h"

int cameraMode = 0;
Vec3 cameraEye;
Vec3 viewerPoint;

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
}
