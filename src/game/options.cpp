// The options screen's rows: resolution, colour depth, depth buffer, sound and
// music. Sound and music act at once; the display settings wait for the next start.
// The screen itself is drawn with the other menus (menu_screens.cpp).
#include "audio/audio.h"
#include "game/game.h"
#include "game/saving.h"
#include "game/window.h"
#include "platform/platform.h"
#include "saves/saves.h"

int optionsResolution = 1;
bool optionsAccepted = false;
int optionsRow = -1;

namespace {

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
    // no click sound: the switch is heard in the rain stopping or starting
    ResetMenuHover();
    if (soundOn) {
      soundOn = false;
      samplesOn = false;
      StopRaceSounds();
    } else {
      soundOn = true;
      samplesOn = true;
    }
    return true;
  }
  if (row == 5) {
    ResetMenuHover();
    if (musicOn) {
      musicOn = false;
      menuMusic.StopRewind();
    } else {
      musicOn = true;
      menuMusic.Play();
      musicFade = -1.5f;  // silent for a while, then it fades in
    }
    return true;
  }
  return false;
}

}  // namespace

bool OptionsRowAction(int row) {
  bool acted = RowAction(row);
  // what the row changed is kept at once (the display switch saves itself)
  if (acted && row != 3) SettingsChanged();
  return acted;
}

bool OptionsClick() {
  // the mouse bands of the rows, top to bottom
  static const int bands[kOptionsRows][2] = {{131, 159}, {181, 209}, {231, 259}, {281, 309}, {331, 359}, {381, 409}};
  for (int row = 0; row < kOptionsRows; ++row)
    if (InRow(bands[row][0], bands[row][1])) return OptionsRowAction(row);
  return false;
}
