// Telemetry for the end-to-end tests: with THUNDERHAUL_TELEMETRY set to a file name,
// the game writes one line of its state after every frame. It only reports; the
// tests still drive the game through the X server like a player.
// With THUNDERHAUL_FULL_PICTURE set as well to the name of a file, the renderer's
// safety net stays at the full picture while that file exists, whatever the frames
// take: the benchmark measures what the full picture costs in the same race.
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

const char* FullPicturePath() {
  static const char* path = std::getenv("THUNDERHAUL_FULL_PICTURE");
  return path && *path ? path : nullptr;
}

void HoldFullPictureWhileAsked() {
  const char* path = FullPicturePath();
  if (!path) return;
  FILE* file = std::fopen(path, "rb");
  renderCostLevelHeld = file != nullptr;
  if (!file) return;
  std::fclose(file);
  renderCostLevel = 0;
}
}  // namespace

void WriteTelemetry() {
  const char* path = TelemetryPath();
  if (!path) return;
  ++telemetryFrame;
  HoldFullPictureWhileAsked();
  Vec3 p, v, x;
  Truck& t = trucks[0];
  if (gameState == kRaceState && TrackLoaded() && t.body) {
    p = GetBodyPosition(t.body);
    v = GetBodyVelocity(t.body);
    x = GetBodyRotation(t.body)[0];
  }
  // a practice race runs on a track of its own, not the one the career has selected
  int currentTrack = TrackLoaded() && !careerRace ? practiceTrack : selectedTrack;
  int areaWidth = 0, areaHeight = 0;
  DrawingAreaSize(&areaWidth, &areaHeight);
  char line[1024];
  int length = std::snprintf(line, sizeof line,
                             "frame=%ld state=%d startup=%d track=%d x=%.3f y=%.3f z=%.3f vx=%.3f vy=%.3f vz=%.3f "
                             "fx=%.4f fz=%.4f steer=%.4f laps=%d next=%d passed=%d countdown=%d finished=%d "
                             "place=%d open=%d points=%d frameStep=%.3f musicFade=%.3f level=%d settled=%d "
                             "fullscreen=%d areaWidth=%d areaHeight=%d mouseX=%d mouseY=%d clock=%.3f\n",
                             telemetryFrame, gameState, startupPhase ? 1 : 0, currentTrack, p.x, p.y, p.z, v.x, v.y,
                             v.z, x.x, x.z, t.steer, t.laps, t.nextCheckpoint, t.checkpointsPassed,
                             raceCountdown ? 1 : 0, raceFinished ? 1 : 0, playerPlace, tracksOpen, careerPoints,
                             frameStep, musicFade, renderCostLevel, shownMenu == gameState && menuFade >= 1.0f ? 1 : 0,
                             fullscreen ? 1 : 0, areaWidth, areaHeight, mouseX, mouseY, raceClock);
  if (length <= 0 || length >= int(sizeof line)) return;
  // a reader never sees half a line; written every frame, so not synced to disk
  SaveFileAtomically(path, line, (unsigned long)length, false);
}
