// The records file: the best lap and the best race of every track with the vehicles
// that set them. A file that is not exactly what the game writes counts as no records
// at all and is replaced whole by the next save.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "math/bytes.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "saves/records.h"
#include "saves/saves.h"

// a ghost file for every track that keeps records: the save folder's list holds them all
static_assert(kGhostFiles == kRecordTracks);

TrackTimes raceRecords[kRecordTracks];
bool recordsChanged = false;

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
  AppendLe32(out, kVersion);
  AppendLe32(out, kRecordTracks);
  for (const TrackTimes& r : raceRecords) {
    AppendLeF32(out, r.bestLap);
    AppendLe32(out, unsigned(r.lapVehicle));
    AppendLeF32(out, r.bestRace);
    AppendLe32(out, unsigned(r.raceVehicle));
  }
  return out;
}

bool DecodeRecords(const unsigned char* data, long size) {
  if (!data || size != kFileBytes || std::memcmp(data, kMagic, 4) != 0) return false;
  if (GetLe32(data + 4) != kVersion || GetLe32(data + 8) != unsigned(kRecordTracks)) return false;
  TrackTimes read[kRecordTracks];
  for (int t = 0; t < kRecordTracks; ++t) {
    const unsigned char* p = data + kHeaderBytes + t * kTrackBytes;
    TrackTimes& r = read[t];
    r.bestLap = GetLeF32(p);
    r.lapVehicle = int(GetLe32(p + 4));
    r.bestRace = GetLeF32(p + 8);
    r.raceVehicle = int(GetLe32(p + 12));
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
  if (!ReadBoundedSaveFile(RecordsFilePath(), kFileBytes, &bytes)) return;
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
