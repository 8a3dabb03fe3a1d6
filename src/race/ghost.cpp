// The ghost of the best lap: the player's pose sampled along every lap, and the
// record lap's pose (read from its file at the track's load) replayed between samples.
#include <algorithm>
#include <cmath>

#include "race/laps.h"
#include "race/race.h"

GhostLap ghostRecording;
GhostLap ghostReplay;
bool ghostShown = true;

namespace {

// samples fall on a fixed grid of the lap's time, whatever the frame rate
float nextSampleDue = 0.0f;
bool recordingTooLong = false;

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

void LoadGhost(int track) {
  ghostReplay = GhostLap();
  ReadRecordGhost(track, &ghostReplay);
}

bool GhostVisible(GhostSample* pose) {
  if (!ghostShown || raceCountdown || raceFinished || ghostReplay.track != lapClockTrack) return false;
  return GhostPoseAt(ghostReplay, PlayerCurrentLap(), pose);
}
