// The game window and its OpenGL context, display modes and the scene projection.
#include <GL/gl.h>
#include <GL/glu.h>

#include "app/app.h"
#include "app/platform.h"
#include "game/game.h"
#include "render/render.h"
#include "sim/sim.h"

// Opens and closes the one game window with its GL context, chooses the display mode and sets the
// projection. CreateGameWindow runs in a fixed order: video, window and context, fullscreen mode,
// projection, renderer. A failure after the video step goes through DestroyGameWindow, which asks
// the platform what exists and so copes with a half-finished start. The two share `fullscreen`,
// which tells the teardown whether to restore the desktop mode and cursor.
bool fullscreen = true;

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

}  // namespace

bool CreateGameWindow(const char* title, int width, int height, int colorBitsArg, bool fullscreenFlag,
                      int depthBitsArg) {
  fullscreen = fullscreenFlag;
  // Nothing exists yet at this point, so this failure returns without DestroyGameWindow.
  if (!PlatformInitVideo()) {
    ErrorBox("Failed To Register The Window Class.");
    return false;
  }
  WindowError error = PlatformCreateWindow(title, width, height, colorBitsArg, depthBitsArg, false);
  // A request that was already 32 and 24 bits is not repeated, since it would only ask for the
  // same thing again.
  if (error != WindowError::None && (colorBitsArg != kDefaultColorBits || depthBitsArg != kDefaultDepthBits)) {
    // settings this display cannot give must not keep the game from starting: once
    // more with the defaults, silently; the stored settings stay as they are
    PlatformReleaseContext();
    PlatformDestroyWindow();
    // Overwriting the arguments also makes the fullscreen switch below ask for the fallback colour
    // depth.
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
  if (fullscreen) {
    if (PlatformSetFullscreenMode(width, height, colorBitsArg)) {
      PlatformShowCursor(false);
    } else {
      MessageBoxAnswer answer = PlatformMessageBox(
          "Display",
          "The Requested Display Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
          MessageBoxButtons::YesNo, MessageBoxIcon::Exclamation);
      if (answer != MessageBoxAnswer::Yes) {
        PlatformMessageBox("ERROR", "Program Will Now Close.", MessageBoxButtons::Ok, MessageBoxIcon::Stop);
        // No mode was switched, so clearing the flag keeps DestroyGameWindow from restoring one.
        fullscreen = false;
        DestroyGameWindow();
        return false;
      }
      // windowed at the top-left corner with the requested client size
      fullscreen = false;
      // With the flag now false, DestroyGameWindow will skip the desktop mode and cursor, so both
      // are put right here.
      PlatformRestoreDesktopMode();
      PlatformPlaceWindow(0, 0, width, height);
      PlatformShowCursor(true);
    }
  }
  PlatformShowWindow();
  PlatformDisableScreenSaver();
  ResizeScene(width, height);
  if (!InitRenderer()) {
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
  // The context goes before the window it draws into.
  if (PlatformHasContext()) {
    if (!PlatformReleaseContext()) ShutdownErrorBox("Release Of DC And RC Failed.");
  }
  if (PlatformWindowExists()) {
    if (!PlatformDestroyWindow()) ShutdownErrorBox("Could Not Release hWnd.");
  }
  DestroyFonts();
}

bool IsDisplayModeAvailable(int width, int height) {
  int count = PlatformDisplayModeCount();
  for (int i = 0; i < count; ++i) {
    int w = 0, h = 0;
    // An unreadable entry ends the search, and the mode counts as unavailable.
    if (!PlatformGetDisplayMode(i, &w, &h)) break;
    if (w == width && h == height) return true;
  }
  return false;
}

// Walks down from the wanted index: if 3 is too tall and 2 fits, the result is 2. Index 0 is
// returned untested when nothing larger fits, and an unknown index comes back unchanged.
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
  // Without a desktop size the stored resolution stays untouched.
  if (!PlatformDesktopSize(&displayWidth, &displayHeight)) return;
  resolutionIndex = FittingResolutionIndex(resolutionIndex, displayWidth, displayHeight);
  ResolutionSize(resolutionIndex, &screenWidth, &screenHeight);
}

void ResizeScene(int width, int height) {
  // The aspect ratio below divides by the height.
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // the race view widens with the truck's speed
  double fov = gameState != 0 ? 35.0 : 65.0 + 0.5 * double(cameraFovSpeed);
  // In state 0 a cameraFovSpeed of 20 gives 65 + 10 = 75 degrees vertically; other states use 35.
  gluPerspective(fov, double(width) / double(height), 0.1, 15000.0);
  // Leaves the modelview matrix current, so later transforms do not land in the projection.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
