// The race's sound placement: the listener behind the followed truck, looking where the
// chase camera looks, and every truck's engine with the player's own sounds on its truck.
#include "audio/audio.h"
#include "game/game.h"
#include "race/race.h"
#include "sim/sim.h"

namespace {

void PlaceSound(SoundSample& sample, const Vec3& p, const Vec3& v) {
  sample.SetPositionVelocity(p.x, p.y, p.z, v.x, v.y, v.z);
}

}  // namespace

void PlaceRaceListener(int truckIndex) {
  RigidBody* body = trucks[truckIndex].body;
  if (body == nullptr) return;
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
}
