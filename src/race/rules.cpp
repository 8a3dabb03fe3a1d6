// Checkpoints and laps of every truck; for the player also the place and the finish.
#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

constexpr float kCheckpointRadius = 15.0f;

// The first checkpoint after index from in table order; the lap line (0) when none
// follows before the end of the loop.
int NextCheckpointAfter(int from) {
  for (int i = from + 1; i <= lastWaypoint && i < kMaxWaypoints; ++i) {
    if (waypoints[i].isCheckpoint == 1) return i;
  }
  return 0;
}

}  // namespace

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
