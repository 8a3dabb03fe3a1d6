// The options screen's rows: resolution, colour depth, depth buffer, display,
// difficulty, sound and music. All but the first three act at once; colours and
// depth wait for the next start.
// The screen itself is drawn with the other menus (menu_screens.cpp).
#include "audio/audio.h"
#include "game/difficulty.h"
#include "game/game.h"
#include "game/saving.h"
#include "game/window.h"
#include "platform/platform.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

int optionsResolution = 1;
bool optionsAccepted = false;
int optionsRow = -1;

namespace {

// the levels while switched on (1..10); off shows and saves as 0
int soundLevelOn = kMaxVolumeLevel;
int musicLevelOn = kMaxVolumeLevel;

// the loudness a level gives: by its square, so that the low levels stay usable
float LevelGain(int level) {
  const float f = float(level) / float(kMaxVolumeLevel);
  return f * f;
}

void ApplyLevels() {
  SetSampleMasterGain(LevelGain(SoundLevel()));
  SetMusicMasterGain(LevelGain(MusicLevel()));
}

// A level row set to a level, 0 (off) to 10, and kept at once.
void SetSoundLevel(int next) {
  if (next == 0) {
    soundOn = false;
    samplesOn = false;
    StopRaceSounds();
  } else {
    soundOn = true;
    samplesOn = true;
    soundLevelOn = next;
  }
  SetPrefInt("sound.level", next);
  ApplyLevels();
}

void SetMusicLevel(int next) {
  if (next == 0) {
    musicOn = false;
    menuMusic.StopRewind();
  } else {
    if (!musicOn) {
      musicOn = true;
      menuMusic.Play();
      musicFade = -1.5f;  // silent for a while, then it fades in
    }
    musicLevelOn = next;
  }
  SetPrefInt("music.level", next);
  ApplyLevels();
}

// A click or Enter: one louder, and from 10 round to off.
int NextLevelRound(int level) { return (level + 1) % (kMaxVolumeLevel + 1); }

bool InRow(int y0, int y1) { return mouseX >= 241 && mouseX <= 559 && mouseY >= y0 && mouseY <= y1; }

void PlayHover() {
  if (soundOn) hoverSound.Play();
}

// "Desktop" is offered when the display's own size is not already one of the five.
bool DesktopIsNoneOfTheFive(int* width, int* height) {
  if (!PlatformDesktopSize(width, height)) return false;
  for (int i = 0; i < 5; ++i) {
    int w = 0, h = 0;
    ResolutionSize(i, &w, &h);
    if (w == *width && h == *height) return false;
  }
  return true;
}

// The next resolution after the shown one that the display offers, the desktop's
// own size after the five. Tries each once, so a display offering none leaves
// everything as it was.
void NextResolution() {
  int p = optionsResolution;
  for (int tries = 0; tries < 6; ++tries) {
    if (p > kDesktopResolution || p < 0) p = 0;
    int next = p == kDesktopResolution ? 0 : p + 1;
    int width = 0, height = 0;
    bool offered = next == kDesktopResolution
                       ? DesktopIsNoneOfTheFive(&width, &height)
                       : ResolutionSize(next, &width, &height) && IsDisplayModeAvailable(width, height);
    if (offered) {
      screenWidth = width;
      screenHeight = height;
      optionsResolution = next;
      return;
    }
    p += 1;
  }
}

bool RowAction(int row) {
  if (row == 0) {
    PlayHover();
    ResetMenuHover();
    NextResolution();
    return true;
  }
  if (row == 1) {
    PlayHover();
    ResetMenuHover();
    if (colorBits == 16)
      colorBits = 32;
    else if (colorBits == 32)
      colorBits = 16;
    return true;
  }
  if (row == 2) {
    PlayHover();
    ResetMenuHover();
    if (depthBits == 16)
      depthBits = 24;
    else if (depthBits == 24)
      depthBits = 16;
    return true;
  }
  if (row == 3) {
    // full screen or a window, at once (as Alt+Enter)
    PlayHover();
    ResetMenuHover();
    SetFullscreen(!fullscreen);
    return true;
  }
  if (row == 4) {
    PlayHover();
    ResetMenuHover();
    SetDifficulty((opponentDifficulty + 1) % kDifficultyCount);
    return true;
  }
  if (row == kSoundRow) {
    // no click sound: the change is heard in the rain
    ResetMenuHover();
    SetSoundLevel(NextLevelRound(SoundLevel()));
    return true;
  }
  if (row == kMusicRow) {
    ResetMenuHover();
    SetMusicLevel(NextLevelRound(MusicLevel()));
    return true;
  }
  return false;
}

}  // namespace

bool OptionsRowAction(int row) {
  bool acted = RowAction(row);
  // what the row changed is kept at once (the display switch saves itself)
  if (acted && row != 3 && row != 4) SettingsChanged();
  return acted;
}

bool OptionsRowStep(int row, int step) {
  if (row != kSoundRow && row != kMusicRow) return false;
  const int level = row == kSoundRow ? SoundLevel() : MusicLevel();
  int next = level + step;
  if (next < 0) next = 0;
  if (next > kMaxVolumeLevel) next = kMaxVolumeLevel;
  if (next != level) {
    if (row == kSoundRow)
      SetSoundLevel(next);
    else
      SetMusicLevel(next);
    SettingsChanged();
  }
  return true;
}

int SoundLevel() { return soundOn ? soundLevelOn : 0; }
int MusicLevel() { return musicOn ? musicLevelOn : 0; }

void ReadVolumePrefs() {
  // menu.inf's switch decides on or off; a level of 0 beside "on" is taken as full
  soundLevelOn = PrefInt("sound.level", kMaxVolumeLevel, 1, kMaxVolumeLevel);
  musicLevelOn = PrefInt("music.level", kMaxVolumeLevel, 1, kMaxVolumeLevel);
  ApplyLevels();
}

bool OptionsClick() {
  // each row's mouse band, from above its capitals to below its baseline (the
  // cursor counts from the top of the screen)
  for (int row = 0; row < kOptionsRows; ++row) {
    const int top = 600 - OptionsRowY(row) - 19;
    if (InRow(top, top + 28)) return OptionsRowAction(row);
  }
  return false;
}
