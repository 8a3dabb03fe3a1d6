// Small fixtures for the race tests: waypoint files built in memory.
#pragma once
#include <vector>

struct WaypointRecord {
  float x, y, z;
  int flag;
};

// The bytes of a waypoint file holding these records (last index = count - 1).
std::vector<unsigned char> WaypointFileBytes(const std::vector<WaypointRecord>& records);
// Makes these records the current waypoint table through the file parser.
bool UseWaypoints(const std::vector<WaypointRecord>& records);
// count waypoints along +x from the origin, spacing apart, every checkpointEvery-th a
// checkpoint (0: none but waypoint 0's own flag).
std::vector<WaypointRecord> StraightWaypoints(int count, float spacing, int checkpointEvery);
