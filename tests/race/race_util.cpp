#include "race/race_util.h"

#include <cstring>

#include "race/race.h"

namespace {

void Put(std::vector<unsigned char>& out, const void* value) {
  const unsigned char* b = static_cast<const unsigned char*>(value);
  out.insert(out.end(), b, b + 4);  // the machine is little-endian, as the file is
}

}  // namespace

std::vector<unsigned char> WaypointFileBytes(const std::vector<WaypointRecord>& records) {
  std::vector<unsigned char> out;
  int last = int(records.size()) - 1;
  Put(out, &last);
  for (const WaypointRecord& r : records) {
    Put(out, &r.x);
    Put(out, &r.y);
    Put(out, &r.z);
    Put(out, &r.flag);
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
    int flag = (checkpointEvery > 0 && i > 0 && i % checkpointEvery == 0) ? 1 : 0;
    out.push_back({float(i) * spacing, 0.0f, 0.0f, flag});
  }
  return out;
}
