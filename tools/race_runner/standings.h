// Who is ahead of whom in a race, and how often two trucks swap places.
#pragma once
#include "math/vec.h"

// Where a truck stands in the race: checkpoints passed since the grid (every lap
// passes them all, the lap line among them), then how far it still has to go along
// the racing line to the next one.
struct RaceProgress {
  int checkpoints = 0;
  float toCheckpoint = 0;
};

// True when a has come further than b (a tie is no lead).
bool AheadOf(const RaceProgress& a, const RaceProgress& b);

// The distance along a closed loop of `count` waypoints from a truck at `position`,
// heading for waypoint `target`, to waypoint `nextCheckpoint`: the rest of the leg
// to the target (measured along the leg, so that a truck wide of the line is not
// taken for one behind), then the legs from the target on. Heights are left out.
// A target up to `grace` waypoints past the checkpoint (the route moves on in the
// frame before the checkpoint counts) gives a distance below zero; a target further
// past it means the checkpoint was missed and comes round again a lap later.
float LineToCheckpoint(const Vec3* line, int count, int target, int nextCheckpoint, const Vec3& position,
                       int grace = 2);

// The order of two trucks over a race. Until `kSettle` seconds after the release the
// order is taken as it comes (the start's scrum is no overtaking); after that the
// order changes, and counts as a pass, once the truck behind has been ahead for
// `kHold` seconds without a break (side by side they swap back and forth).
class PairOrder {
 public:
  static constexpr float kSettle = 5.0f;
  static constexpr float kHold = 1.0f;

  // seconds since the release, and whether the first truck of the pair leads now
  void Update(float sinceRelease, bool firstAhead);
  int passes() const { return passes_; }

 private:
  int leader_ = -1;           // 0 the first truck, 1 the second, -1 not seen yet
  float challenged_ = -1.0f;  // since when the other one has led, -1 it has not
  int passes_ = 0;
};
