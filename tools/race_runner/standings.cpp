/*
 * Ranks trucks by checkpoints passed, then by distance left along the waypoint loop, measured
 * flat. PairOrder turns a stream of who-leads answers, given in time order, into a count of
 * lasting lead changes.
 */
#include "standings.h"

namespace {

Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  return v;
}

// Length of the legs from waypoint `from` forward to waypoint `to` on the loop.
float LegsBetween(const Vec3* line, int count, int from, int to) {
  float length = 0.0f;
  // Both indices must already lie in 0..count-1, or the walk never meets `to`; equal ones give 0.
  for (int i = from; i != to; i = (i + 1) % count) length += Flat(line[(i + 1) % count] - line[i]).Length();
  return length;
}

}  // namespace

bool AheadOf(const RaceProgress& a, const RaceProgress& b) {
  if (a.checkpoints != b.checkpoints) return a.checkpoints > b.checkpoints;
  return a.toCheckpoint < b.toCheckpoint;
}

float LineToCheckpoint(const Vec3* line, int count, int target, int nextCheckpoint, const Vec3& position, int grace) {
  if (count < 2) return 0.0f;
  target = ((target % count) + count) % count;
  nextCheckpoint = ((nextCheckpoint % count) + count) % count;
  const Vec3 leg = Flat(line[target] - line[(target - 1 + count) % count]);
  const Vec3 rest = Flat(line[target] - position);
  const float legLength = leg.Length();
  // Goes negative once the truck is beyond the target; a near-zero leg has no direction to project
  // on.
  const float toTarget = legLength > 1e-4f ? rest.Dot(leg) / legLength : rest.Length();
  const int past = (target - nextCheckpoint + count) % count;
  // With count 10, checkpoint 9 and target 1, past is 2, so legs 9-0 and 0-1 are subtracted.
  if (past <= grace) return toTarget - LegsBetween(line, count, nextCheckpoint, target);
  return toTarget + LegsBetween(line, count, target, nextCheckpoint);
}

void PairOrder::Update(float sinceRelease, bool firstAhead) {
  const int now = firstAhead ? 0 : 1;
  if (leader_ < 0 || sinceRelease < kSettle) {
    leader_ = now;
    challenged_ = -1.0f;
    return;
  }
  if (now == leader_) {
    challenged_ = -1.0f;
    return;
  }
  // Keeps the spell's first moment: a lead taken at 12.0 counts from 13.0.
  if (challenged_ < 0.0f) challenged_ = sinceRelease;
  if (sinceRelease - challenged_ >= kHold) {
    leader_ = now;
    challenged_ = -1.0f;
    ++passes_;
  }
}
