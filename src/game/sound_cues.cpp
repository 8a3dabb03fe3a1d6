// The sounds of the simulation: the sim publishes what a step did (sim.h), the game
// plays it here.
#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/input.h"
#include "game/race_step.h"
#include "saves/saves.h"

namespace {

void StartGridLoops() {
  // every loop runs from the grid on, silent until the driving gives it a gain
  for (SoundSample& engine : engineSound) {
    engine.Play();
    engine.SetGain(0);
  }
  enginePassSound.Play();
  enginePassSound.SetGain(0);
  stSound.Play();
  stSound.SetGain(0);
}

}  // namespace

void PlaySimCues(const SimEvents& events) {
  if (events.gridPlaced && soundOn) StartGridLoops();

  const Truck& player = trucks[0];
  if (player.body) {
    engineSound[0].SetGain(player.engineGain);
    enginePassSound.SetGain(1.0f - player.engineGain);
    engineSound[0].SetPitch(player.enginePitch);
    enginePassSound.SetPitch(player.enginePitch);
    const Vec3& p = player.skidPosition;
    Vec3 v = SoundVelocity(player.skidVelocity);
    stSound.SetPositionVelocity(p.x, p.y, p.z, v.x, v.y, v.z);
    stSound.SetGain(skidVolume);
  }

  // a click still sounding is not cut short by the next
  if (events.gearChanged && !gearSound.IsPlaying() && soundOn) gearSound.Play();

  if (events.crashBand >= 0 && events.crashBand < 4) {
    SoundSample& crash = crashSound[events.crashBand];
    const Vec3& p = events.crashPosition;
    Vec3 v = SoundVelocity(events.crashVelocity);
    crash.SetPositionVelocity(p.x, p.y, p.z, v.x, v.y, v.z);
    if (soundOn) crash.Play();
  }
}
