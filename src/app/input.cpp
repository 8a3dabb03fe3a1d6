// The window procedure: keys, activation, resizes, close requests and menu mouse input.
#include "app/app.h"
#include "app/platform.h"
#include "audio/audio.h"
#include "game/game.h"

bool windowActive = false;
bool quitRequested = false;
bool keys[256];
bool keyLatch = false;
bool showFps = false;

namespace {

void Activate() {
  windowActive = true;
  if (musicOn && !startupPhase) {
    if (gameState != 0) {
      menuMusicPending = true;
      menuMusic.Play();
    } else {
      raceMusic.Play();
    }
    musicFade = -1.5f;  // silent for a while, then the music rises again
  }
  // a windowed game (the player declined full screen) keeps the desktop mode
  if (fullscreen) {
    PlatformSetFullscreenMode(screenWidth, screenHeight, colorBits);
    PlatformPlaceWindow(0, 0, screenWidth, screenHeight);
  }
}

void Deactivate() {
  windowActive = false;
  if (musicOn) {
    if (gameState == 0) {
      raceMusic.SetGain(0.0f);
      raceMusic.StopRewind();
    } else {
      menuMusicPending = true;
      menuMusic.SetGain(0.0f);
      menuMusic.StopRewind();
    }
    musicFade = -1.5f;
  }
  if (fullscreen) PlatformRestoreDesktopMode();
}

bool DefaultPath() {
  if (gameState != 0) MenuHoverUpdate();
  return true;
}

}  // namespace

bool WindowProc(const WindowMessage& message) {
  switch (message.type) {
    case MessageType::Activate:
      // minimising counts as deactivation even though it arrives as an activation
      if (message.active && !message.minimized) Activate();
      else Deactivate();
      return false;
    case MessageType::Close:
      PlatformPostQuitMessage(0);
      return false;
    case MessageType::KeyDown:
      if (message.key > 0 && message.key < 256) keys[message.key] = true;
      return false;
    case MessageType::KeyUp:
      if (message.key > 0 && message.key < 256) keys[message.key] = false;
      return false;
    case MessageType::Size:
      ResizeScene(message.width, message.height);
      return false;
    case MessageType::LButtonDown:
      if (gameState != 0) {
        UpdateMenuMouse(message.x, message.y);
        if (MenuClick()) return DefaultPath();
      }
      return false;
    case MessageType::LButtonUp:
    case MessageType::RButtonDown:
    case MessageType::RButtonUp:
      return false;
    case MessageType::MouseMove:
      if (gameState != 0) UpdateMenuMouse(message.x, message.y);
      return DefaultPath();
    default:
      return DefaultPath();
  }
}
