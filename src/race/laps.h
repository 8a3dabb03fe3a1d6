// Time and memory of a race: the lap clock of every truck, the records of this race,
// the ghost of the best lap and the course map's projection (the records and ghost
// files are in saves/records.h). Drawing lives in game/ (HUD, results, map) and
// render/ (ghost).
#pragma once
#include <string>
#include <vector>

#include "math/units.h"
#include "math/vec.h"
#include "saves/records.h"

class Truck;

// ---- lap clock, one race ---------------------------------------------------------
// Every time here is in game seconds of simulation (0.01 per hundredth of a race step
// the world was advanced by): a frame the race stands in (pause, a stalled frame, the
// countdown) adds nothing, whatever the frame rate.
constexpr int kLapsKept = 4;  // the laps of a race; later laps (opponents rolling on) are not kept

struct TruckLaps {
  float lapStart = 0;              // raceClock when the running lap began (lap 1: the release)
  float lapTimes[kLapsKept] = {};  // completed laps of the race
  int lapCount = 0;                // completed laps, at most kLapsKept
  float bestLap = 0;               // shortest of lapTimes; 0 before the first lap
  float raceTime = 0;              // raceClock at the end of lap 4; 0 until then
};

extern float raceClock;         // game seconds since the release after the countdown
extern TruckLaps truckLaps[4];  // per truck slot
extern int lapClockTrack;       // track of the race being timed (1-based), 0 none
extern float newBestFlash;      // game seconds the player's new best lap still flashes

// Part of ResetRaceState: every clock at zero, no record of this race yet; the track's
// records and ghost are read.
void ResetLapClock(int track);
// After each advance of the race world by a race step (hundredths).
void AdvanceLapClock(Hundredths frameTime);
// A truck reached the lap line (before its lap count rises); lapsBegun is its count
// before this pass. Times the lap it ends, and for the player keeps the records.
void LapLinePassed(int truckIndex, int lapsBegun);
// False for races that are not the player's (the race runner's): nothing is written.
extern bool raceMemorySaved;
// At the finish, when the race is left and in the game's ordered shutdown (a game
// closed in the middle of a race): the records and the new record lap's ghost saved. False when a save failed (the
// first failure of a run is told in a box), or when there is no save folder at all (told at the start).
bool SaveRaceMemory();
// When the track is unloaded: the records saved, and the clock keeps none till the next.
void EndLapClock();
// The player's running lap: game seconds since its start (frozen at the finish).
float PlayerCurrentLap();

// "m:ss.hh" (minutes, seconds, hundredths) into out; "-:--.--" for a time <= 0.
void FormatLapTime(float seconds, char* out, int size);

// ---- records of this race ------------------------------------------------------------
// What the results announce: a record of this race (cleared at every race start).
extern bool newLapRecord;
extern bool newRaceRecord;

// ---- ghost of the best lap ------------------------------------------------------------
extern GhostLap ghostRecording;  // the player's running lap
extern GhostLap ghostReplay;     // the recorded best lap of this track (empty: none)
extern bool ghostShown;          // G shows and hides it; kept for the run [true]

// Recording: a fresh lap at each pass of the line, a sample when due.
void GhostStartLap();
void GhostRecordStep(const Vec3& position, const Vec3& forward, const Vec3& up, float lapTime);
// The pose at the end of the lap, the path's last sample.
void GhostRecordEnd(const Vec3& position, const Vec3& forward, const Vec3& up, float lapTime);
// The replayed pose at a time into the lap, interpolated; false when there is none
// (no ghost, or the time lies past its lap).
bool GhostPoseAt(const GhostLap& lap, float time, GhostSample* pose);
// At the load of a track: the ghost of the track's record lap, when its file holds it.
void LoadGhost(int track);
// Whether the ghost is drawn this frame (shown, a record lap of this track, the
// player racing), and its pose at the player's time into the running lap.
bool GhostVisible(GhostSample* pose);

// ---- course map -------------------------------------------------------------------------
// The racing line seen from above (north, world -z, up; east, +x, right) fitted into a
// square panel of the 800 x 600 HUD space.
struct CourseMapFit {
  float centreX = 0, centreZ = 0;  // world centre of the waypoint loop's bounds
  float scale = 1;                 // panel units per world unit
  float panelX = 0, panelY = 0;    // panel centre, HUD units (origin bottom left)
};
CourseMapFit FitCourseMap(const Vec3* points, int count, float panelX, float panelY, float panelSize);
void ProjectCourseMap(const CourseMapFit& fit, const Vec3& world, float* x, float* y);
