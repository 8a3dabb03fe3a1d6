// The options screen's rows: resolution, colour depth, depth buffer, sound and
// music. Sound and music act at once; the display settings wait for the next start.
// The screen itself is drawn with the other menus (menu_screens.cpp).
#include "app/app.h"
#include "audio/audio.h"
#include "game/game.h"

int optionsResolution = 1;
bool optionsAccepted = false;

namespace {

bool InRow(int y0, int y1) { return mouseX >= 241 && mouseX <= 559 && mouseY >= y0 && mouseY <= y1; }

void PlayHover() {
  if (soundOn) hoverSound.Play();
}

// The next resolution after the shown one that the display offers. Tries each of
// the five once, so a display offering none leaves everything as it was.
void NextResolution() {
  int p = optionsResolution;
  for (int tries = 0; tries < 5; ++tries) {
    if (p > 4 || p < 0) p = 0;
    int next = p == 4 ? 0 : p + 1;
    int width = 0, height = 0;
    ResolutionSize(next, &width, &height);
    if (IsDisplayModeAvailable(width, height)) {
      screenWidth = width;
      screenHeight = height;
      optionsResolution = next;
      return;
    }
    p += 1;
  }
}

}  // namespace

bool OptionsClick() {
  if (InRow(131, 159)) {
    PlayHover();
    ResetMenuHover();
    NextResolution();
    return true;
  }
  if (InRow(181, 209)) {
    PlayHover();
    ResetMenuHover();
    if (colorBits == 16) colorBits = 32;
    else if (colorBits == 32) colorBits = 16;
    return true;
  }
  if (InRow(231, 259)) {
    PlayHover();
    ResetMenuHover();
    if (depthBits == 16) depthBits = 24;
    else if (depthBits == 24) depthBits = 16;
    return true;
  }
  if (InRow(331, 359)) {
    // no click sound: the switch is heard in the rain stopping or starting
    ResetMenuHover();
    if (soundOn) {
      soundOn = false;
      StopRaceSounds();
    } else {
      soundOn = true;
    }
    return true;
  }
  if (InRow(381, 409)) {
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
