// Program entry: start-up, the message loop and shutdown, in their fixed orders.
#include "main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/audio.h"
#include "game/difficulty.h"
#include "game/game.h"
#include "game/input.h"
#include "game/saving.h"
#include "game/telemetry.h"
#include "game/window.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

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

// An inactive window draws nothing, so the loop sleeps until a message comes; the
// timeout keeps the idle iteration (swap, telemetry) going a few times a second.
constexpr int kInactiveWaitMilliseconds = 100;

}  // namespace

int ProgramMain() {
  // the display modes decide the default resolution
  if (!PlatformInitVideo() || !PlatformWindowsVisible()) {
    // nothing read or written yet: a game nobody can see must not run
    std::fprintf(stderr, "Thunderhaul: no window can be shown: no display (DISPLAY is unset or names no X server).\n");
    return 1;
  }
  // base/ beside the executable or where the game was installed; the saves there in
  // a build tree, in the player's home for an installed game
  if (!LocateGameFolders()) return 1;
  UseSaveFolder(saveFolder, dataFolder + "/base");
  if (SavesWithoutFolder())
    PlatformMessageBox("Save",
                       "No folder for the saves could be made ($XDG_DATA_HOME/thunderhaul or "
                       "~/.local/share/thunderhaul).\nThe settings and the career of this game will not be kept.",
                       MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
  // a second game on the same saves stops here, before any file is read or written
  if (!LockSaveFolder()) return 1;
  ReadSettings();
  samplesOn = soundOn;  // the samples follow the player's sound setting
  ReadPrefs();
  ghostShown = PrefBool("ghost", true);
  ReadDifficultyPref();
  ReadVolumePrefs();
  ReadKeyBindings();
  KeepStoredResolution(resolutionIndex);
  int windowWidth = 0, windowHeight = 0;
  ApplyDisplayPrefs(&windowWidth, &windowHeight);
  blurWidth = 256;
  blurHeight = 256;
  ReadCareer();

  if (!OpenAudioDevice()) {
    // the exit code stays that of a game without sound; the player learns why
    std::fprintf(stderr, "Thunderhaul: no sound device could be opened; the game needs a sound output to start.\n");
    PlatformMessageBox("Sound",
                       "No sound device could be opened.\nThunderhaul needs a sound output to start.\nCheck "
                       "that the sound card or headset is connected\nand that the sound system is running.",
                       MessageBoxButtons::Ok, MessageBoxIcon::Stop);
    return -1;  // nothing saved: nothing has changed
  }
  LoadAllSamples();
  menuMusic.Open("./base/music/menu.maf", true, true);
  UseInverseDistanceModel();

  if (!CreateGameWindow("Thunderhaul", windowWidth, windowHeight, colorBits, fullscreen, depthBits)) {
    // the window says why in its own message box; a failed start is not a success
    return 1;
  }
  windowActive = true;
  SaveSettingsOnChange(true);
  // a display that goes away takes no message box, but what the player set is kept
  PlatformOnDisplayLost(SaveEverything);

  int exitCode = 0;
  bool done = false;
  while (!done) {
    WindowMessage message;
    bool got = windowActive ? PlatformPeekMessage(&message) : PlatformWaitMessage(&message, kInactiveWaitMilliseconds);
    if (got) {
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
    SavePendingPrefs();
    WriteTelemetry();
  }
  SaveSettingsOnChange(false);

  ReleaseAllSamples();
  menuMusic.Release();
  CloseAudioDevice();
  SaveEverything();
  DestroyGameWindow();
  PlatformOpenUrl(StatisticsAddress());
  return exitCode;
}

#ifndef TH_PROGRAM_ONLY
#ifndef TH_VERSION
#define TH_VERSION "0"
#endif

// The game has no other command line: anything but these two is refused.
int main(int argc, char** argv) {
  const char* usage = "usage: thunderhaul [--version | --help]\n";
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("thunderhaul %s\n", TH_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s", usage);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "%s", usage);
    return 2;
  }
  return ProgramMain();
}
#endif  // TH_PROGRAM_ONLY
