// The ghost of the best lap: the player's pose sampled along every lap, the record
// lap kept in a file of its own per track, and its pose replayed between samples.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "math/bytes.h"
#include "race/laps.h"
#include "race/race.h"

GhostLap ghostRecording;
GhostLap ghostReplay;
bool ghostShown = true;

namespace {

// samples fall on a fixed grid of the lap's time, whatever the frame rate
float nextSampleDue = 0.0f;
bool recordingTooLong = false;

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

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

void GhostStartLap() {
  ghostRecording.samples.clear();
  ghostRecording.samples.reserve(2048);
  nextSampleDue = 0.0f;
  recordingTooLong = false;
}

void GhostRecordStep(const Vec3& position, const Vec3& forward, const Vec3& up, float lapTime) {
  if (recordingTooLong || lapTime < nextSampleDue) return;
  if (ghostRecording.samples.size() >= size_t(kMaxGhostSamples)) {
    // a lap this long is no record worth racing: it keeps no ghost
    recordingTooLong = true;
    ghostRecording.samples.clear();
    return;
  }
  GhostSample s;
  s.time = lapTime;
  s.position = position;
  s.forward = forward;
  s.up = up;
  ghostRecording.samples.push_back(s);
  // the next grid point after this time (a slow frame may have passed several)
  nextSampleDue = (std::floor(lapTime / kGhostSampleSeconds) + 1.0f) * kGhostSampleSeconds;
}

void GhostRecordEnd(const Vec3& position, const Vec3& forward, const Vec3& up, float lapTime) {
  std::vector<GhostSample>& s = ghostRecording.samples;
  if (recordingTooLong || (!s.empty() && !(lapTime > s.back().time))) return;
  nextSampleDue = 0.0f;
  GhostRecordStep(position, forward, up, lapTime);
}

bool GhostPoseAt(const GhostLap& lap, float time, GhostSample* pose) {
  const std::vector<GhostSample>& s = lap.samples;
  if (s.empty() || !(time <= s.back().time)) return false;
  if (time <= s.front().time) {
    *pose = s.front();
    return true;
  }
  auto after = std::upper_bound(s.begin(), s.end(), time, [](float t, const GhostSample& x) { return t < x.time; });
  const GhostSample& b = after == s.end() ? s.back() : *after;
  const GhostSample& a = after == s.end() ? s.back() : *(after - 1);
  const float span = b.time - a.time;
  const float f = span > 0.0f ? (time - a.time) / span : 0.0f;
  pose->time = time;
  pose->position = Lerp(a.position, b.position, f);
  // the two axes blended, then made square and of unit length again
  Vec3 forward = Lerp(a.forward, b.forward, f).Normalized();
  Vec3 up = Lerp(a.up, b.up, f);
  up = (up - forward * up.Dot(forward)).Normalized();
  pose->forward = forward;
  pose->up = up;
  return true;
}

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

void LoadGhost(int track) {
  ghostReplay = GhostLap();
  if (track < 1 || track > kRecordTracks) return;
  std::vector<unsigned char> bytes;
  GhostLap read;
  if (!ReadBoundedSaveFile(GhostFilePath(track), kMaxFileBytes, &bytes)) return;
  if (!DecodeGhost(bytes.data(), long(bytes.size()), &read) || read.track != track) return;
  // only the ghost of the lap the records hold: a stale one from an older record is not raced
  const TrackTimes& r = raceRecords[track - 1];
  if (r.bestLap <= 0.0f || r.lapVehicle != read.vehicle || std::fabs(r.bestLap - read.lapTime) > 0.001f) return;
  ghostReplay = std::move(read);
}

bool GhostVisible(GhostSample* pose) {
  if (!ghostShown || raceCountdown || raceFinished || ghostReplay.track != lapClockTrack) return false;
  return GhostPoseAt(ghostReplay, PlayerCurrentLap(), pose);
}
