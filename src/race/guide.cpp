// The player's guide around the course: a checkpoint missed (a later one reached
// first, or the truck far off the racing line), the wrong way, and the recovery that
// puts the truck back on the road at the last checkpoint passed behind a short fade.
#include <algorithm>
#include <cmath>

#include "race/race.h"
#include "sim/sim.h"

PlayerGuide playerGuide;

namespace {

// The checkpoints after the next one that count as reached too early: a cut that
// skips more than this is far off the line anyway.
constexpr int kLaterCheckpointsWatched = 3;

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }

int WaypointCount() { return std::min(lastWaypoint, kMaxWaypoints - 1) + 1; }

bool ReachedLaterCheckpoint(int next, const Vec3& position) {
  int later = next;
  for (int k = 0; k < kLaterCheckpointsWatched; ++k) {
    later = NextCheckpointAfter(later);
    if (later == next) break;  // a loop of fewer checkpoints
    if ((position - waypoints[later].position).Length() < kCheckpointRadius) return true;
  }
  return false;
}

void PlaceRecovered(Truck& player) {
  Vec3 position, direction;
  RecoveryPlace(player, &position, &direction);
  player.PlaceStanding(position, direction);
  ++playerGuide.recoveries;
  // back on the road before the checkpoint to take: nothing is missed any more
  playerGuide.cutAhead = false;
  playerGuide.offLine = false;
  playerGuide.againstLine = 0;
}

void AdvanceRecoveryFade(Truck& player, Hundredths step) {
  PlayerGuide& g = playerGuide;
  const float change = 0.01f * step / kRecoveryFadeSeconds;
  if (g.recoveryPhase == 1) {
    // (a step's share summed in floats falls short of a whole by a hair)
    g.fade = g.fade + change > 0.9999f ? 1.0f : g.fade + change;
    if (g.fade < 1.0f) return;
    // a truck that crossed the line in the dark keeps its finish where it is
    if (!raceFinished) PlaceRecovered(player);
    g.recoveryPhase = 2;
  } else if (g.recoveryPhase == 2) {
    g.fade = g.fade - change < 0.0001f ? 0.0f : g.fade - change;
    if (g.fade <= 0.0f) g.recoveryPhase = 0;
  }
}

}  // namespace

void ResetPlayerGuide() { playerGuide = PlayerGuide(); }

float DistanceToRacingLine(const Vec3& p, Vec3* along) {
  const int count = WaypointCount();
  const Vec3 point = Flat(p);
  float best = -1;
  Vec3 bestAlong(1, 0, 0);
  for (int i = 0; i < count; ++i) {
    const Vec3 a = Flat(waypoints[i].position);
    const Vec3 leg = Flat(waypoints[(i + 1) % count].position) - a;
    const float length = leg.Length();
    if (length < 1e-4f) continue;
    const Vec3 unit = leg * (1.0f / length);
    const float t = std::clamp((point - a).Dot(unit), 0.0f, length);
    const float d = (point - (a + unit * t)).Length();
    if (best < 0 || d < best) {
      best = d;
      bestAlong = unit;
    }
  }
  if (along) *along = bestAlong;
  return best < 0 ? 0.0f : best;
}

void RecoveryPlace(const Truck& player, Vec3* position, Vec3* direction) {
  if (player.checkpointsPassed <= 0) {
    // before the first pass of the line: back on the grid
    *position = player.startPosition;
    *direction = player.startRotation.c[0];
    return;
  }
  const int count = WaypointCount();
  int next = player.nextCheckpoint;
  if (next < 0 || next >= count) next = 0;
  const int last = CheckpointBefore(next);
  *direction = Flat(waypoints[(last + 1) % count].position - waypoints[last].position);
  // on the line at the checkpoint, or beside it or a little back when another truck
  // stands there: two bodies put into each other fly apart
  const Vec3 left = Vec3(0, 1, 0).Cross(*direction).Normalized();
  const Vec3 ahead = direction->Normalized();
  const Vec3 back = ahead * -1.0f;
  const Vec3 tries[] = {Vec3(), left * 4.0f, left * -4.0f, back * 9.0f, back * 9.0f + left * 4.0f};
  const Vec3 at = waypoints[last].position + Vec3(0, 0.5f, 0);
  *position = at;
  for (const Vec3& offset : tries) {
    bool clear = true;
    for (const Truck& other : trucks) {
      if (&other == &player || !other.body) continue;
      const Vec3 d = Flat(GetBodyPosition(other.body) - (at + offset));
      if (std::fabs(d.Dot(ahead)) < kRecoveryClearAhead && std::fabs(d.Dot(left)) < kRecoveryClearSide) clear = false;
    }
    if (clear) {
      *position = at + offset;
      return;
    }
  }
}

bool RequestPlayerRecovery() {
  if (raceCountdown || raceFinished || playerGuide.recoveryPhase != 0 || !trucks[0].body) return false;
  playerGuide.recoveryPhase = 1;
  playerGuide.fade = 0;
  return true;
}

void StepPlayerGuide(Truck& player, Hundredths step) {
  PlayerGuide& g = playerGuide;
  AdvanceRecoveryFade(player, step);
  const int count = WaypointCount();
  int next = player.nextCheckpoint;
  if (next < 0 || next >= count) next = 0;
  if (next != g.checkpoint) g.cutAhead = false;  // the checkpoint to take was passed
  g.checkpoint = next;
  g.checkpointPosition = waypoints[next].position;
  if (!player.body || raceCountdown || raceFinished) {
    g.state = GuideState::kNone;
    g.cutAhead = g.offLine = false;
    g.againstLine = 0;
    return;
  }

  const Vec3 position = GetBodyPosition(player.body);
  const Vec3 velocity = Flat(GetBodyVelocity(player.body));
  if (ReachedLaterCheckpoint(next, position)) g.cutAhead = true;

  Vec3 along;
  const float off = DistanceToRacingLine(position, &along);
  if (off > kOffLineDistance)
    g.offLine = true;
  else if (off < kBackOnLineDistance)
    g.offLine = false;

  // against the line at some speed for a while; any pace along it clears it, and a
  // truck standing still keeps what it was told
  const float speed = velocity.Length();
  const float onLine = velocity.Dot(along);
  if (speed > kWrongWaySpeed && onLine < -0.5f * speed)
    g.againstLine += 0.01f * step;
  else if (speed > 1.0f && onLine > 0.3f * speed)
    g.againstLine = 0;

  if (g.cutAhead || g.offLine)
    g.state = GuideState::kMissed;
  else if (g.againstLine >= kWrongWaySeconds)
    g.state = GuideState::kWrongWay;
  else
    g.state = GuideState::kNone;

  const Vec3 toCheckpoint = Flat(g.checkpointPosition - position);
  g.checkpointDistance = toCheckpoint.Length();
  g.checkpointBearing = YawDifference(Flat(GetBodyRotation(player.body).c[0]), toCheckpoint);
}
