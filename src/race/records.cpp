// The records file: the best lap and the best race of every track with the vehicles
// that set them. A file that is not exactly what the game writes counts as no records
// at all and is replaced whole by the next save.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "race/laps.h"

TrackTimes raceRecords[kRecordTracks];
bool recordsChanged = false;
bool newLapRecord = false;
bool newRaceRecord = false;

namespace {

// "THRC", version 1, the track count, then per track: best lap (float), its vehicle
// (int32), best race (float), its vehicle; little-endian.
constexpr unsigned char kMagic[4] = {'T', 'H', 'R', 'C'};
constexpr unsigned kVersion = 1;
constexpr long kHeaderBytes = 12;
constexpr long kTrackBytes = 16;
constexpr long kFileBytes = kHeaderBytes + kRecordTracks * kTrackBytes;
// longer than any race anyone drives; a larger time is a damaged file
constexpr float kLongestTime = 36000.0f;

void PutU32(std::vector<unsigned char>& out, unsigned v) {
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}
void PutF32(std::vector<unsigned char>& out, float f) {
  unsigned v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}
unsigned GetU32(const unsigned char* p) {
  return unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24;
}
float GetF32(const unsigned char* p) {
  unsigned v = GetU32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// A time and its vehicle: both empty, or a time in range with a vehicle 0..11.
bool ValidPair(float time, int vehicle) {
  if (time == 0.0f) return vehicle == -1;
  return std::isfinite(time) && time > 0.0f && time < kLongestTime && vehicle >= 0 && vehicle <= 11;
}

}  // namespace

std::string RecordsFilePath() {
  // the career's folder: the records follow it wherever the saves are sent
  std::string career(kCareerPath);
  size_t slash = career.rfind('/');
  return (slash == std::string::npos ? std::string() : career.substr(0, slash + 1)) + "records.inf";
}

std::vector<unsigned char> EncodeRecords() {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  PutU32(out, kVersion);
  PutU32(out, kRecordTracks);
  for (const TrackTimes& r : raceRecords) {
    PutF32(out, r.bestLap);
    PutU32(out, unsigned(r.lapVehicle));
    PutF32(out, r.bestRace);
    PutU32(out, unsigned(r.raceVehicle));
  }
  return out;
}

bool DecodeRecords(const unsigned char* data, long size) {
  if (!data || size != kFileBytes || std::memcmp(data, kMagic, 4) != 0) return false;
  if (GetU32(data + 4) != kVersion || GetU32(data + 8) != unsigned(kRecordTracks)) return false;
  TrackTimes read[kRecordTracks];
  for (int t = 0; t < kRecordTracks; ++t) {
    const unsigned char* p = data + kHeaderBytes + t * kTrackBytes;
    TrackTimes& r = read[t];
    r.bestLap = GetF32(p);
    r.lapVehicle = int(GetU32(p + 4));
    r.bestRace = GetF32(p + 8);
    r.raceVehicle = int(GetU32(p + 12));
    if (!ValidPair(r.bestLap, r.lapVehicle) || !ValidPair(r.bestRace, r.raceVehicle)) return false;
    // four laps take longer than the best of them
    if (r.bestRace > 0.0f && r.bestLap > 0.0f && r.bestRace < r.bestLap) return false;
  }
  for (int t = 0; t < kRecordTracks; ++t) raceRecords[t] = read[t];
  return true;
}

void ReadRecords() {
  for (TrackTimes& r : raceRecords) r = TrackTimes();
  recordsChanged = false;
  std::vector<unsigned char> bytes;
  if (!ReadBoundedFile(RecordsFilePath(), kFileBytes, &bytes)) return;
  if (!DecodeRecords(bytes.data(), long(bytes.size()))) {
    for (TrackTimes& r : raceRecords) r = TrackTimes();
  }
}

void EnsureRecordsRead() {
  static bool read = false;
  if (read) return;
  read = true;
  ReadRecords();
}

bool SaveRecordsIfChanged() {
  if (!recordsChanged) return true;
  std::vector<unsigned char> bytes = EncodeRecords();
  if (!SaveFileAtomically(RecordsFilePath().c_str(), bytes.data(), bytes.size())) return false;
  recordsChanged = false;
  return true;
}
