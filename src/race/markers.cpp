// Route markers: translucent strips along the racing line and pulsing squares at the
// checkpoints, faded in between 10 and 20 units from the player's truck.
#include <algorithm>
#include <cmath>

#include "race/race.h"
#include "sim/sim.h"

float markerPhase = 0.0f;

float MarkerAlpha(float distance) {
  // the marker right under the truck has already gone
  if (!(distance > 10.0f) || !(distance < 100.0f)) return 0.0f;
  return std::min(1.0f, (distance - 10.0f) * 0.1f);
}

float StepMarkerPulse(Hundredths frameTime) {
  markerPhase += 0.075f * frameTime;
  return 1.0f + 0.15f * std::sin(markerPhase);
}

int CollectRouteMarkers(RouteMarker* out, int capacity) {
  const Vec3 player = trucks[0].body ? GetBodyPosition(trucks[0].body) : Vec3();
  const int next = trucks[0].nextCheckpoint;
  int count = 0;
  const int last = std::min(lastWaypoint, kMaxWaypoints - 1);
  for (int q = last; q >= 0 && count < capacity; --q) {
    const int qNext = q + 1 > last ? 0 : q + 1;
    const int qPrev = q - 1 < 0 ? last : q - 1;
    const Waypoint& w = waypoints[q];
    const float alpha = MarkerAlpha((w.position - player).Length());
    if (alpha <= 0.0f) continue;

    const bool checkpoint = w.isCheckpoint == 1;
    const bool plain = w.isCheckpoint == 0 && waypoints[qNext].isCheckpoint == 0 && waypoints[qPrev].isCheckpoint == 0;
    if (!checkpoint && !plain) continue;  // nothing of its own next to a checkpoint

    RouteMarker& m = out[count++];
    m.position = w.position;
    m.heading = YawDifference(Vec3(1.0f, 0.0f, 0.0f), waypoints[qNext].position - w.position) * 57.2957f;
    m.risePrev = (waypoints[qPrev].position.y - w.position.y) * 0.5f;
    m.riseNext = (waypoints[qNext].position.y - w.position.y) * 0.5f;
    m.alpha = alpha;
    m.checkpoint = checkpoint;
    m.nextCheckpoint = checkpoint && q == next;
  }
  return count;
}
