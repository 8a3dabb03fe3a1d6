// The frame driver: the loading phase, the race frame and the menu frame, each in
// its fixed order of passes, then the weather sounds, the FPS figure and the
// menu-music restart. Owns the game-state globals.
#include <algorithm>

#include "app/app.h"
#include "audio/audio.h"
#include "game/game.h"
#include "math/random.h"
#include "race/race.h"
#include "render/ghost_draw.h"
#include "render/render_local.h"
#include "sim/sim.h"

int gameState = 1;
int shownMenu = 1;
float menuFade = 0.0f;
int menuItem = 0;
int menuItemCount = 0;
bool startupPhase = true;
float startupTime = 0.0f;
float musicFade = -1.5f;
bool menuMusicPending = false;
float thunderTimer = 4.5f;
float lightningPhase = 0.0f;
float menuClock = 40.0f;
bool careerRace = false;
bool careerAwardPending = false;
int practiceTrack = 1;
int selectedCar = 0;
int selectedTrack = 1;

namespace {

float MusicGain() { return std::clamp(musicFade, 0.0f, 1.0f); }

void ResizeToSettings() {
  int width, height;
  DrawingAreaSize(&width, &height);
  ResizeScene(width, height);
}

// The headlights in the track's own space, which is world space.
void ComputeWorldSpaceLights() {
  glPushMatrix();
  glLoadIdentity();
  ReadModelViewIntoLightSpace();
  ComputeModelSpaceLights();
  glPopMatrix();
}

void SetHeadlightColours(float level) {
  for (int i = 0; i < 4; ++i) SetUniform4f(Uniform(kLightColor + i), level, level, level, 1);
}

// Sends what is drawn so far to the renderer. A software renderer then shades it on
// its other threads while this one sends the next pass, instead of waiting for the
// frame copy to start; the picture is the same.
void HandOver() { glFlush(); }

void RaceFrame() {
  FramePassStart();
  ResizeToSettings();
  if (ReflectionDue()) DrawReflectionPass(true);
  FramePassEnd(kPassReflection);
  SetSceneViewport();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  raceMusic.Update();
  musicFade += 0.004f * frameStep;
  raceMusic.SetGain(MusicGain());
  pointSound.SetGain(MusicGain());

  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glColor4f(1, 1, 1, 1);

  UseProgram(kLightSlot);
  UpdateChaseCamera(0);
  const GLfloat sunPosition[4] = {200, 600, 0, 1};
  glLightfv(GL_LIGHT1, GL_POSITION, sunPosition);
  SetVehicleLights();

  SetUniform4f(kAmbientColor, 0.05f, 0.05f, 0.05f, 1);
  SetUniform4f(kMatAmbient, 0.5f, 0.5f, 0.5f, 1);
  SetUniform4f(kMatDiffuse, 1, 1, 1, 1);
  SetUniform4f(kMatSpecular, 0, 0, 0, 1);
  SetUniform4f(kEmissive, 0, 0, 0, 1);
  SetUniform1f(kShininess, 0);
  SetHeadlightColours(0.2f);

  DrawVehicles();
  HandOver();
  FramePassEnd(kPassTrucks);

  ComputeWorldSpaceLights();
  SetHeadlightColours(1.0f);
  UploadModelSpaceLights();
  if (trackVisualModel) DrawModel(*trackVisualModel);
  HandOver();
  FramePassEnd(kPassTrack);
  UnbindProgram();

  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  DrawSkyDome();
  HandOver();
  FramePassEnd(kPassSky);

  glDisable(GL_CULL_FACE);
  UseProgram(kTreesSlot);
  ComputeWorldSpaceLights();
  SetTreesUniforms(0.45f, TreesAmbientLevel());
  if (trackTreeModel) DrawModel(*trackTreeModel);
  HandOver();
  FramePassEnd(kPassTrees);
  UnbindProgram();
  glEnable(GL_CULL_FACE);
  DrawGhost();

  UpdateWheelDust();
  HandOver();
  FramePassEnd(kPassDust);

  Vec3 centre;
  if (trucks[0].body) centre = GetBodyPosition(trucks[0].body);
  DrawRain(centre);

  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  if (!raceCountdown && !raceFinished) DrawRouteMarkers();
  glEnable(GL_FOG);
  glDisable(GL_LIGHTING);
  FramePassEnd(kPassRain);

  glEnable(GL_TEXTURE_2D);
  CopyFrameToScreenTexture();
  PostProcessStep(3, 0);
  PostProcessStep(3, 1);
  PostProcessStep(2, 1);
  PostProcessStep(2, 2);
  FramePassEnd(kPassGlow);

  DrawHud();
  FramePassEnd(kPassHud);

  // a frame slower than 65 ms leaves the race where it stands
  if (frameStep < 6.5f) StepSimulation();
  if ((raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) StartCountdown();
  if (raceFinished) DrawRaceResults();
}

void MenuFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  ResizeToSettings();
  const GLfloat lightPosition[4] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);

  float x = viewerPoint.x, y = viewerPoint.y + 2.0f, z = viewerPoint.z;
  clickSound.SetPositionVelocity(x, y, z, 0, 0, 0);
  hoverSound.SetPositionVelocity(x, y, z, 0, 0, 0);
  thunderSound.SetPositionVelocity(x, y, z, 0, 0, 0);
  rainSound.SetPositionVelocity(x, y, z, 0, 0, 0);

  menuMusic.Update();
  musicFade += 0.004f * frameStep;
  menuMusic.SetGain(MusicGain());

  // the garage scene inside the menus marks its own passes; what follows them is
  // the menus' layer
  FramePassStart();
  DrawMenus();
  FramePassEnd(kPassHud);
}

void CommonTail() {
  if (!rainSound.IsPlaying() && soundOn) rainSound.Play();
  if (rainSound.IsPlaying() && soundOn) rainSound.SetGain(1.0f);

  UpdateThunder(GameRandom() % 5);

  if (showFps) {
    glEnable(GL_BLEND);
    PrintText(670, 500, 1, "FPS:%2i", int(fps));
    // the renderer's safety net: 0 is the full picture
    PrintText(670, 485, 1, "Level:%1i", renderCostLevel);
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
  UpdateFrameClock();
  // the countdown's frames count too: on a slow machine the countdown itself waits
  // for frames fast enough to run the race
  if (!startupPhase) UpdateRenderCostLevel(LastFrameMilliseconds());
  return DrawFrame();
}

bool DrawFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  if (startupPhase) {
    startupTime += frameStep * 0.01f;
    DrawLoadingScreen(startupTime < 7.0f ? 0 : 1);
    if (startupTime > 8.0f) FinishLoadingPhase();
    return true;
  }

  if (gameState == 0) RaceFrame();
  // tested after the race: results that end the race are followed by a menu frame
  if (gameState != 0) MenuFrame();
  CommonTail();
  return true;
}
