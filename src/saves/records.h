// The records file (best lap and best race per track) and the ghost files (the pose
// of the record lap, one file per track), beside the career wherever the saves go.
#pragma once
#include <string>
#include <vector>

#include "math/vec.h"

// ---- records, whole run -------------------------------------------------------------
// Best lap and best race per track, each with the vehicle that set it, kept in a
// records file of their own beside the career.
constexpr int kRecordTracks = 20;
struct TrackTimes {
  float bestLap = 0;  // game seconds, 0 = none
  int lapVehicle = -1;
  float bestRace = 0;  // four laps from the release, 0 = none
  int raceVehicle = -1;
};
extern TrackTimes raceRecords[kRecordTracks];  // index track - 1
extern bool recordsChanged;                    // a record set since the last save

// The records file's place: beside the career, wherever the saves go.
std::string RecordsFilePath();
// Missing, damaged or hostile file: no records (the file is replaced whole by the
// next save). Never fails.
void ReadRecords();
// Reads the file the first time records are needed in a run (the track selection, a
// race start); records set since are kept in memory even when a save failed.
void EnsureRecordsRead();
// Saves atomically when a record was set since the last save; false when a save
// failed (the records stay in memory and the next race tries again).
bool SaveRecordsIfChanged();
// The byte image and its reader (bounded: every count and value checked before use).
std::vector<unsigned char> EncodeRecords();
bool DecodeRecords(const unsigned char* data, long size);

// ---- ghost of the record lap ----------------------------------------------------------
// The player's pose along a lap, sampled at least 25 times a game second.
struct GhostSample {
  float time = 0;  // game seconds since the lap began
  Vec3 position;
  Vec3 forward;  // body x axis in world space
  Vec3 up;       // body y axis
};
constexpr float kGhostSampleSeconds = 0.04f;
constexpr int kMaxGhostSamples = 8000;  // 320 s of lap; a longer lap keeps no ghost

struct GhostLap {
  int track = 0;
  int vehicle = -1;
  float lapTime = 0;
  std::vector<GhostSample> samples;
};
// The ghost of each track lives in a file of its own beside the records.
std::string GhostFilePath(int track);
std::vector<unsigned char> EncodeGhost(const GhostLap& lap);
bool DecodeGhost(const unsigned char* data, long size, GhostLap* lap);
bool SaveGhost(const GhostLap& lap);
// The ghost file of a track when it holds the record lap the records keep (the same
// vehicle and lap time): a stale ghost of an older record is not raced. False, with
// *lap untouched, for a missing, damaged or stale file.
bool ReadRecordGhost(int track, GhostLap* lap);
