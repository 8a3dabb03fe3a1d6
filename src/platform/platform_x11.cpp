// The window layer's one question to the X server itself, apart from platform_sdl.cpp:
// Xlib's macros (None, Status, Window) would clash with the layer's own names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

// The window's size as the X server has it. A window manager that restores a window
// from the task bar in full screen can report, on leaving full screen, the size the
// window had there after the smaller one it was given: SDL then keeps the stale size
// while the window is the smaller one. False where the video driver is not X11.
bool ServerWindowSize(SDL_Window* window, int* width, int* height) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

namespace {
void (*displayLost)() = nullptr;

// Xlib ends the process when the connection breaks; the game first keeps what the
// player set. Never returns.
int OnConnectionLost(Display*) {
  if (displayLost) displayLost();
  return 0;
}
}  // namespace

// Hands a broken connection to the display to lost instead of Xlib's own exit; a
// no-op where the video driver is not X11.
void WatchDisplayConnection(void (*lost)()) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcasecmp(driver, "x11") != 0) return;
  displayLost = lost;
  XSetIOErrorHandler(OnConnectionLost);
}
