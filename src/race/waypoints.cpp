// The waypoint table: the racing line of the loaded track as a closed loop.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "math/bytes.h"
#include "race/race.h"

Waypoint waypoints[kMaxWaypoints];
int lastWaypoint = 0;

namespace {

// file layout: int32 last index, then per waypoint x, y, z (float32) and a flag (int32)
constexpr long kHeaderBytes = 4;
constexpr long kRecordBytes = 16;
constexpr long kLargestFile = kHeaderBytes + kRecordBytes * kMaxWaypoints;

}  // namespace

namespace {

// The table of a file into out (kMaxWaypoints entries); its last index, or -1 when the
// file is refused.
int DecodeWaypoints(const unsigned char* data, long size, Waypoint* out) {
  if (data == nullptr || size < kHeaderBytes) return -1;
  int last = GetLeI32(data);
  // the start grid needs waypoints 0 and 1; the table holds 600
  if (last < 1 || last > kMaxWaypoints - 1) return -1;
  if (size < kHeaderBytes + kRecordBytes * (long(last) + 1)) return -1;
  for (int i = 0; i <= last; ++i) {
    const unsigned char* p = data + kHeaderBytes + kRecordBytes * i;
    float x = GetLeF32(p), y = GetLeF32(p + 4), z = GetLeF32(p + 8);
    // a point at infinity or NaN would send every truck's steering astray
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -1;
    out[i].position = Vec3(x, y, z);
    out[i].isCheckpoint = GetLeI32(p + 12);
  }
  return last;
}

// base/maps/N/points/level.ai decoded into out; -1 when missing or refused.
int ReadWaypointsInto(int track, Waypoint* out) {
  // the loader looks the file up for tracks 1 to 30 only
  if (track < 1 || track > 30) return -1;
  char path[64];
  std::snprintf(path, sizeof path, "base/maps/%d/points/level.ai", track);
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  // one byte more than the largest table, to read whole files of any valid count
  static unsigned char buffer[kLargestFile + 1];
  long size = long(std::fread(buffer, 1, sizeof buffer, file));
  std::fclose(file);
  return DecodeWaypoints(buffer, size, out);
}

}  // namespace

bool ParseWaypoints(const unsigned char* data, long size) {
  // fill a local table first so that a refused file leaves the track's table alone
  static Waypoint parsed[kMaxWaypoints];
  const int last = DecodeWaypoints(data, size, parsed);
  if (last < 0) return false;
  for (int i = 0; i <= last; ++i) waypoints[i] = parsed[i];
  lastWaypoint = last;
  return true;
}

bool ReadWaypointFile(int track) {
  static Waypoint parsed[kMaxWaypoints];
  const int last = ReadWaypointsInto(track, parsed);
  if (last < 0) return false;
  for (int i = 0; i <= last; ++i) waypoints[i] = parsed[i];
  lastWaypoint = last;
  return true;
}

int ReadTrackWaypoints(int track, Waypoint* out) { return ReadWaypointsInto(track, out) + 1; }
