// The ghost files: the record lap of a track, its poses along the lap, in a file of
// its own beside the records.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "math/bytes.h"
#include "platform/platform.h"
#include "saves/records.h"
#include "saves/saves.h"

namespace {

// "THGH", version 1, track, vehicle, lap time, sample count, then per sample: time,
// position, forward, up (ten floats); little-endian.
constexpr unsigned char kMagic[4] = {'T', 'H', 'G', 'H'};
constexpr unsigned kVersion = 1;
constexpr long kHeaderBytes = 24;
constexpr long kSampleBytes = 40;
constexpr long kMaxFileBytes = kHeaderBytes + kMaxGhostSamples * kSampleBytes;

void PutVec(std::vector<unsigned char>& out, const Vec3& v) {
  AppendLeF32(out, v.x);
  AppendLeF32(out, v.y);
  AppendLeF32(out, v.z);
}
Vec3 GetVec(const unsigned char* p) { return Vec3(GetLeF32(p), GetLeF32(p + 4), GetLeF32(p + 8)); }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::string GhostFilePath(int track) {
  std::string records = RecordsFilePath();
  size_t slash = records.rfind('/');
  char name[32];
  std::snprintf(name, sizeof name, "ghost%02d.inf", track);
  return (slash == std::string::npos ? std::string() : records.substr(0, slash + 1)) + name;
}

std::vector<unsigned char> EncodeGhost(const GhostLap& lap) {
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  AppendLe32(out, kVersion);
  AppendLe32(out, unsigned(lap.track));
  AppendLe32(out, unsigned(lap.vehicle));
  AppendLeF32(out, lap.lapTime);
  AppendLe32(out, unsigned(lap.samples.size()));
  for (const GhostSample& s : lap.samples) {
    AppendLeF32(out, s.time);
    PutVec(out, s.position);
    PutVec(out, s.forward);
    PutVec(out, s.up);
  }
  return out;
}

bool DecodeGhost(const unsigned char* data, long size, GhostLap* lap) {
  if (!data || size < kHeaderBytes || size > kMaxFileBytes || std::memcmp(data, kMagic, 4) != 0) return false;
  if (GetLe32(data + 4) != kVersion) return false;
  GhostLap read;
  read.track = int(GetLe32(data + 8));
  read.vehicle = int(GetLe32(data + 12));
  read.lapTime = GetLeF32(data + 16);
  const unsigned count = GetLe32(data + 20);
  if (read.track < 1 || read.track > kRecordTracks || read.vehicle < 0 || read.vehicle > 11) return false;
  if (!std::isfinite(read.lapTime) || read.lapTime <= 0.0f) return false;
  // the count is checked against the bytes there before anything is reserved
  if (count < 2 || count > unsigned(kMaxGhostSamples) || size != kHeaderBytes + long(count) * kSampleBytes) {
    return false;
  }
  read.samples.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* p = data + kHeaderBytes + long(i) * kSampleBytes;
    GhostSample& s = read.samples[i];
    s.time = GetLeF32(p);
    s.position = GetVec(p + 4);
    s.forward = GetVec(p + 16);
    s.up = GetVec(p + 28);
    if (!std::isfinite(s.time) || !Finite(s.position) || !Finite(s.forward) || !Finite(s.up)) return false;
    if (s.time < 0.0f || s.time > read.lapTime + 1.0f) return false;
    if (i > 0 && !(s.time > read.samples[i - 1].time)) return false;  // the search needs rising times
    if (s.forward.Length() < 0.5f || s.up.Length() < 0.5f) return false;
  }
  *lap = std::move(read);
  return true;
}

bool SaveGhost(const GhostLap& lap) {
  if (lap.track < 1 || lap.track > kRecordTracks || lap.samples.size() < 2) return false;
  std::vector<unsigned char> bytes = EncodeGhost(lap);
  return SaveFileAtomically(GhostFilePath(lap.track).c_str(), bytes.data(), bytes.size());
}

bool ReadRecordGhost(int track, GhostLap* lap) {
  if (track < 1 || track > kRecordTracks) return false;
  std::vector<unsigned char> bytes;
  GhostLap read;
  if (!ReadBoundedSaveFile(GhostFilePath(track), kMaxFileBytes, &bytes)) return false;
  if (!DecodeGhost(bytes.data(), long(bytes.size()), &read) || read.track != track) return false;
  // only the ghost of the lap the records hold: a stale one from an older record is not raced
  const TrackTimes& r = raceRecords[track - 1];
  if (r.bestLap <= 0.0f || r.lapVehicle != read.vehicle || std::fabs(r.bestLap - read.lapTime) > 0.001f) return false;
  *lap = std::move(read);
  return true;
}
