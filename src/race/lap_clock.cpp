// The lap clock: every truck's laps timed on the simulation's own time, from the
// release after the countdown. The player's laps also feed the records and the ghost.
#include <cerrno>
#include <cstdio>

#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

float raceClock = 0.0f;
TruckLaps truckLaps[4];
int lapClockTrack = 0;
float newBestFlash = 0.0f;
bool raceMemorySaved = true;
bool newLapRecord = false;
bool newRaceRecord = false;

namespace {

constexpr float kFlashSeconds = 2.5f;
bool ghostSavePending = false;

// The player's lap just ended: this race's best, the track's records and its ghost.
void KeepPlayerLap(float lap, bool newBest) {
  if (newBest) newBestFlash = kFlashSeconds;
  if (lapClockTrack < 1 || lapClockTrack > kRecordTracks) return;
  TrackTimes& r = raceRecords[lapClockTrack - 1];
  if (r.bestLap <= 0.0f || lap < r.bestLap) {
    r.bestLap = lap;
    r.lapVehicle = trucks[0].vehicle;
    recordsChanged = true;
    newLapRecord = true;
    // the lap just driven becomes the ghost to race from the next lap on
    ghostRecording.track = lapClockTrack;
    ghostRecording.vehicle = trucks[0].vehicle;
    ghostRecording.lapTime = lap;
    // (written with the records when the race is over, not in the middle of a lap)
    if (!ghostRecording.samples.empty()) {
      ghostReplay = ghostRecording;
      ghostSavePending = true;
    }
  }
}

void KeepPlayerRace(float total) {
  if (lapClockTrack < 1 || lapClockTrack > kRecordTracks) return;
  TrackTimes& r = raceRecords[lapClockTrack - 1];
  if (r.bestRace <= 0.0f || total < r.bestRace) {
    r.bestRace = total;
    r.raceVehicle = trucks[0].vehicle;
    recordsChanged = true;
    newRaceRecord = true;
  }
}

}  // namespace

void ResetLapClock(int track) {
  raceClock = 0.0f;
  for (TruckLaps& t : truckLaps) t = TruckLaps();
  lapClockTrack = track;
  newBestFlash = 0.0f;
  newLapRecord = false;
  newRaceRecord = false;
  EnsureRecordsRead();
  // the last race's record ghost went with its end (EndLapClock); this one's replaces it
  ghostSavePending = false;
  LoadGhost(track);
  GhostStartLap();
}

void AdvanceLapClock(Hundredths frameTime) {
  if (raceCountdown || !(frameTime > 0.0f)) return;
  const float seconds = 0.01f * frameTime;
  raceClock += seconds;
  if (newBestFlash > 0.0f) newBestFlash -= seconds;
  // the player's pose at the end of this step, for the ghost of this lap
  const Truck& player = trucks[0];
  if (player.body && !raceFinished) {
    Mat3 r = GetBodyRotation(player.body);
    GhostRecordStep(GetBodyPosition(player.body), r.c[0], r.c[1], PlayerCurrentLap());
  }
}

void LapLinePassed(int truckIndex, int lapsBegun) {
  if (truckIndex < 0 || truckIndex > 3) return;
  TruckLaps& t = truckLaps[truckIndex];
  const bool player = truckIndex == 0;
  // the first pass begins lap 1, which has run since the release
  if (lapsBegun > 0 && t.lapCount < kLapsKept) {
    const float lap = raceClock - t.lapStart;
    if (player && trucks[0].body) {
      // the lap's last pose closes the ghost's path, wherever the sample grid left off
      Mat3 r = GetBodyRotation(trucks[0].body);
      GhostRecordEnd(GetBodyPosition(trucks[0].body), r.c[0], r.c[1], lap);
    }
    t.lapTimes[t.lapCount++] = lap;
    const bool newBest = t.bestLap <= 0.0f || lap < t.bestLap;
    if (newBest) t.bestLap = lap;
    if (t.lapCount == kLapsKept) t.raceTime = raceClock;
    if (player) {
      KeepPlayerLap(lap, newBest);
      if (t.lapCount == kLapsKept) {
        KeepPlayerRace(t.raceTime);
        SaveRaceMemory();
      }
    }
  }
  if (lapsBegun > 0) {
    t.lapStart = raceClock;
    if (player) GhostStartLap();
  }
}

float PlayerCurrentLap() {
  const TruckLaps& t = truckLaps[0];
  if (t.raceTime > 0.0f) return t.lapCount > 0 ? t.lapTimes[t.lapCount - 1] : 0.0f;
  return raceClock - t.lapStart;
}

void FormatLapTime(float seconds, char* out, int size) {
  if (size <= 0) return;
  if (!(seconds > 0.0f) || seconds >= 6000.0f) {
    std::snprintf(out, size_t(size), "-:--.--");
    return;
  }
  const long hundredths = long(seconds * 100.0f + 0.5f);
  std::snprintf(out, size_t(size), "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

void EndLapClock() {
  SaveRaceMemory();
  lapClockTrack = 0;  // no lap of a race that is over sets a record
}

bool SaveRaceMemory() {
  if (!raceMemorySaved) {
    // nor are they kept for a later save
    ghostSavePending = false;
    recordsChanged = false;
    return true;
  }
  if (SavesWithoutFolder()) return false;  // nowhere to keep them: told at the start
  // the ghost first: a ghost without its record is never raced, a record without its
  // ghost simply has none
  std::string failed;
  int error = 0;
  if (ghostSavePending) {
    ghostSavePending = false;
    // (a lap of a single sample has no path to keep)
    if (ghostReplay.samples.size() >= 2 && !SaveGhost(ghostReplay)) {
      error = errno;
      failed = GhostFilePath(ghostReplay.track);
    }
  }
  if (!SaveRecordsIfChanged() && failed.empty()) {
    error = errno;
    failed = RecordsFilePath();
  }
  if (failed.empty()) return true;
  TellRaceMemorySaveFailed(failed, error);
  return false;
}
