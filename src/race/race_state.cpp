// The race state of one race: laps, the countdown, the finish and the player's place,
// and the reset that puts every per-race global of race/ back to a race's start.
#include "race/laps.h"
#include "race/race.h"

int lapsInRace = 4;
bool raceCountdown = true;
bool raceFinished = false;
float raceTimer = 0.0f;
int playerPlace = 4;
RaceCues raceCues;

void ResetRaceClock() {
  raceCountdown = true;
  raceFinished = false;
  raceTimer = 0.0f;
}

// What a race start resets, all of it here so that nothing of one race leaks into the
// next: the countdown and the finish, four laps, the player placed last, the lap clock
// of every truck with this race's record flags and the ghost being recorded (the
// track's records read, its ghost loaded), the camera's orbit after the finish, the
// cues not yet played, and the player's guide (nothing missed, no recovery running).
// The trucks' own race fields are reset by the start grid (sim's PlaceStartGrid) and
// the camera's heading behind it by StartRace.
//
// Carried over on purpose, as the game's rules keep them: the records and a change to
// them still to be saved (raceRecords, recordsChanged; they belong to the run, and a
// failed save is tried again after the next race), ghostShown (the player's choice,
// kept in prefs.txt), raceMemorySaved (the race runner's switch for a whole run),
// cameraMode (the player's camera, toggled with its key), markerPhase (the markers'
// pulse runs on), and the waypoints and collision model (the track's, replaced when
// another is read). cameraEye and viewerPoint are placed again every race frame; the
// menus after a race place their sounds at the last viewer point.
void ResetRaceState(int track) {
  lapsInRace = 4;
  playerPlace = 4;
  ResetRaceClock();
  ResetLapClock(track);
  cameraOrbitAngle = 0.0f;
  raceCues = RaceCues();
  ResetPlayerGuide();
}

void AdvanceCountdown(Hundredths step) {
  // the countdown runs on the race's own step, like the race it starts
  raceTimer += 0.01f * step;
  if (raceTimer > 6.0f) raceCountdown = false;
  if (raceTimer > 10.0f) raceTimer = 0.0f;
}
