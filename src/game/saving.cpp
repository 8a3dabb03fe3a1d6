// When what the player sets is saved: the moment it changes, once a window size has
// stood still, and everything at shutdown.
#include "game/saving.h"

#include <cstdint>

#include "game/game.h"
#include "game/window.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "saves/prefs.h"
#include "saves/saves.h"

namespace {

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
  bool saved = WriteSettings(optionsAccepted);
  if (!optionsAccepted) resolutionIndex = runIndex;
  return saved;
}

}  // namespace

void KeepStoredResolution(int index) { storedResolution = index; }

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
