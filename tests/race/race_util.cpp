/*
 * Builds straight lines of waypoints and encodes them as file bytes, so tests fill the waypoint
 * table through the real parser.
 */
#include "race/race_util.h"

#include <cstring>

#include "common/bytes.h"
#include "race/race.h"

std::vector<unsigned char> WaypointFileBytes(const std::vector<WaypointRecord>& records) {
  std::vector<unsigned char> out;
  // An empty list writes -1 here and no records after it.
  int last = int(records.size()) - 1;
  testcommon::PutI32(out, last);
  for (const WaypointRecord& r : records) {
    testcommon::PutF32(out, r.x);
    testcommon::PutF32(out, r.y);
    testcommon::PutF32(out, r.z);
    testcommon::PutI32(out, r.flag);
  }
  return out;
}

bool UseWaypoints(const std::vector<WaypointRecord>& records) {
  std::vector<unsigned char> bytes = WaypointFileBytes(records);
  return ParseWaypoints(bytes.data(), long(bytes.size()));
}

std::vector<WaypointRecord> StraightWaypoints(int count, float spacing, int checkpointEvery) {
  std::vector<WaypointRecord> out;
  for (int i = 0; i < count; ++i) {
    // Testing for a positive interval first keeps the modulo from dividing by zero; 40 waypoints
    // at interval 10 flag 10, 20 and 30.
    int flag = (checkpointEvery > 0 && i > 0 && i % checkpointEvery == 0) ? 1 : 0;
    out.push_back({float(i) * spacing, 0.0f, 0.0f, flag});
  }
  return out;
}
