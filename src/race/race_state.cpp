// The race state of one race: laps, the countdown, the finish and the player's place.
#include "game/frame_clock.h"
#include "race/race.h"

int lapsInRace = 4;
bool raceCountdown = true;
bool raceFinished = false;
float raceTimer = 0.0f;
int playerPlace = 4;

void ResetRaceClock() {
  raceCountdown = true;
  raceFinished = false;
  raceTimer = 0.0f;
}

void ResetRaceState() {
  lapsInRace = 4;
  playerPlace = 4;
  ResetRaceClock();
}

void AdvanceCountdown() {
  // the countdown runs on the race's own capped step, like the race it starts
  raceTimer += 0.01f * RaceStep();
  if (raceTimer > 6.0f) raceCountdown = false;
  if (raceTimer > 10.0f) raceTimer = 0.0f;
}
