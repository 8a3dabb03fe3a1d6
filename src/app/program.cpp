// Program entry: start-up, the message loop and shutdown, in their fixed orders.
#include <AL/al.h>

#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/platform.h"
#include "audio/audio.h"
#include "game/game.h"
#include "race/race.h"

#ifndef TH_STATS_ADDRESS
#define TH_STATS_ADDRESS ""
#endif

namespace {

// The statistics page: the build setting gives the site, an environment variable
// may replace it (tests); only the path is fixed. No site, no page.
std::string StatisticsAddress() {
  const char* site = std::getenv("THUNDERHAUL_STATS_ADDRESS");
  std::string address = site ? site : TH_STATS_ADDRESS;
  if (address.empty()) return address;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address + "/stats/thunderhaul.html";
}

bool AnyLatchKeyHeld() {
  static const int latchKeys[] = {0x20, 'Y', 'R', 'F', 'L', 'K', 'C', 'X', 'Z', 'O', 'P', 'I', 'U'};
  for (int key : latchKeys)
    if (keys[key]) return true;
  return false;
}

}  // namespace

void HandleLoopKeys() {
  if (keys[kKeyEscape] && gameState == 0 && !raceCountdown && !raceFinished) {
    raceMusic.Stop();
    gameState = 4;
    shownMenu = 4;  // the pause menu shows at once, without a fade-out
    menuFade = 0.0f;
    menuItem = 0;
  }
  if (keys['C'] && !keyLatch && gameState == 0) {
    keyLatch = true;
    cameraMode += 1;
    if (cameraMode > 1) cameraMode = 0;
  }
  if (keys['F'] && !keyLatch) {
    showFps = !showFps;
    keyLatch = true;
  }
  // one latch for every single-press key: while any is held, 'C' and 'F' wait
  if (!AnyLatchKeyHeld()) keyLatch = false;
}

int ProgramMain() {
  PlatformInitVideo();  // the display modes decide the default resolution
  ReadSettings();
  blurWidth = 256;
  blurHeight = 256;
  ReadCareer();

  if (!OpenAudioDevice()) return -1;  // silently, nothing saved
  LoadAllSamples();
  menuMusic.Open("./base/music/menu.maf", true, true);
  alDistanceModel(AL_INVERSE_DISTANCE);

  if (!CreateGameWindow("Thunderhaul", screenWidth, screenHeight, colorBits, true, depthBits)) {
    // the window says why in its own message box; a failed start is not a success
    return 1;
  }
  windowActive = true;

  int exitCode = 0;
  bool done = false;
  while (!done) {
    WindowMessage message;
    if (PlatformPeekMessage(&message)) {
      if (message.type == MessageType::Quit) {
        done = true;
        exitCode = message.quitCode;
      } else {
        WindowProc(message);
      }
      continue;
    }
    if (windowActive) {
      if (!RenderFrame()) done = true;
    }
    if (quitRequested) done = true;
    if (!done) PlatformSwapBuffers();
    HandleLoopKeys();
    WriteTelemetry();
  }

  ReleaseAllSamples();
  menuMusic.Release();
  CloseAudioDevice();
  WriteSettings();
  WriteCareer();
  DestroyGameWindow();
  PlatformOpenUrl(StatisticsAddress());
  return exitCode;
}
