// The chase camera, the audio listener behind the player's truck and the placement of
// the engine and player sounds.
#include <cmath>

#include "app/app.h"
#include "audio/audio.h"
#include "race/race.h"
#include "sim/sim.h"

int cameraMode = 0;
Vec3 cameraEye;
Vec3 viewerPoint;

namespace {

void PlaceSound(SoundSample& sample, const Vec3& p, const Vec3& v) {
  sample.SetPositionVelocity(p.x, p.y, p.z, v.x, v.y, v.z);
}

}  // namespace

void ChaseCameraView(int truckIndex, Vec3* eye, Vec3* centre) {
  RigidBody* body = trucks[truckIndex].body;
  Vec3 p = body ? GetBodyPosition(body) : Vec3();
  Vec3 v = body ? GetBodyVelocity(body) : Vec3();
  UpdateCameraHeading(v, RaceStep());  // turns with the race, not the wall clock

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

ChaseView UpdateChaseCamera(int truckIndex) {
  ChaseView view;
  ChaseCameraView(truckIndex, &view.eye, &view.centre);

  RigidBody* body = trucks[truckIndex].body;
  if (body == nullptr) return view;
  const Vec3 p = GetBodyPosition(body);
  const float hx = cameraSmoothHeading[0], hz = cameraSmoothHeading[1];
  Vec3 listenerVelocity = trucks[0].body ? SoundVelocity(GetBodyVelocity(trucks[0].body)) : Vec3();
  // looks from the listener to a point 15 ahead of the truck at the truck's height
  Vec3 at = Vec3(27.0f * hx, -5.0f, 27.0f * hz).Normalized();
  SetListener(p.x - 12.0f * hx, p.y + 5.0f, p.z - 12.0f * hz, listenerVelocity.x, listenerVelocity.y,
              listenerVelocity.z, at.x, at.y, at.z);

  for (int j = 0; j < 4; ++j) {
    if (trucks[j].body == nullptr) continue;
    Vec3 pj = GetBodyPosition(trucks[j].body);
    Vec3 vj = SoundVelocity(GetBodyVelocity(trucks[j].body));
    PlaceSound(engineSound[j], pj, vj);
    if (j == 0) {
      // the player's own sounds always come from the player's truck
      PlaceSound(enginePassSound, pj, vj);
      PlaceSound(gearSound, pj, vj);
      PlaceSound(thunderSound, pj, vj);
      PlaceSound(rainSound, pj, vj);
    }
  }
  return view;
}
