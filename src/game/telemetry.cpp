// Telemetry for the end-to-end tests: with THUNDERHAUL_TELEMETRY set to a file name,
// the game writes one line of its state after every frame. It only reports; the
// tests still drive the game through the X server like a player. Two clocks let the
// tests wait in the game's own time, which a slow machine runs slower than the wall
// clock: clock, the race's seconds since the start, and time, the frames' seconds
// (frameStep summed) since the game began.
// With THUNDERHAUL_FULL_PICTURE set as well to the name of a file, the renderer's
// safety net stays at the full picture while that file exists, whatever the frames
// take: the benchmark measures what the full picture costs in the same race.
#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_gaps.h"
#include "game/telemetry.h"
#include "game/window.h"
#include "physics/kit.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {
const char* TelemetryPath() {
  static const char* path = std::getenv("THUNDERHAUL_TELEMETRY");
  return path && *path ? path : nullptr;
}
long telemetryFrame = 0;
double telemetrySeconds = 0;  // the game's clock: frameStep summed over the frames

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
  telemetrySeconds += 0.01 * double(frameStep);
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
  // one name=value field after another; a field added later goes at the end
  char line[1024];
  int length = 0;
  auto field = [&](const char* format, auto value) {
    if (length < 0 || length >= int(sizeof line)) return;
    int n = std::snprintf(line + length, sizeof line - size_t(length), format, value);
    length = n < 0 ? -1 : length + n;
  };
  field("frame=%ld", telemetryFrame);
  field(" state=%d", gameState);
  field(" startup=%d", startupPhase ? 1 : 0);
  field(" track=%d", currentTrack);
  field(" x=%.3f", p.x);
  field(" y=%.3f", p.y);
  field(" z=%.3f", p.z);
  field(" vx=%.3f", v.x);
  field(" vy=%.3f", v.y);
  field(" vz=%.3f", v.z);
  field(" fx=%.4f", x.x);
  field(" fz=%.4f", x.z);
  field(" steer=%.4f", t.steer);
  field(" laps=%d", t.laps);
  field(" next=%d", t.nextCheckpoint);
  field(" passed=%d", t.checkpointsPassed);
  field(" countdown=%d", raceCountdown ? 1 : 0);
  field(" finished=%d", raceFinished ? 1 : 0);
  field(" place=%d", playerPlace);
  field(" open=%d", tracksOpen);
  field(" points=%d", careerPoints);
  field(" frameStep=%.3f", frameStep);
  field(" musicFade=%.3f", musicFade);
  field(" level=%d", renderCostLevel);
  field(" settled=%d", shownMenu == gameState && menuFade >= 1.0f ? 1 : 0);
  field(" fullscreen=%d", fullscreen ? 1 : 0);
  field(" areaWidth=%d", areaWidth);
  field(" areaHeight=%d", areaHeight);
  field(" mouseX=%d", mouseX);
  field(" mouseY=%d", mouseY);
  field(" active=%d", windowActive ? 1 : 0);
  field(" camera=%d", cameraMode);
  field(" ghost=%d", ghostShown ? 1 : 0);
  field(" clock=%.3f", raceClock);
  field(" time=%.3f", telemetrySeconds);
  // the carousel's glide and the sounds that play, for the fault run: it clicks only
  // on a carousel at rest, and tells a sound played silent from one played
  field(" menuItem=%d", menuItem);
  field(" carousel=%.2f", carouselOffset);
  field(" silentSamples=%d", SilentSamples());
  field(" menuMusic=%d", menuMusic.IsOpen() ? 1 : 0);
  field(" raceMusic=%d", raceMusic.IsOpen() ? 1 : 0);
  field(" racePiece=%d", raceMusicIndex + 1);
  field(" scale=%d", RenderScalePercent());  // the 3D scene's share of the window's size
  field(" menuClock=%.3f", menuClock);       // the menus' own clock, which pulses their notes
  field(" accepted=%d", optionsAccepted ? 1 : 0);
  // the player's guide: what the HUD tells (a checkpoint missed and which one, the
  // wrong way) and the recovery's fade
  static const char* const guideNames[] = {"none", "missed", "wrong"};
  field(" guide=%s", guideNames[int(playerGuide.state)]);
  field(" missed=%d", playerGuide.state == GuideState::kMissed ? playerGuide.checkpoint : -1);
  field(" bearing=%.3f", playerGuide.checkpointBearing);
  field(" fade=%.2f", playerGuide.fade);
  field(" recoveries=%d", playerGuide.recoveries);
  // the HUD's gear (-1 reverse, 0 neutral) and its gaps in seconds, -1 where none shows
  RaceGaps gaps;
  const bool gapsShown = gameState == kRaceState && CurrentRaceGaps(&gaps);
  field(" gear=%d", t.wantedGear);
  field(" gapAhead=%.2f", gapsShown && gaps.ahead >= 0 ? gaps.toAhead : -1.0f);
  field(" gapBehind=%.2f", gapsShown && gaps.behind >= 0 ? gaps.toBehind : -1.0f);
  field("%s", "\n");
  if (length <= 0 || length >= int(sizeof line)) return;
  WriteTelemetryLine(path, line, (unsigned long)length);
}
