// The few globals the particle code refers to, for the effect harness alone.
#include "app/app.h"
#include "app/platform.h"
#include "race/race.h"
#include "sim/sim.h"

float frameStep = 1.0f;
bool raceCountdown = false;
Vec3 viewerPoint;
Truck trucks[4];
int wheelSurface[4];
Truck::Truck() {}
MessageBoxAnswer PlatformMessageBox(const std::string&, const std::string&, MessageBoxButtons,
                                    MessageBoxIcon) {
  return MessageBoxAnswer::Ok;
}
struct RigidBody {};
Vec3 GetBodyVelocity(RigidBody*) { return Vec3(); }
Transform GetBodyTransform(RigidBody*) { return Transform(); }
