// Waypoint reader: an accepted file fills entries 0..L with exactly its values, all of
// them finite, and leaves the rest of the table alone; a refused one changes nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "race/race.h"

namespace {

const float kUntouched = -12345.5f;

uint32_t Word(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (Waypoint& w : waypoints) {
    w.position = Vec3(kUntouched, kUntouched, kUntouched);
    w.isCheckpoint = 77;
  }
  lastWaypoint = -5;
  if (!ParseWaypoints(data, long(size))) {
    if (lastWaypoint != -5) abort();
    for (const Waypoint& w : waypoints)
      if (w.position.x != kUntouched || w.isCheckpoint != 77) abort();
    return 0;
  }
  int last = lastWaypoint;
  if (last < 1 || last >= kMaxWaypoints) abort();
  if (size < 4 + 16 * size_t(last + 1) || int32_t(Word(data)) != last) abort();
  for (int i = 0; i <= last; ++i) {
    const uint8_t* p = data + 4 + 16 * i;
    const Waypoint& w = waypoints[i];
    if (!std::isfinite(w.position.x) || !std::isfinite(w.position.y) || !std::isfinite(w.position.z)) abort();
    // bit patterns: the reader must not round or change a value
    if (Bits(w.position.x) != Word(p) || Bits(w.position.y) != Word(p + 4) || Bits(w.position.z) != Word(p + 8) ||
        uint32_t(w.isCheckpoint) != Word(p + 12))
      abort();
  }
  for (int i = last + 1; i < kMaxWaypoints; ++i)
    if (waypoints[i].position.x != kUntouched || waypoints[i].isCheckpoint != 77) abort();
  return 0;
}
