// The player's truck: arrow keys to drive force, steering and gears, the engine,
// gear and skid sounds, the drift meter, wheel dust, the start hold and the finish.
#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "game/game.h"
#include "game/input.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

float throttle = 0;
float skidVolume = 0;
float driftLevel = 0;
float driftScore = 0;
float playerSpeed = 0;
float cameraFovSpeed = 0;

namespace {

// The drive force (x power) of gears 1 to 5 under the accelerator.
constexpr float kGearDrive[5] = {200.0f, 150.0f, 100.0f, 80.0f, 60.0f};

// a force against the motion: full above speed 1, fading with the root of the speed below
float AgainstMotion(float full, float speed, bool ahead) {
  float f = speed >= 1.0f ? full : full * std::sqrt(speed);
  return ahead ? -f : f;
}

void ChangeGear(Truck& t) {
  if (t.gear == t.wantedGear) return;
  if (!gearSound.IsPlaying() && soundOn) gearSound.Play();
  t.gear = t.wantedGear;
}

}  // namespace

void UpdatePlayer(Hundredths frameTime) {
  Truck& t = trucks[0];
  if (!t.body) return;
  Vec3 v = GetBodyVelocity(t.body);
  float s = v.Length();
  Vec3 x = GetBodyRotation(t.body).c[0];
  bool ahead = std::fabs(YawDifference(v, x)) < kPi / 2;

  cameraFovSpeed = s;
  playerSpeed = s;
  float power = carRating[0] * 1.35f;

  UpdateEngineSpeed(t, s, frameTime);

  engineSound[0].SetGain(throttle);
  enginePassSound.SetGain(1.0f - throttle);
  float pitch = EnginePitch(t.rpm);
  engineSound[0].SetPitch(pitch);
  enginePassSound.SetPitch(pitch);

  if (ActionHeld(kActAccelerate)) {
    t.reverseArmed = false;
    t.braking = false;
    ChangeGear(t);
    throttle = std::min(throttle + 0.02f * frameTime, 1.0f);
    // A truck standing truly still (speed 0) takes first gear too: the physics
    // brings a parked truck to an exact rest, from which it must be able to start.
    t.wantedGear = GearForSpeed(s);
    t.driveForce = kGearDrive[t.wantedGear - 1] * power;
  } else if (ActionHeld(kActBrake)) {
    t.braking = true;
    // the gear follows whether or not sound is on; only the click needs sound
    ChangeGear(t);
    if (t.wantedGear == -1)
      throttle = std::min(throttle + 0.02f * frameTime, 1.0f);
    else
      throttle = std::max(throttle - 0.02f * frameTime, 0.0f);
    t.driveForce = AgainstMotion(160.0f, s, ahead);
    if (t.reverseArmed) {
      t.wantedGear = -1;
      // from a standstill too, as with the accelerator
      if (s <= kGearTopSpeed[0])
        t.driveForce = -200.0f * power;
      else
        t.driveForce += 0.1f * frameTime;
    } else {
      skidVolume = std::max(skidVolume, std::clamp((s - 1.0f) * 0.2f, 0.0f, 1.0f));
    }
  } else {
    if (t.braking && s < 1.0f) t.reverseArmed = true;
    throttle = std::max(throttle - 0.02f * frameTime, 0.0f);
    t.driveForce = 0;
  }

  float limit = (40.0f - s) * 0.02f;
  if (ActionHeld(kActLeft)) {
    t.steer = std::min(t.steer + 0.04f * frameTime, 0.7f * limit);
  } else if (ActionHeld(kActRight)) {
    t.steer = std::max(t.steer - 0.04f * frameTime, -0.7f * limit);
  } else if (padSteer != 0.0f) {
    // a stick steers to its share of the limit, turning the wheels as fast as the keys
    float goal = -padSteer * 0.7f * limit;
    t.steer =
        t.steer < goal ? std::min(t.steer + 0.04f * frameTime, goal) : std::max(t.steer - 0.04f * frameTime, goal);
  } else {
    t.steer -= 0.15f * t.steer * frameTime;
    if (std::fabs(t.steer) < 0.02f) t.steer = 0;
  }

  Vec3 p = GetBodyPosition(t.body);
  Vec3 sv = SoundVelocity(v);
  stSound.SetPositionVelocity(p.x, p.y, p.z, sv.x, sv.y, sv.z);
  // the skid and the drift meter follow how much the rear actually slides
  const bool rearSlides = RearSlides(t);
  if (rearSlides && s > 5.4f)
    skidVolume += 0.02f * frameTime;
  else
    skidVolume -= 0.0125f * frameTime;
  skidVolume = std::clamp(skidVolume, 0.0f, 1.0f);
  stSound.SetGain(skidVolume);

  if (rearSlides && s > 8.0f) {
    if (driftLevel < 4.0f) driftLevel += 0.01f * frameTime;
  } else if (driftLevel > 0.0f) {
    driftLevel -= 0.02f * frameTime;
  }
  if (driftLevel > 1.0f)
    driftScore += (driftLevel - 1.0f) * 0.1f * frameTime;
  else
    driftScore = 0;

  SetWheelDust(dustEffects[t.index >= 0 && t.index < 4 ? t.index : 0], s);

  if (raceCountdown) {
    // held on the grid; the keys still rev the engine
    HoldOnGrid(t);
  }
  if (raceFinished) {
    // brake to a stop while turning left
    t.driveForce = s >= 1.0f ? (ahead ? -100.0f : 1.0f) : (ahead ? -100.0f * std::sqrt(s) : std::sqrt(s));
    t.steer = 0.7f;
  }

  PassCheckpoints(t, GetBodyPosition(t.body));
}
