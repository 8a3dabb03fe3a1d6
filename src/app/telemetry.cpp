// Telemetry for the end-to-end tests: with THUNDERHAUL_TELEMETRY set to a file name,
// the game writes one line of its state after every frame. It only reports; the
// tests still drive the game through the X server like a player.
#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "game/game.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/render.h"
#include "sim/kit.h"
#include "sim/sim.h"

namespace {
const char* TelemetryPath() {
  static const char* path = std::getenv("THUNDERHAUL_TELEMETRY");
  return path && *path ? path : nullptr;
}
long telemetryFrame = 0;
}  // namespace

void WriteTelemetry() {
  const char* path = TelemetryPath();
  if (!path) return;
  ++telemetryFrame;
  Vec3 p, v, x;
  Truck& t = trucks[0];
  if (gameState == kRaceState && TrackLoaded() && t.body) {
    p = GetBodyPosition(t.body);
    v = GetBodyVelocity(t.body);
    x = GetBodyRotation(t.body)[0];
  }
  int areaWidth = 0, areaHeight = 0;
  DrawingAreaSize(&areaWidth, &areaHeight);
  char line[1024];
  int length =
      std::snprintf(line, sizeof line,
                    "frame=%ld state=%d startup=%d track=%d x=%.3f y=%.3f z=%.3f vx=%.3f vy=%.3f vz=%.3f "
                    "fx=%.4f fz=%.4f steer=%.4f laps=%d next=%d passed=%d countdown=%d finished=%d "
                    "place=%d open=%d points=%d frameStep=%.3f musicFade=%.3f level=%d settled=%d "
                    "fullscreen=%d areaWidth=%d areaHeight=%d mouseX=%d mouseY=%d raceClock=%.3f menuClock=%.3f "
                    "accepted=%d\n",
                    telemetryFrame, gameState, startupPhase ? 1 : 0, selectedTrack, p.x, p.y, p.z, v.x, v.y, v.z, x.x,
                    x.z, t.steer, t.laps, t.nextCheckpoint, t.checkpointsPassed, raceCountdown ? 1 : 0,
                    raceFinished ? 1 : 0, playerPlace, tracksOpen, careerPoints, frameStep, musicFade, renderCostLevel,
                    shownMenu == gameState && menuFade >= 1.0f ? 1 : 0, fullscreen ? 1 : 0, areaWidth, areaHeight,
                    mouseX, mouseY, raceClock, menuClock, optionsAccepted ? 1 : 0);
  if (length <= 0 || length >= int(sizeof line)) return;
  // a reader never sees half a line; written every frame, so not synced to disk
  SaveFileAtomically(path, line, (unsigned long)length, false);
}
