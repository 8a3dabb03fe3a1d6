// The player's truck: arrow keys to drive force, steering and gears, the engine,
// gear and skid sounds, the drift meter, wheel dust, the start hold and the finish.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "audio/audio.h"
#include "game/game.h"
#include "race/race.h"
#include "render/render.h"
#include "sim/sim.h"

float throttle = 0;
float skidVolume = 0;
float driftLevel = 0;
float driftScore = 0;
float playerSpeed = 0;
float cameraFovSpeed = 0;

namespace {

float GearFactor(int gear) {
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

// The automatic gearbox under the accelerator: gear and drive force (x power) by speed.
struct GearRow {
  float upToSpeed;
  int gear;
  float drive;
};
const GearRow kGearRows[] = {
    {9.0f, 1, 200.0f}, {12.9f, 2, 150.0f}, {18.0f, 3, 100.0f}, {22.0f, 4, 80.0f}, {1e30f, 5, 60.0f},
};

Vec3 Shortened(const Vec3& v, float maxLength) {
  float len = v.Length();
  return len > maxLength ? v * (maxLength / len) : v;
}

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

void UpdatePlayer(float dt) {
  Truck& t = trucks[0];
  if (!t.body) return;
  Vec3 v = GetBodyVelocity(t.body);
  float s = v.Length();
  Vec3 x = GetBodyRotation(t.body).c[0];
  bool ahead = std::fabs(YawDifference(v, x)) < kPi / 2;

  cameraFovSpeed = s;
  playerSpeed = s;
  float power = carRating[0] * 1.35f;

  if (t.gear == 0)
    t.targetRpm = 1000.0f;
  else if (t.gear >= -1 && t.gear <= 5)
    t.targetRpm = 1000.0f + GearFactor(t.gear) * s;
  if (t.rpm < t.targetRpm) t.rpm += std::fabs(t.targetRpm - t.rpm) * 0.1f * dt;
  if (t.rpm > t.targetRpm) t.rpm -= std::fabs(t.targetRpm - t.rpm) * 0.1f * dt;

  engineSound[0].SetGain(throttle);
  enginePassSound.SetGain(1.0f - throttle);
  float pitch = std::clamp(0.35f + (t.rpm - 1000.0f) * 0.0002f, 0.15f, 2.5f);
  engineSound[0].SetPitch(pitch);
  enginePassSound.SetPitch(pitch);

  if (ActionHeld(kActAccelerate)) {
    t.reverseArmed = false;
    t.braking = false;
    ChangeGear(t);
    throttle = std::min(throttle + 0.02f * dt, 1.0f);
    // A truck standing truly still (speed 0) takes first gear too: the physics
    // brings a parked truck to an exact rest, from which it must be able to start.
    const GearRow* row = kGearRows;
    while (s > row->upToSpeed) ++row;
    t.wantedGear = row->gear;
    t.driveForce = row->drive * power;
  } else if (ActionHeld(kActBrake)) {
    t.braking = true;
    // the gear follows whether or not sound is on; only the click needs sound
    ChangeGear(t);
    if (t.wantedGear == -1)
      throttle = std::min(throttle + 0.02f * dt, 1.0f);
    else
      throttle = std::max(throttle - 0.02f * dt, 0.0f);
    t.driveForce = AgainstMotion(160.0f, s, ahead);
    if (t.reverseArmed) {
      t.wantedGear = -1;
      // from a standstill too, as with the accelerator
      if (s <= 9.0f)
        t.driveForce = -200.0f * power;
      else
        t.driveForce += 0.1f * dt;
    } else {
      skidVolume = std::max(skidVolume, std::clamp((s - 1.0f) * 0.2f, 0.0f, 1.0f));
    }
  } else {
    if (t.braking && s < 1.0f) t.reverseArmed = true;
    throttle = std::max(throttle - 0.02f * dt, 0.0f);
    t.driveForce = 0;
  }

  float limit = (40.0f - s) * 0.02f;
  if (ActionHeld(kActLeft)) {
    t.steer = std::min(t.steer + 0.04f * dt, 0.7f * limit);
  } else if (ActionHeld(kActRight)) {
    t.steer = std::max(t.steer - 0.04f * dt, -0.7f * limit);
  } else if (padSteer != 0.0f) {
    // a stick steers to its share of the limit, turning the wheels as fast as the keys
    float goal = -padSteer * 0.7f * limit;
    t.steer = t.steer < goal ? std::min(t.steer + 0.04f * dt, goal) : std::max(t.steer - 0.04f * dt, goal);
  } else {
    t.steer -= 0.15f * t.steer * dt;
    if (std::fabs(t.steer) < 0.02f) t.steer = 0;
  }

  Vec3 p = GetBodyPosition(t.body);
  Vec3 sv = Shortened(v, 25.0f);
  stSound.SetPositionVelocity(p.x, p.y, p.z, sv.x, sv.y, sv.z);
  // the skid and the drift meter follow how much the rear actually slides
  const bool rearSlides = RearSlides(t);
  if (rearSlides && s > 5.4f)
    skidVolume += 0.02f * dt;
  else
    skidVolume -= 0.0125f * dt;
  skidVolume = std::clamp(skidVolume, 0.0f, 1.0f);
  stSound.SetGain(skidVolume);

  if (rearSlides && s > 8.0f) {
    if (driftLevel < 4.0f) driftLevel += 0.01f * dt;
  } else if (driftLevel > 0.0f) {
    driftLevel -= 0.02f * dt;
  }
  if (driftLevel > 1.0f)
    driftScore += (driftLevel - 1.0f) * 0.1f * dt;
  else
    driftScore = 0;

  float dust = std::clamp((s - 2.0f) * 0.1f, 0.0f, 1.0f);
  dustEffects[t.index >= 0 && t.index < 4 ? t.index : 0].spawnAlpha = dust;
  dustEffects[t.index >= 0 && t.index < 4 ? t.index : 0].respawn = dust > 0.001f;

  if (raceCountdown) {
    // held on the grid; the keys still rev the engine
    t.driveForce = 0.01f;
    t.steer = 0;
    SetBodyVelocity(t.body, Vec3());
    SetBodyAngularMomentum(t.body, Vec3());
  }
  if (raceFinished) {
    // brake to a stop while turning left
    t.driveForce =
        s >= 1.0f ? (ahead ? -100.0f : 1.0f) : (ahead ? -100.0f * std::sqrt(s) : std::sqrt(s));
    t.steer = 0.7f;
  }

  PassCheckpoints(t, GetBodyPosition(t.body));
}
