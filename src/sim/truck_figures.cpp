// A truck's figures as the selection screen shows them, worked out from the same
// gearbox, drive and drag the dynamics apply in a race.
#include <algorithm>

#include "sim/sim.h"

float FlatRoadPull(float speed, float rating) {
  const float wheel = kGearDrive[GearForSpeed(speed) - 1] * rating * kPowerPerRating -
                      std::max(0.0f, speed - kLimiterSpeed) * kLimiterRate;
  // the four wheels on the road: its rolling drag for the body
  return 2.0f * wheel - (kRoadRollingDrag * speed * speed + kAirDrag * speed);
}

float FlatRoadTopSpeed(float rating) {
  // In the gear below the fifth a weak truck can pull harder than the fifth lets it
  // go on: it then hangs at the change, the first speed the pull turns.
  for (int i = 1; i < 10000; ++i) {
    if (FlatRoadPull(float(i) / 100.0f, rating) <= 0.0f) return float(i - 1) / 100.0f;
  }
  return 0.0f;
}
