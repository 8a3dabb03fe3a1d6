// Trucks on a flat test ground, for the truck, driving and race-world tests.
#pragma once
#include "common/track_physics.h"
#include "sim_util.h"

// A race-like world (the game's gravity and frictionless material rows) on a flat
// ground, with the trucks' bodies built on it by the test. Destroying it clears the
// trucks' body pointers.
struct FlatWorld {
  PhysicsWorld* world = nullptr;
  FlatGround ground;
  void Create(int surface = 0, float half = 400.0f, int cells = 40);
  void Destroy();
};

// Places truck slot at position facing direction, index set, race fields cleared.
void PlaceTruck(int slot, const Vec3& position, const Vec3& direction);
// Advances the world by one frame of the given race step as the race does
// (AdvanceRaceWorld), the trucks' driving left as it is.
void AdvanceFrame(float step);

// The physics of generated track n as LoadTrack builds it, without the drawn models:
// its waypoints, its collision model and SetUpRacePhysics (common/track_physics.h).
using testcommon::LoadTrackPhysics;
using testcommon::UnloadTrackPhysics;
// A course of two waypoints far away, the first a checkpoint, so that a drive on a
// test ground never passes one; the player's rating 1 and the driving at a race
// start, the drift meter at rest.
void FarAwayCheckpoints();
// Arrow keys that steer the player's truck at waypoint target, throttle held.
void SteerPlayerAt(int target);

// The real audio device (silent output in tests) with the game's sixteen samples,
// opened once for the whole test program; false when no device opens.
bool OpenTestAudio();
// Gain and pitch of a sample's source as OpenAL holds them.
float SourceGain(unsigned int source);
float SourcePitch(unsigned int source);
