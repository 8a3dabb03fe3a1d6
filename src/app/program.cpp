// Program entry: start-up, the message loop and shutdown, in their fixed orders.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"
#include "app/prefs.h"
#include "audio/audio.h"
#include "game/game.h"
#include "race/laps.h"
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

// An inactive window draws nothing, so the loop sleeps until a message comes; the
// timeout keeps the idle iteration (swap, telemetry) going a few times a second.
constexpr int kInactiveWaitMilliseconds = 100;

// The resolution read at start: this run may draw at another (one that fits the
// display), but the file keeps the player's until "    Accept".
int storedResolution = -1;
bool saveOnChange = false;
bool windowSizePending = false;
uint32_t windowSizeSince = 0;
constexpr uint32_t kWindowSizeStillMilliseconds = 500;

bool SaveMenuFile() {
  const int runIndex = resolutionIndex;
  if (!optionsAccepted && storedResolution >= 0) resolutionIndex = storedResolution;
  bool saved = WriteSettings();
  if (!optionsAccepted) resolutionIndex = runIndex;
  return saved;
}

}  // namespace

void SaveSettingsOnChange(bool on) { saveOnChange = on; }

void SettingsChanged() {
  if (!saveOnChange) return;
  SaveMenuFile();
  StoreDisplayPrefs();
  WritePrefs();
}

void PrefsChanged() {
  if (!saveOnChange) return;
  windowSizePending = false;  // goes along
  WritePrefs();
}

void WindowSizeChanged() {
  if (!saveOnChange) return;
  // a drag at the window's edge brings a size every frame: saved when it stops
  windowSizePending = true;
  windowSizeSince = PlatformTicks();
}

void SavePendingPrefs() {
  if (windowSizePending && PlatformTicks() - windowSizeSince >= kWindowSizeStillMilliseconds) PrefsChanged();
}

void SaveEverything() {
  SaveMenuFile();
  StoreDisplayPrefs();
  WritePrefs();
  WriteCareer();
  SaveRaceMemory();  // the records and ghost of a race the game was closed in
}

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
  ReadPrefs();
  ghostShown = PrefBool("ghost", true);
  ReadKeyBindings();
  storedResolution = resolutionIndex;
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
