// The frame driver: the loading phase, the race frame and the menu frame, each in
// its fixed order of passes, then the weather sounds, the FPS figure and the
// menu-music restart. Owns the game-state globals.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "game/scene_frame.h"
#include "game/window.h"
#include "math/random.h"
#include "race/race.h"
#include "render/frame_passes.h"
#include "render/race_overlay.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

int gameState = kMainMenuState;
int shownMenu = kMainMenuState;
float menuFade = 0.0f;
int menuItem = 0;
int menuItemCount = 0;
bool startupPhase = true;
float startupTime = 0.0f;
float musicFade = -1.5f;
bool menuMusicPending = false;
float thunderTimer = 4.5f;
float menuClock = 40.0f;
bool careerRace = false;
bool careerAwardPending = false;
int practiceTrack = 1;
int selectedCar = 0;
int selectedTrack = 1;

namespace {

float MusicGain() { return std::clamp(musicFade, 0.0f, 1.0f); }

// THUNDERHAUL_FRAME_DELAY=MS makes every frame that much longer: a slow machine's
// frames, for the tests of what a player there sees.
int FrameDelayMilliseconds() {
  static const int delay = [] {
    const char* value = std::getenv("THUNDERHAUL_FRAME_DELAY");
    int ms = value ? std::atoi(value) : 0;
    return std::clamp(ms, 0, 2000);
  }();
  return delay;
}

// The race's picture, pass by pass, up to the HUD; each FramePassEnd charges the
// benchmarks' timer. A frozen race moves nothing and plays nothing: the picture
// under the pause menu.
void DrawRaceView(bool frozen) {
  ResizeToSettings();
  // game: the frame's 3D scene from the race as it stands; render: the reflection
  // image the trucks' paint mirrors
  FillRaceScene(sceneFrame);
  DrawRaceReflection(sceneFrame);
  FramePassEnd(kPassReflection);
  BeginRaceScene();

  // audio: the race music fades in
  if (!frozen) {
    raceMusic.Update();
    musicFade += 0.004f * frameStep;
    raceMusic.SetGain(MusicGain());
    pointSound.SetGain(MusicGain());
  }

  // race: the chase camera; render: its look-at, the trucks and their wheels; game:
  // the listener with it
  Vec3 viewEye, viewCentre;
  ChaseCameraView(0, RaceStep(), &viewEye, &viewCentre);
  LookFromTo(viewEye, viewCentre);
  FillRaceCamera(sceneFrame);
  if (!frozen) PlaceRaceListener(0);
  DrawTrucksPass(sceneFrame);
  FramePassEnd(kPassTrucks);

  // render: the track
  DrawTrackPass(sceneFrame);
  FramePassEnd(kPassTrack);

  // render: the trees, then the sky dome behind them (what they hide of it is never
  // shaded)
  DrawTrees(sceneFrame.trees, 0.45f, TreesAmbientLevel());
  FramePassEnd(kPassTrees);
  DrawSkyPass(sceneFrame.step);
  FramePassEnd(kPassSky);

  // render: the ghost of the best lap and the wheel dust
  DrawGhost(sceneFrame.ghost);
  UpdateWheelDust(sceneFrame);
  FramePassEnd(kPassDust);

  // render: the rain about the player's truck; race: the route markers over it
  DrawRain(sceneFrame.rainCentre, sceneFrame.camera.viewer, sceneFrame.step);
  BeginUnlitOverlay();
  if (!raceCountdown && !raceFinished) DrawRouteMarkers();
  EndUnlitOverlay();
  FramePassEnd(kPassRain);

  // render: the glow
  RunGlowChain();
  FramePassEnd(kPassGlow);

  // game: the composite and the HUD
  DrawHud();
  DrawPlayerGuide(frozen);
}

void RaceFrame() {
  FramePassStart();
  DrawRaceView(false);
  FramePassEnd(kPassHud);

  // sim: the race moves on, by no more than the capped step however long the frame
  StepRaceWorld(RaceStep());
  // the countdown and the results over the race as they stand, then their steps
  const bool countdownShown = (raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished;
  if (countdownShown) DrawCountdown();
  if (raceFinished) DrawRaceResults();
  if (countdownShown) AdvanceCountdown(RaceStep());
  if (raceFinished) AdvanceRaceResults();
}

// The menus' audio: their sounds (and the weather's) at the viewer, the menu music's
// fade (the pause menu has the same, over the race).
void MenuAudio() {
  float x = viewerPoint.x, y = viewerPoint.y + 2.0f, z = viewerPoint.z;
  clickSound.SetPositionVelocity(x, y, z, 0, 0, 0);
  hoverSound.SetPositionVelocity(x, y, z, 0, 0, 0);
  thunderSound.SetPositionVelocity(x, y, z, 0, 0, 0);
  rainSound.SetPositionVelocity(x, y, z, 0, 0, 0);
  menuMusic.Update();
  musicFade += 0.004f * frameStep;
  menuMusic.SetGain(MusicGain());
}

// The pause menu over the race as it stood: the race drawn at a step of nothing
// (the camera, dust, rain, markers and clouds stand still), then the menu's layer.
void PausedRaceFrame() {
  FramePassStart();
  lightningPhase = 0.0f;  // a still picture takes no flash, which would stay lit
  const float step = frameStep;
  frameStep = 0.0f;
  DrawRaceView(true);
  frameStep = step;
  MenuAudio();
  DrawPauseOverRace();
  FramePassEnd(kPassHud);
}

// The menu frame: the garage scene behind the menus, then the menus.
void MenuFrame() {
  ClearFrame();
  ResizeToSettings();
  PlaceMenuLight();

  MenuAudio();

  // game: the menus, with render's garage scene behind them (it marks its own
  // passes); what follows them is the menus' layer
  FramePassStart();
  DrawMenus();
  FramePassEnd(kPassHud);
}

void CommonTail() {
  if (!rainSound.IsPlaying() && soundOn) rainSound.Play();
  if (rainSound.IsPlaying() && soundOn) rainSound.SetGain(1.0f);

  UpdateThunder(GameRandom() % 5);

  if (showFps) {
    PrintText(670, 500, 1, "FPS:%2i", int(fps));
    // the renderer's safety net: the 3D scene's share of the window
    PrintText(670, 485, 1, "Scale:%3i%%", RenderScalePercent());
  }

  if (musicOn && menuMusicPending && fps > 15.0f) {
    menuMusicPending = false;
    menuMusic.Play();
    musicFade = -1.5f;
  }
}

}  // namespace

void UpdateThunder(int randomValue) {
  thunderTimer += float(randomValue) * 0.002f * frameStep;
  if (thunderTimer > 5.0f) {
    if (soundOn) thunderSound.Play();
    thunderTimer = 0.0f;
    lightningPhase = 6.28f;  // the flash comes with the thunder, sound or not
  }
}

void FinishLoadingPhase() {
  startupPhase = false;
  LoadBmpTextureTable();
  LoadVehicleModels();
  FillVehicleTable();
  LoadGarageModels();
  if (musicOn) menuMusic.Play();
  musicFade = -1.5f;
  menuMusicPending = true;
  SeedGameRandomFromClock();
}

bool RenderFrame() {
  if (FrameDelayMilliseconds() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(FrameDelayMilliseconds()));
  UpdateFrameClock();
  // the countdown's frames count too: the race starts at a level its frames can carry
  if (!startupPhase) UpdateRenderCostLevel(LastFrameMilliseconds(), gameState == kRaceState);
  return DrawFrame();
}

bool DrawFrame() {
  // the race and the menu frames clear what they draw on themselves
  if (startupPhase) {
    ClearFrame();
    startupTime += frameStep * 0.01f;
    DrawLoadingScreen(startupTime < 7.0f ? 0 : 1);
    if (startupTime > 8.0f) FinishLoadingPhase();
    return true;
  }

  const bool pausedRace = gameState == kPauseState && shownMenu == kPauseState && TrackLoaded();
  if (gameState == kRaceState) RaceFrame();
  if (pausedRace)
    PausedRaceFrame();
  else if (gameState != kRaceState)  // after the race: results that end it are followed by a menu frame
    MenuFrame();
  CommonTail();
  return true;
}
