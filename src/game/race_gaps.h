// The gaps of the top bar: how many seconds the player runs behind the truck ahead
// and ahead of the truck behind. A gap is a time, not a distance: the time since the
// truck in front came past the point the other one has reached. It grows or shrinks
// by at most a second a second and keeps still while two trucks run alike, whatever
// their speeds do in the bends.
#pragma once
#include <vector>

#include "math/vec.h"

struct Waypoint;

// The racing line measured for the race's distance: each waypoint's distance from
// the lap line (waypoint 0) along the loop, heights left out, the length of a lap,
// and the checkpoints in the order a lap meets them, the lap line first.
struct CourseDistances {
  std::vector<Vec3> points;
  std::vector<float> along;
  float lap = 0;
  std::vector<int> checkpoints;
};
CourseDistances MeasureCourse(const Waypoint* waypoints, int count);

// How far a truck has come along the racing line since the lap line's first pass,
// below zero on the grid. The checkpoints it has passed say which stretch it is on
// (from the last checkpoint passed to the next), its position the way along that
// stretch: the nearest point of the stretch's legs, never past the checkpoint still
// to take, so that a truck that went round a checkpoint gains nothing by it.
float RaceDistance(const CourseDistances& course, int checkpointsPassed, const Vec3& position);

// When a truck came past the points of its race: its furthest distance so far at
// times of the race clock. Backing up or standing adds nothing.
class PassingTimes {
 public:
  void Clear() { samples_.clear(); }
  void Record(float clock, float distance);
  bool Empty() const { return samples_.empty(); }
  // The clock when the truck first reached this distance, interpolated between the
  // records; a point behind its first record counts as passed then. False when it
  // has not come that far.
  bool TimeAt(float distance, float* clock) const;

 private:
  struct Sample {
    float distance, clock;
  };
  std::vector<Sample> samples_;
};

// The player's (truck 0's) neighbours in the race and the gaps to them, in seconds.
// A truck level with the player counts as ahead. When the player leads there is no
// truck ahead and the gap is the second's; when last, no truck behind.
struct RaceGaps {
  int ahead = -1, behind = -1;  // truck slots, -1 none
  float toAhead = 0;            // how long ago the truck ahead was where the player is
  float toBehind = 0;           // how long ago the player was where the truck behind is
};
RaceGaps GapsAt(float clock, const float distance[4], const PassingTimes times[4], const bool racing[4]);

// The race's gaps, kept by the race step: a fresh record at each start, then every
// truck's distance after each step of the running race, frozen at the finish.
void UpdateRaceGaps();
// What the top bar shows now, as the last step of the running race left them; none
// during the countdown.
bool CurrentRaceGaps(RaceGaps* gaps);
