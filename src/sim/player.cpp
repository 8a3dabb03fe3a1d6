// The player's truck: the controls to drive force, steering and gears, the engine
// and the skid as the sounds will follow them, the drift meter, the start hold and
// the finish.
#include <algorithm>
#include <cmath>

#include "sim/sim.h"

float throttle = 0;
float skidVolume = 0;
float driftLevel = 0;
float driftScore = 0;
float playerSpeed = 0;
float cameraFovSpeed = 0;

namespace {

// a force against the motion: full above speed 1, fading with the root of the speed below
float AgainstMotion(float full, float speed, bool ahead) {
  float f = speed >= 1.0f ? full : full * std::sqrt(speed);
  return ahead ? -f : f;
}

void ChangeGear(Truck& t) {
  if (t.gear == t.wantedGear) return;
  simEvents.gearChanged = true;
  t.gear = t.wantedGear;
}

}  // namespace

// A race starts with the engine idling, no skid, the truck standing. The drift meter
// and the drift on show carry over: the meter is the whole run's, and a drift the last
// race ended in runs down on the grid as it always has.
void ResetPlayerDriving() {
  throttle = 0;
  skidVolume = 0;
  playerSpeed = 0;
  cameraFovSpeed = 0;
}

void UpdatePlayer(Hundredths step, const PlayerInputs& in, const RaceStage& stage) {
  Truck& t = trucks[0];
  if (!t.body) return;
  Vec3 v = GetBodyVelocity(t.body);
  float s = v.Length();
  Vec3 x = GetBodyRotation(t.body).c[0];
  bool ahead = std::fabs(YawDifference(v, x)) < kPi / 2;

  cameraFovSpeed = s;
  playerSpeed = s;
  float power = in.rating * kPowerPerRating;

  UpdateEngineSpeed(t, s, step);

  // the engine's loops follow the throttle of the step before
  t.engineGain = throttle;
  t.enginePitch = EnginePitch(t.rpm);

  if (in.accelerate) {
    t.reverseArmed = false;
    t.braking = false;
    ChangeGear(t);
    throttle = std::min(throttle + 0.02f * step, 1.0f);
    // A truck standing truly still (speed 0) takes first gear too: the physics
    // brings a parked truck to an exact rest, from which it must be able to start.
    t.wantedGear = GearForSpeed(s);
    t.driveForce = kGearDrive[t.wantedGear - 1] * power;
  } else if (in.brake) {
    t.braking = true;
    ChangeGear(t);
    if (t.wantedGear == -1)
      throttle = std::min(throttle + 0.02f * step, 1.0f);
    else
      throttle = std::max(throttle - 0.02f * step, 0.0f);
    t.driveForce = AgainstMotion(160.0f, s, ahead);
    if (t.reverseArmed) {
      t.wantedGear = -1;
      // from a standstill too, as with the accelerator
      if (s <= kGearTopSpeed[0])
        t.driveForce = -200.0f * power;
      else
        t.driveForce += 0.1f * step;
    } else {
      skidVolume = std::max(skidVolume, std::clamp((s - 1.0f) * 0.2f, 0.0f, 1.0f));
    }
  } else {
    if (t.braking && s < 1.0f) t.reverseArmed = true;
    throttle = std::max(throttle - 0.02f * step, 0.0f);
    t.driveForce = 0;
  }

  float limit = (40.0f - s) * 0.02f;
  if (in.left) {
    t.steer = std::min(t.steer + 0.04f * step, 0.7f * limit);
  } else if (in.right) {
    t.steer = std::max(t.steer - 0.04f * step, -0.7f * limit);
  } else if (in.padSteer != 0.0f) {
    // a stick steers to its share of the limit, turning the wheels as fast as the keys
    float goal = -in.padSteer * 0.7f * limit;
    t.steer = t.steer < goal ? std::min(t.steer + 0.04f * step, goal) : std::max(t.steer - 0.04f * step, goal);
  } else {
    t.steer -= 0.15f * t.steer * step;
    if (std::fabs(t.steer) < 0.02f) t.steer = 0;
  }

  t.skidPosition = GetBodyPosition(t.body);
  t.skidVelocity = v;
  // the skid and the drift meter follow how much the rear actually slides
  const bool rearSlides = RearSlides(t);
  if (rearSlides && s > 5.4f)
    skidVolume += 0.02f * step;
  else
    skidVolume -= 0.0125f * step;
  skidVolume = std::clamp(skidVolume, 0.0f, 1.0f);

  if (rearSlides && s > 8.0f) {
    if (driftLevel < 4.0f) driftLevel += 0.01f * step;
  } else if (driftLevel > 0.0f) {
    driftLevel -= 0.02f * step;
  }
  if (driftLevel > 1.0f)
    driftScore += (driftLevel - 1.0f) * 0.1f * step;
  else
    driftScore = 0;

  if (stage.countdown) {
    // held on the grid; the keys still rev the engine
    HoldOnGrid(t);
  }
  if (stage.finished) {
    // brake to a stop while turning left
    t.driveForce = s >= 1.0f ? (ahead ? -100.0f : 1.0f) : (ahead ? -100.0f * std::sqrt(s) : std::sqrt(s));
    t.steer = 0.7f;
  }
}
