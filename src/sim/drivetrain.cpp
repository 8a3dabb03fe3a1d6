// The engine and gearbox every truck shares, the player's and the opponents' alike:
// engine speed by gear, the gear by speed, the engine note, the wheel dust by speed
// and the hold on the start grid.
#include <algorithm>
#include <cmath>

#include "sim/sim.h"

float GearRpmFactor(int gear) {
  switch (gear) {
    case 1:
    case -1:
      return 777.7f;
    case 2:
      return 542.6f;
    case 3:
      return 388.8f;
    case 4:
      return 318.2f;
    case 5:
      return 272.7f;
    default:
      return 0.0f;
  }
}

void UpdateEngineSpeed(Truck& t, float speed, Hundredths frameTime) {
  if (t.gear == 0)
    t.targetRpm = 1000.0f;
  else if (GearRpmFactor(t.gear) > 0.0f)
    t.targetRpm = 1000.0f + GearRpmFactor(t.gear) * speed;
  // a tenth of the way a hundredth of a second: never past the target at frame
  // steps below the stall threshold
  if (t.rpm < t.targetRpm)
    t.rpm += std::fabs(t.targetRpm - t.rpm) * 0.1f * frameTime;
  else if (t.rpm > t.targetRpm)
    t.rpm -= std::fabs(t.targetRpm - t.rpm) * 0.1f * frameTime;
}

float EnginePitch(float rpm) { return std::clamp(0.35f + (rpm - 1000.0f) * 0.0002f, 0.15f, 2.5f); }

int GearForSpeed(float speed) {
  int gear = 1;
  while (gear < 5 && speed > kGearTopSpeed[gear - 1]) ++gear;
  return gear;
}

float WheelDustLevel(float speed) { return std::clamp((speed - 2.0f) * 0.1f, 0.0f, 1.0f); }

void HoldOnGrid(Truck& t) {
  t.driveForce = 0.01f;
  t.steer = 0.0f;
  SetBodyVelocity(t.body, Vec3());
  SetBodyAngularMomentum(t.body, Vec3());
}
