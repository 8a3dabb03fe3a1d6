// The top bar's gaps: every truck's distance along the racing line, the times it
// came past the points of its race, and the player's neighbours from them.
#include "game/race_gaps.h"

#include <algorithm>
#include <cmath>

#include "race/laps.h"
#include "race/race.h"
#include "sim/sim.h"

namespace {

// The radius in which a checkpoint counts as passed (the race's rule): a truck that
// has just taken one may still be this far short of it.
constexpr float kCheckpointReach = 15.0f;
// The records of a truck's passing times lie at least this far apart.
constexpr float kRecordSpacing = 0.5f;

float FlatLength(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The distance of the j-th checkpoint a race meets (0: the lap line's first pass).
float CheckpointDistance(const CourseDistances& course, int j) {
  const int count = int(course.checkpoints.size());
  const int lap = j >= 0 ? j / count : -((-j + count - 1) / count);
  return float(lap) * course.lap + course.along[size_t(course.checkpoints[size_t(j - lap * count)])];
}

}  // namespace

CourseDistances MeasureCourse(const Waypoint* waypoints, int count) {
  CourseDistances course;
  if (count < 2) return course;
  float run = 0.0f;
  for (int i = 0; i < count; ++i) {
    if (i > 0) run += FlatLength(waypoints[i].position - waypoints[i - 1].position);
    course.points.push_back(waypoints[i].position);
    course.along.push_back(run);
    // the lap line first, then the checkpoints in table order, as the race takes them
    if (i == 0 || waypoints[i].isCheckpoint == 1) course.checkpoints.push_back(i);
  }
  course.lap = run + FlatLength(waypoints[0].position - waypoints[count - 1].position);
  return course;
}

float RaceDistance(const CourseDistances& course, int checkpointsPassed, const Vec3& position) {
  const int count = int(course.points.size());
  const int checkpoints = int(course.checkpoints.size());
  if (count < 2 || checkpoints < 1) return 0.0f;
  const int prevIndex = ((checkpointsPassed - 1) % checkpoints + checkpoints) % checkpoints;
  const int nextIndex = ((checkpointsPassed % checkpoints) + checkpoints) % checkpoints;
  const int from = course.checkpoints[size_t(prevIndex)];
  const int to = course.checkpoints[size_t(nextIndex)];
  float run = CheckpointDistance(course, checkpointsPassed - 1);
  float result = run, nearest = INFINITY;
  // the legs of the stretch, once round the loop when the lap line is the only checkpoint
  int i = from;
  bool first = true;
  do {
    const int j = (i + 1) % count;
    Vec3 a = course.points[size_t(i)], leg = course.points[size_t(j)] - a, off = position - a;
    leg.y = off.y = 0.0f;
    const float length = FlatLength(leg);
    if (length > 1e-4f) {
      // on the first leg back to where the checkpoint just passed counted
      const float lowest = first ? -kCheckpointReach / length : 0.0f;
      const float t = std::clamp(off.Dot(leg) / (length * length), lowest, 1.0f);
      const float away = FlatLength(off - leg * t);
      if (away < nearest) {
        nearest = away;
        result = run + t * length;
      }
    }
    run += length;
    first = false;
    i = j;
  } while (i != to);
  return result;
}

void PassingTimes::Record(float clock, float distance) {
  if (!samples_.empty() && distance <= samples_.back().distance) return;
  // the last record moves on until it stands far enough from the one before, so that
  // the furthest point reached always has its time
  const size_t n = samples_.size();
  if (n >= 2 && distance - samples_[n - 2].distance < kRecordSpacing)
    samples_.back() = {distance, clock};
  else
    samples_.push_back({distance, clock});
}

bool PassingTimes::TimeAt(float distance, float* clock) const {
  if (samples_.empty() || distance > samples_.back().distance) return false;
  if (distance <= samples_.front().distance) {
    *clock = samples_.front().clock;
    return true;
  }
  const auto later = std::lower_bound(samples_.begin(), samples_.end(), distance,
                                      [](const Sample& s, float d) { return s.distance < d; });
  const Sample& b = *later;
  const Sample& a = *(later - 1);
  const float share = (distance - a.distance) / (b.distance - a.distance);
  *clock = a.clock + share * (b.clock - a.clock);
  return true;
}

RaceGaps GapsAt(float clock, const float distance[4], const PassingTimes times[4], const bool racing[4]) {
  RaceGaps gaps;
  for (int k = 1; k < 4; ++k) {
    if (!racing[k]) continue;
    if (distance[k] >= distance[0]) {
      if (gaps.ahead < 0 || distance[k] < distance[gaps.ahead]) gaps.ahead = k;
    } else if (gaps.behind < 0 || distance[k] > distance[gaps.behind]) {
      gaps.behind = k;
    }
  }
  float passed = clock;
  if (gaps.ahead >= 0 && !times[gaps.ahead].TimeAt(distance[0], &passed)) gaps.ahead = -1;
  gaps.toAhead = std::max(0.0f, clock - passed);
  passed = clock;
  if (gaps.behind >= 0 && !times[0].TimeAt(distance[gaps.behind], &passed)) gaps.behind = -1;
  gaps.toBehind = std::max(0.0f, clock - passed);
  return gaps;
}

// ---- the race's gaps -------------------------------------------------------------------

namespace {

struct GapRecord {
  bool measured = false;
  CourseDistances course;
  PassingTimes times[4];
  float distance[4] = {0, 0, 0, 0};
  bool racing[4] = {false, false, false, false};
  float lastClock = 0;
};
GapRecord gapRecord;

}  // namespace

void UpdateRaceGaps() {
  GapRecord& r = gapRecord;
  if (raceCountdown || !physicsWorld) {
    // a start: the record begins afresh at the release
    if (r.measured) r = GapRecord();
    return;
  }
  if (raceFinished) return;
  if (r.measured && raceClock < r.lastClock) r = GapRecord();  // a race begun without a countdown
  r.lastClock = raceClock;
  if (!r.measured) {
    r.course = MeasureCourse(waypoints, lastWaypoint + 1);
    r.measured = true;
  }
  for (int k = 0; k < 4; ++k) {
    const Truck& t = trucks[k];
    r.racing[k] = t.body != nullptr;
    if (!t.body) continue;
    r.distance[k] = RaceDistance(r.course, t.checkpointsPassed, GetBodyPosition(t.body));
    r.times[k].Record(raceClock, r.distance[k]);
  }
}

bool CurrentRaceGaps(RaceGaps* gaps) {
  const GapRecord& r = gapRecord;
  if (raceCountdown || !r.measured || !r.racing[0] || r.times[0].Empty()) return false;
  // at the clock of the last record: after the finish the gaps stand as they ended
  *gaps = GapsAt(r.lastClock, r.distance, r.times, r.racing);
  return true;
}
