/*
 * Brings up the real audio, window and renderer for the screen tests, reads drawn frames back as
 * RGB bytes, and takes it all down again.
 */
#include "game_gl/frame_util.h"

#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "common/ppm.h"
#include "game/game.h"
#include "game/window.h"
#include "platform/platform.h"
#include "race/race.h"
#include "render/gl.h"
#include "render/render.h"
#include "saves/saves.h"

Frame ReadFrame() {
  Frame f;
  f.rgb.resize(800 * 600 * 3);
  // Call before the swap, after which the back buffer's contents are undefined.
  glReadBuffer(GL_BACK);
  // No padding between rows, as Frame::At counts on 2400 bytes a row.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
  return f;
}

void KeepFrame(const Frame& f, const char* name) {
  const char* folder = std::getenv("TH_FRONT_SHOTS");
  if (!folder) return;
  testcommon::WritePpm(std::string(folder) + "/" + name + ".ppm", f.rgb.data(), 800, 600);
}

bool StartGameWindow() {
  if (!OpenAudioDevice()) return false;
  LoadAllSamples();
  if (!PlatformInitVideo()) return false;
  if (PlatformCreateWindow("Thunderhaul", 800, 600, 32, 24, false) != WindowError::None) return false;
  resolutionIndex = 1;
  screenWidth = 800;
  screenHeight = 600;
  soundOn = musicOn = false;
  // Sets GL state, so the window and its context must exist by now.
  ResizeScene(800, 600);
  if (!StartRenderer()) return false;
  FinishLoadingPhase();
  return true;
}

void StopGameWindow() {
  UnloadTrack();
  messageBoxHook = nullptr;
  // Checked because a failed start may have left no context or window.
  if (PlatformHasContext()) PlatformReleaseContext();
  if (PlatformWindowExists()) PlatformDestroyWindow();
  ReleaseAllSamples();
  CloseAudioDevice();
}
