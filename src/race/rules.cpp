// Checkpoints and laps of every truck; for the player also the place and the finish.
#include <algorithm>

#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

int NextCheckpointAfter(int from) {
  for (int i = from + 1; i <= lastWaypoint && i < kMaxWaypoints; ++i) {
    if (waypoints[i].isCheckpoint == 1) return i;
  }
  return 0;
}

int CheckpointBefore(int checkpoint) {
  int last = std::min(lastWaypoint, kMaxWaypoints - 1);
  for (int i = (checkpoint <= 0 ? last + 1 : checkpoint) - 1; i > 0; --i) {
    if (waypoints[i].isCheckpoint == 1) return i;
  }
  return 0;
}

void PassCheckpoints(Truck& truck, const Vec3& position) {
  int next = truck.nextCheckpoint;
  if (next < 0 || next > lastWaypoint) next = 0;  // a stale index from a longer track
  if ((position - waypoints[next].position).Length() >= kCheckpointRadius) return;

  const bool player = truck.index == 0;
  if (player) {
    // the game sounds the pass where the truck is
    raceCues.checkpointPassed = true;
    raceCues.checkpointPosition = position;
    raceCues.checkpointVelocity = truck.body ? GetBodyVelocity(truck.body) : Vec3();
  }
  if (next == 0) {
    LapLinePassed(truck.index, truck.laps);
    ++truck.laps;
    // the fifth pass of the line ends the player's race
    if (player && truck.laps > lapsInRace) {
      truck.laps = lapsInRace;
      raceFinished = true;
      raceTimer = 0.0f;
    }
  }
  ++truck.checkpointsPassed;
  if (player) {
    // an opponent level with the player counts as ahead
    int behind = 0;
    for (int j = 1; j < 4; ++j) {
      if (trucks[j].checkpointsPassed < truck.checkpointsPassed) ++behind;
    }
    playerPlace = 4 - behind;
  }
  truck.nextCheckpoint = NextCheckpointAfter(next);
}
