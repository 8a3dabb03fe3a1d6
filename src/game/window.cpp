// The game window and its OpenGL context, display modes and the scene projection.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/saving.h"
#include "game/window.h"
#include "platform/platform.h"
#include "render/drawing_area.h"
#include "render/render.h"
#include "render/ui.h"
#include "saves/prefs.h"
#include "saves/saves.h"
#include "sim/sim.h"

bool fullscreen = true;
bool desktopResolution = false;

namespace {

// what a start falls back to when the stored colour and depth cannot be had
constexpr int kDefaultColorBits = 32;
constexpr int kDefaultDepthBits = 24;

void ErrorBox(const char* text) {
  PlatformMessageBox("ERROR", text, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
}

void ShutdownErrorBox(const char* text) {
  PlatformMessageBox("SHUTDOWN ERROR", text, MessageBoxButtons::Ok, MessageBoxIcon::Information);
}

// Full screen at screenWidth x screenHeight, or where the display cannot switch to
// that, at the display's own size (the "Desktop" entry) for this run; the stored
// resolution stays as it is. False when neither could be set.
bool EnterFullscreen(int bits) {
  if (PlatformSetFullscreenMode(screenWidth, screenHeight, bits)) return true;
  int width = 0, height = 0;
  if (!PlatformDesktopSize(&width, &height) || (width == screenWidth && height == screenHeight)) return false;
  if (!PlatformSetFullscreenMode(width, height, bits)) return false;
  screenWidth = width;
  screenHeight = height;
  // the options show what the run draws at: one of the five, or "Desktop"
  desktopResolution = true;
  for (int i = 0; i < 5; ++i) {
    int w = 0, h = 0;
    ResolutionSize(i, &w, &h);
    if (w == width && h == height) {
      resolutionIndex = i;
      desktopResolution = false;
    }
  }
  return true;
}

}  // namespace

bool CreateGameWindow(const char* title, int width, int height, int colorBitsArg, bool fullscreenFlag,
                      int depthBitsArg) {
  fullscreen = fullscreenFlag;
  if (!PlatformInitVideo()) {
    ErrorBox("Failed To Register The Window Class.");
    return false;
  }
  WindowError error = PlatformCreateWindow(title, width, height, colorBitsArg, depthBitsArg, false);
  if (error != WindowError::None && (colorBitsArg != kDefaultColorBits || depthBitsArg != kDefaultDepthBits)) {
    // settings this display cannot give must not keep the game from starting: once
    // more with the defaults, silently; the stored settings stay as they are
    PlatformReleaseContext();
    PlatformDestroyWindow();
    colorBitsArg = kDefaultColorBits;
    depthBitsArg = kDefaultDepthBits;
    error = PlatformCreateWindow(title, width, height, colorBitsArg, depthBitsArg, false);
  }
  if (error == WindowError::Window) {
    DestroyGameWindow();
    ErrorBox("Window Creation Error.");
    return false;
  }
  if (error == WindowError::PixelFormat) {
    DestroyGameWindow();
    ErrorBox("Can't Find A Suitable PixelFormat.");
    return false;
  }
  if (error == WindowError::Context) {
    DestroyGameWindow();
    ErrorBox("Can't Create A GL Rendering Context.");
    return false;
  }
  if (error == WindowError::Activate) {
    DestroyGameWindow();
    ErrorBox("Can't Activate The GL Rendering Context.");
    return false;
  }
  if (!fullscreen) PlatformMakeWindowed(width, height);
  if (fullscreen) {
    screenWidth = width;
    screenHeight = height;
    if (EnterFullscreen(colorBitsArg)) {
      width = screenWidth;
      height = screenHeight;
      PlatformShowCursor(false);
    } else {
      MessageBoxAnswer answer = PlatformMessageBox(
          "Display", "The Requested Display Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
          MessageBoxButtons::YesNo, MessageBoxIcon::Exclamation);
      if (answer != MessageBoxAnswer::Yes) {
        PlatformMessageBox("ERROR", "Program Will Now Close.", MessageBoxButtons::Ok, MessageBoxIcon::Stop);
        fullscreen = false;
        DestroyGameWindow();
        return false;
      }
      // windowed at the top-left corner with the requested client size
      fullscreen = false;
      PlatformRestoreDesktopMode();
      PlatformPlaceWindow(0, 0, width, height);
      PlatformShowCursor(true);
    }
  }
  PlatformShowWindow();
  PlatformDisableScreenSaver();
  SetDrawingArea(width, height);
  ResizeScene(width, height);
  if (!StartRenderer()) {
    DestroyGameWindow();
    ErrorBox("Initialization Failed.");
    return false;
  }
  return true;
}

void DestroyGameWindow() {
  if (fullscreen) {
    PlatformRestoreDesktopMode();
    PlatformShowCursor(true);
  }
  if (PlatformHasContext()) {
    if (!PlatformReleaseContext()) ShutdownErrorBox("Release Of DC And RC Failed.");
  }
  if (PlatformWindowExists()) {
    if (!PlatformDestroyWindow()) ShutdownErrorBox("Could Not Release hWnd.");
  }
}

int FittingResolutionIndex(int index, int displayWidth, int displayHeight) {
  int width = 0, height = 0;
  if (!ResolutionSize(index, &width, &height)) return index;
  // the five grow in both directions: the first smaller one that fits is the largest
  for (int i = index; i > 0; --i) {
    ResolutionSize(i, &width, &height);
    if (width <= displayWidth && height <= displayHeight) return i;
  }
  return 0;
}

void FitResolutionToDisplay() {
  int displayWidth = 0, displayHeight = 0;
  if (!PlatformDesktopSize(&displayWidth, &displayHeight)) return;
  resolutionIndex = FittingResolutionIndex(resolutionIndex, displayWidth, displayHeight);
  ResolutionSize(resolutionIndex, &screenWidth, &screenHeight);
}

void ResizeScene(int width, int height) {
  // the race view widens with the truck's speed
  double fov = gameState != kRaceState ? 35.0 : 65.0 + 0.5 * double(cameraFovSpeed);
  SetViewProjection(width, height, fov);
}

void ResizeToSettings() {
  int width, height;
  DrawingAreaSize(&width, &height);
  ResizeScene(width, height);
}

void SetFullscreen(bool on) {
  if (on == fullscreen || !PlatformWindowExists()) return;
  if (on) {
    if (!EnterFullscreen(colorBits)) {
      PlatformRestoreDesktopMode();  // refused: the window stays as it was
      return;
    }
    fullscreen = true;
    PlatformPlaceWindow(0, 0, screenWidth, screenHeight);
    PlatformShowCursor(false);
  } else {
    fullscreen = false;
    int width = PrefInt("window.width", screenWidth, 160, 16384);
    int height = PrefInt("window.height", screenHeight, 120, 16384);
    PlatformMakeWindowed(width, height);
    PlatformShowCursor(true);
  }
  SetPrefText("display", fullscreen ? "fullscreen" : "window");
  PrefsChanged();
}

void RememberWindowSize(int width, int height) {
  if (fullscreen || width <= 0 || height <= 0) return;
  if (PrefInt("window.width", 0, 0, 16384) == width && PrefInt("window.height", 0, 0, 16384) == height) return;
  SetPrefInt("window.width", width);
  SetPrefInt("window.height", height);
  WindowSizeChanged();
}

void ApplyDisplayPrefs(int* width, int* height) {
  int desktopWidth = 0, desktopHeight = 0;
  bool desktopKnown = PlatformDesktopSize(&desktopWidth, &desktopHeight);
  desktopResolution = desktopKnown && PrefText("resolution", "") == "desktop";
  if (desktopResolution) {
    screenWidth = desktopWidth;
    screenHeight = desktopHeight;
  } else {
    FitResolutionToDisplay();
  }
  fullscreen = PrefText("display", "fullscreen") != "window";
  *width = screenWidth;
  *height = screenHeight;
  if (!fullscreen) {
    *width = PrefInt("window.width", screenWidth, 160, 16384);
    *height = PrefInt("window.height", screenHeight, 120, 16384);
    // a window never opens larger than the desktop
    if (desktopKnown) {
      *width = std::min(*width, desktopWidth);
      *height = std::min(*height, desktopHeight);
    }
  }
}

void StoreDisplayPrefs() {
  if (!optionsAccepted) return;  // like the resolution in menu.inf
  if (optionsResolution == kDesktopResolution)
    SetPrefText("resolution", "desktop");
  else
    RemovePref("resolution");
}
