/*
 * Sets up flat physics scenes and puts trucks in them through the game's own globals. Create
 * publishes its world as physicsWorld and PlaceTruck builds into that, so the scene has to exist
 * first. SteerPlayerAt writes the shared key array, which stays set until a caller clears it.
 */
#include "scene_util.h"

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "sim/sim.h"

void FlatWorld::Create(int surface, float half, int cells) {
  world = CreatePhysicsWorld(SizeInfo(), nullptr, Vec3(0, -8, 0));
  for (int row = 0; row <= 4; ++row) SetWorldMaterial(world, row, 0.0f, 0.1f);
  ground = MakeFlatGround(half, cells, 0.0f, surface);
  SetWorldTerrain(world, ground.Mesh());
  physicsWorld = world;
}

void FlatWorld::Destroy() {
  DestroyPhysicsWorld(world);
  world = nullptr;
  physicsWorld = nullptr;
  for (Truck& t : trucks) t.body = nullptr;
}

void PlaceTruck(int slot, const Vec3& position, const Vec3& direction) {
  Truck& t = trucks[slot];
  // A fresh Truck wipes what an earlier test left in the slot, so index and startRotation have to
  // be set after it.
  t = Truck();
  t.index = slot;
  t.Build(physicsWorld, position, direction);
  t.startRotation = GetBodyRotation(t.body);
}

void AdvanceFrame(float step) { AdvanceRaceWorld(step); }

#include "race/race.h"

void FarAwayCheckpoints() {
  waypoints[0].position = Vec3(50000, 0, 50000);
  waypoints[0].isCheckpoint = 1;
  waypoints[1].position = Vec3(50010, 0, 50000);
  lastWaypoint = 1;
  carRating[0] = 1.0f;
  ResetPlayerDriving();
  driftLevel = driftScore = 0;  // the drift meter carries over from race to race
}

void SteerPlayerAt(int target) {
  Truck& t = trucks[0];
  Vec3 to = waypoints[target].position - GetBodyPosition(t.body);
  to.y = 0;
  float angle = YawDifference(t.flatForward, to);
  keys[kKeyUp] = true;
  // Within 0.05 either way both steering keys are up; an angle of 0.2 holds left, -0.2 right.
  keys[kKeyLeft] = angle > 0.05f;
  keys[kKeyRight] = angle < -0.05f;
}

#include <AL/al.h>

#include "audio/audio.h"

bool OpenTestAudio() {
  static int state = 0;  // 0 not tried, 1 open, -1 failed
  if (state == 0) {
    // A failure is kept as -1, so later calls return false without trying the device again.
    state = OpenAudioDevice() ? 1 : -1;
    if (state == 1) LoadAllSamples();
  }
  return state == 1;
}

float SourceGain(unsigned int source) {
  float g = -1;
  alGetSourcef(source, AL_GAIN, &g);
  return g;
}

float SourcePitch(unsigned int source) {
  float p = -1;
  alGetSourcef(source, AL_PITCH, &p);
  return p;
}
