/*
 * Brings the game up for a benchmark in a fixed order: environment variables, working directory,
 * sound, video, window, scene size, renderer. The directory is derived from the executable's own
 * path, so the relative base/ path resolves wherever the benchmark was started. A failed
 * directory, video or window step returns at once and undoes nothing.
 */
#include "bench_setup.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "game/game.h"
#include "game/window.h"
#include "platform/platform.h"
#include "render/render.h"
#include "saves/saves.h"

namespace {

MessageBoxAnswer QuietBox(const std::string&, const std::string&, MessageBoxButtons, MessageBoxIcon) {
  return MessageBoxAnswer::Ok;
}

bool ChangeToBuildDir() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  // readlink writes no terminator; the byte held back from its size leaves room for this one.
  exe[n] = 0;
  std::string dir(exe);
  dir = dir.substr(0, dir.rfind('/'));  // .../bench
  dir = dir.substr(0, dir.rfind('/'));  // the build directory
  return chdir(dir.c_str()) == 0 && access("base/textures", F_OK) == 0;
}

}  // namespace

bool StartBenchRenderer(int windowWidth, int windowHeight, bool alwaysOffscreen) {
  // under an X server (Xvfb) a real window, unless asked otherwise
  if (alwaysOffscreen || !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The 0 keeps a driver the caller has already set.
  setenv("ALSOFT_DRIVERS", "null", 0);
  if (!ChangeToBuildDir()) return false;
  messageBoxHook = QuietBox;
  OpenAudioDevice();
  LoadAllSamples();
  soundOn = musicOn = false;
  if (!PlatformInitVideo()) return false;
  if (PlatformCreateWindow("Thunderhaul", windowWidth, windowHeight, 32, 24, false) != WindowError::None) return false;
  blurWidth = blurHeight = 256;
  resolutionIndex = 1;
  ResolutionSize(resolutionIndex, &screenWidth, &screenHeight);
  ResizeScene(screenWidth, screenHeight);
  return StartRenderer();
}
