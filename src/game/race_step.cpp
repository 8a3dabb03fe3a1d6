// The race's simulation step as the game runs it: the controls mapped to the player's
// inputs, the race's rules and opponents handed to the step, and what it produced
// passed on to the renderer.
#include "game/race_step.h"

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_gaps.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"

namespace {

class GameRaceDrivers : public RaceDrivers {
 public:
  void PlayerDriven(Truck& player) override { PassCheckpoints(player, GetBodyPosition(player.body)); }
  void DriveOpponent(Truck& opponent, Hundredths step) override { UpdateOpponent(opponent, step, carRating[0]); }
};

GameRaceDrivers raceDrivers;

}  // namespace

PlayerInputs PlayerControls() {
  PlayerInputs in;
  in.accelerate = ActionHeld(kActAccelerate);
  in.brake = ActionHeld(kActBrake);
  in.left = ActionHeld(kActLeft);
  in.right = ActionHeld(kActRight);
  in.padSteer = padSteer;
  in.rating = carRating[0];
  return in;
}

RaceStage CurrentRaceStage() {
  RaceStage stage;
  stage.countdown = raceCountdown;
  stage.finished = raceFinished;
  return stage;
}

void StepRaceWorld(Hundredths step) {
  if (!physicsWorld) return;
  StepSimulation(step, PlayerControls(), CurrentRaceStage(), raceDrivers);
  StepPlayerGuide(trucks[0], step);
  AdvanceLapClock(step);
  UpdateRaceGaps();
  PlaySimCues(TakeSimEvents());
  PlayRaceCues();
  HandSimToRenderer();
}

void HandSimToRenderer() {
  for (int i = 0; i < 4; ++i) {
    const Truck& t = trucks[i];
    if (!t.body) continue;
    headlightPos[i] = t.headlightPos;
    headlightDir[i] = t.headlightDir;
    dustEffects[i].spawnAlpha = t.dustLevel;
    dustEffects[i].respawn = t.dustLevel > 0.001f;
  }
}
