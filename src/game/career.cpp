// Career progression: the results' step (the award of a finished career race and the
// return to the menus), and a new career. The results panel is drawn in results.cpp.
#include <algorithm>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "race/race.h"
#include "saves/saves.h"

bool newCarWon = false;

namespace {

bool resultsClosed = false;  // the player has closed the results of this finish

}  // namespace

void GiveCareerAward() {
  int t = selectedTrack;
  // points only for the first podium on a track (a fourth place is no podium)
  if (t >= 1 && t <= 24) {
    TrackRecord& record = trackRecords[t - 1];
    if ((record.bestPlace == 0 || record.bestPlace == 4) && playerPlace >= 1 && playerPlace <= 3) {
      careerPoints += PodiumPoints(playerPlace);
      record.bestPlace = playerPlace;
      if (tracksOpen < 15) tracksOpen += 1;
    }
  }
  for (const VehicleUnlock& unlock : kVehicleUnlocks) {
    if (careerPoints >= unlock.points && !carUnlocked[unlock.vehicle]) {
      carUnlocked[unlock.vehicle] = true;
      newCarWon = true;
    }
  }
  if (playerPlace >= 1 && playerPlace <= 4)
    careerMoney = std::min(careerMoney + RaceMoney(playerPlace), kCareerMoneyLimit);
  careerAwardPending = false;
  // saved at once: a crash or a killed game keeps what the race earned
  WriteCareer();
}

void AdvanceRaceResults() {
  raceTimer += frameStep * 0.01f;
  // the award comes with the panel, a second after the finish, whether or not a
  // frame shows it; a frame long enough to end the results still gives it
  if (careerAwardPending && raceTimer > 1.0f) GiveCareerAward();
  // a close left from an earlier finish is no answer to this one
  if (raceTimer <= 1.0f) resultsClosed = false;
  // the results stay until the player closes them; an idle player is taken back
  if (!resultsClosed && raceTimer <= kResultsIdleSeconds) return;
  resultsClosed = false;
  if (careerRace) {
    gameState = kCompetitionState;
    selectedTrack = tracksOpen;  // the track list starts on the newest track
  } else {
    gameState = kMainMenuState;
    // a practice race drove a truck of its own: the player's choice comes back
    selectedCar = RememberedVehicle();
    selectedTrack = 1;
  }
  careerAwardPending = false;
  careerRace = false;
  UnloadTrack();
  if (soundOn) clickSound.Play();
  ResetMenuHover();
}

bool CloseRaceResults() {
  // the panel shows from the first second on; a press before it went to the race
  if (gameState != kRaceState || !raceFinished || raceTimer <= 1.0f) return false;
  resultsClosed = true;
  return true;
}

void StartNewCareer() {
  selectedCar = 0;
  RememberVehicle(0);
  SetNewCareerValues();
  selectedTrack = 1;
  // written at once, so even a game that never exits normally keeps the new career
  WriteCareer();
}
