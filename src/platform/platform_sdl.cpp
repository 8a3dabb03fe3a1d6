// The window layer on SDL2. This file and platform_x11.cpp are the only ones of the
// game that include SDL.
#include <SDL2/SDL.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/platform.h"

MessageBoxHook messageBoxHook = nullptr;

bool ServerWindowSize(SDL_Window* window, int* width, int* height);  // platform_x11.cpp
void WatchDisplayConnection(void (*lost)());                         // platform_x11.cpp

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool videoStarted = false;
std::deque<WindowMessage> pending;      // messages synthesised by the layer itself
volatile std::sig_atomic_t hangUp = 0;  // a signal to end arrived, not yet handed out as a close
void (*displayLostHook)() = nullptr;
bool displayGone = false;

// SDL turns SIGTERM and SIGINT into a close request, which saves and ends the game;
// a closed terminal or session (SIGHUP) and the other signals whose default is to
// end the process must not lose the career either.
extern "C" void OnHangUp(int) { hangUp = 1; }
// Caught rather than ignored, so that the programs the game starts (the browser)
// get the usual SIGPIPE; a write of ours to a closed peer fails with EPIPE.
extern "C" void OnBrokenPipe(int) {}

void Catch(int signal, void (*handler)(int), bool keepIgnored) {
  struct sigaction now = {};
  if (sigaction(signal, nullptr, &now) != 0) return;
  if (keepIgnored && now.sa_handler == SIG_IGN) return;  // started with nohup: it stays ignored
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;  // a save under way when it comes is not cut short
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void EndOnHangUp() {
  for (int signal : {SIGHUP, SIGUSR1, SIGUSR2, SIGALRM}) Catch(signal, OnHangUp, true);
  Catch(SIGPIPE, OnBrokenPipe, false);
}

// Called by the X layer once the display's connection is gone; never returns.
void DisplayLost() {
  static bool once = false;
  if (once) _exit(1);  // the last words themselves reached the display
  once = true;
  displayGone = true;
  std::fprintf(stderr, "Thunderhaul: the connection to the display was lost; saving and ending.\n");
  if (displayLostHook) displayLostHook();
  std::exit(1);
}

// SDL keycodes to the virtual-key codes of the game's key table.
int VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return 0x25;
    case SDLK_UP:
      return 0x26;
    case SDLK_RIGHT:
      return 0x27;
    case SDLK_DOWN:
      return 0x28;
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_SPACE:
      return 0x20;
    case SDLK_RETURN:
      return 0x0D;
    case SDLK_BACKSPACE:
      return 0x08;
    case SDLK_TAB:
      return 0x09;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
      return 0x12;
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z) return 0x41 + int(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return 0x30 + int(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + int(key - SDLK_F1);
  return 0;
}

}  // namespace

MessageBoxAnswer PlatformMessageBox(const std::string& caption, const std::string& text, MessageBoxButtons buttons,
                                    MessageBoxIcon icon) {
  if (messageBoxHook) return messageBoxHook(caption, text, buttons, icon);
  if (displayGone) {
    // no display to show it on: the words still reach the player's terminal or log
    std::fprintf(stderr, "Thunderhaul: %s: %s\n", caption.c_str(), text.c_str());
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (icon == MessageBoxIcon::Exclamation || icon == MessageBoxIcon::Warning) flags = SDL_MESSAGEBOX_WARNING;
  if (icon == MessageBoxIcon::Stop) flags = SDL_MESSAGEBOX_ERROR;
  SDL_MessageBoxButtonData okButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
  SDL_MessageBoxButtonData yesNoButtons[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"},
                                             {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"}};
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = nullptr;  // shown without an owner window
  data.title = caption.c_str();
  data.message = text.c_str();
  if (buttons == MessageBoxButtons::YesNo) {
    data.numbuttons = 2;
    data.buttons = yesNoButtons;
  } else {
    data.numbuttons = 1;
    data.buttons = okButtons;
  }
  int id = 0;
  const int shown = SDL_ShowMessageBox(&data, &id);
  // the box took the focus from the game: once answered, the game is in front again
  if (window) {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
  }
  if (shown != 0) {
    // no way to ask: a question counts as refused, a notice as read
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
  }
  if (buttons == MessageBoxButtons::YesNo) return id == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
  return MessageBoxAnswer::Ok;
}

bool PlatformInitVideo() {
  if (videoStarted) return true;
  // a full-screen game that loses the focus (to a box of its own or of another
  // program) leaves full screen as a window and comes back when focused; never
  // minimised, where nothing would bring it back
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return false;
  videoStarted = true;
  EndOnHangUp();
  WatchDisplayConnection(DisplayLost);
  PlatformInitPads();  // a game without pads plays on with the keys
  return true;
}

void PlatformOnDisplayLost(void (*hook)()) { displayLostHook = hook; }

bool PlatformInitPads() {
  return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

bool PlatformWindowsVisible() {
  if (!videoStarted) return false;
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return true;
  // without a display SDL does not fail: it falls back to drivers that draw into
  // memory, and the game would run unseen for ever
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  static const char* const unseen[] = {"offscreen", "dummy", "evdev"};
  for (const char* name : unseen)
    if (SDL_strcasecmp(driver, name) == 0) return false;
  return true;
}

bool PlatformDesktopSize(int* width, int* height) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

void PlatformQuitVideo() {
  if (!videoStarted) return;
  SDL_Quit();
  videoStarted = false;
}

WindowError PlatformCreateWindow(const char* title, int width, int height, int colorBits, int depthBits,
                                 bool fullscreen) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  int channel = colorBits >= 24 ? 8 : 5;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colorBits >= 24 ? 8 : 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  window = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (!window) {
    // SDL picks the pixel format while it creates the window; tell that failure apart
    const char* why = SDL_GetError();
    if (why && (SDL_strstr(why, "visual") || SDL_strstr(why, "pixel format") || SDL_strstr(why, "FBConfig")))
      return WindowError::PixelFormat;
    return WindowError::Window;
  }
  context = SDL_GL_CreateContext(window);
  if (!context) return WindowError::Context;
  if (SDL_GL_MakeCurrent(window, context) != 0) return WindowError::Activate;
  return WindowError::None;
}

bool PlatformWindowExists() { return window != nullptr; }
bool PlatformHasContext() { return context != nullptr; }

bool PlatformReleaseContext() {
  if (!context) return true;
  bool ok = SDL_GL_MakeCurrent(window, nullptr) == 0;
  SDL_GL_DeleteContext(context);
  context = nullptr;
  return ok;
}

bool PlatformDestroyWindow() {
  if (!window) return true;
  SDL_DestroyWindow(window);
  window = nullptr;
  return true;
}

void PlatformShowWindow() {
  if (!window) return;
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

bool PlatformSetFullscreenMode(int width, int height, int bits) {
  if (!window) return false;
  SDL_DisplayMode want{};
  want.w = width;
  want.h = height;
  want.format = bits >= 24 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
  SDL_DisplayMode closest{};
  if (!SDL_GetClosestDisplayMode(0, &want, &closest)) return false;
  if (SDL_SetWindowDisplayMode(window, &closest) != 0) return false;
  if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) return false;
  // a request that ends in another size counts as refused
  SDL_DisplayMode now{};
  if (SDL_GetWindowDisplayMode(window, &now) != 0) return false;
  return now.w == width && now.h == height;
}

void PlatformRestoreDesktopMode() {
  if (window) SDL_SetWindowFullscreen(window, 0);
}

void PlatformPlaceWindow(int x, int y, int width, int height) {
  if (!window) return;
  SDL_SetWindowPosition(window, x, y);
  SDL_SetWindowSize(window, width, height);
  SDL_ShowWindow(window);
}

void PlatformMakeWindowed(int width, int height) {
  if (!window) return;
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowResizable(window, SDL_TRUE);
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window);
}

int PlatformDisplayModeCount() {
  int n = SDL_GetNumDisplayModes(0);
  return n < 0 ? 0 : n;
}

bool PlatformGetDisplayMode(int index, int* width, int* height) {
  SDL_DisplayMode mode{};
  if (SDL_GetDisplayMode(0, index, &mode) != 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

void PlatformSwapBuffers() {
  if (window) SDL_GL_SwapWindow(window);
}

void PlatformSetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void* PlatformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void PlatformShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void PlatformGetCursorPos(int* x, int* y) {
  // the window's own mouse state: the global state is stale under synthetic input
  SDL_GetMouseState(x, y);
}

void PlatformDisableScreenSaver() { SDL_DisableScreenSaver(); }

void PlatformPostQuitMessage(int code) {
  WindowMessage m;
  m.type = MessageType::Quit;
  m.quitCode = code;
  pending.push_back(m);
}

namespace {

// A message the layer itself has to hand out first: a hang-up, then the posted ones.
bool TakeOwnMessage(WindowMessage* out) {
  if (hangUp) {
    hangUp = 0;
    *out = WindowMessage{};
    out->type = MessageType::Close;
    return true;
  }
  if (pending.empty()) return false;
  *out = pending.front();
  pending.pop_front();
  return true;
}

int PadAxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return kPadLeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return kPadLeftY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return kPadLeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return kPadRightTrigger;
    default:
      return -1;
  }
}

int PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return kPadA;
    case SDL_CONTROLLER_BUTTON_B:
      return kPadB;
    case SDL_CONTROLLER_BUTTON_X:
      return kPadX;
    case SDL_CONTROLLER_BUTTON_Y:
      return kPadY;
    case SDL_CONTROLLER_BUTTON_START:
      return kPadStart;
    case SDL_CONTROLLER_BUTTON_BACK:
      return kPadBack;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kPadDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kPadDpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kPadDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kPadDpadDown;
    default:
      return -1;
  }
}

WindowMessage Translate(const SDL_Event& e) {
  WindowMessage m;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // plugged in now or at the start: opened, and its events come from here on
      SDL_GameControllerOpen(e.cdevice.which);
      m.type = MessageType::Other;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(pad);
      // a pad pulled out lets go of everything it held
      m.type = MessageType::PadAxis;
      m.key = -1;
      break;
    case SDL_CONTROLLERAXISMOTION: {
      int axis = PadAxisOf(e.caxis.axis);
      m.type = axis < 0 ? MessageType::Other : MessageType::PadAxis;
      m.key = axis;
      m.value = e.caxis.value < 0 ? float(e.caxis.value) / 32768.0f : float(e.caxis.value) / 32767.0f;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int button = PadButtonOf(e.cbutton.button);
      m.type = button < 0                           ? MessageType::Other
               : e.type == SDL_CONTROLLERBUTTONDOWN ? MessageType::PadButtonDown
                                                    : MessageType::PadButtonUp;
      m.key = button;
      break;
    }
    case SDL_QUIT:
      m.type = MessageType::Close;
      break;
    case SDL_KEYDOWN:
      m.type = MessageType::KeyDown;
      m.key = VirtualKey(e.key.keysym.sym);
      m.repeat = e.key.repeat != 0;
      break;
    case SDL_KEYUP:
      m.type = MessageType::KeyUp;
      m.key = VirtualKey(e.key.keysym.sym);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT)
        m.type = down ? MessageType::LButtonDown : MessageType::LButtonUp;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        m.type = down ? MessageType::RButtonDown : MessageType::RButtonUp;
      else
        m.type = MessageType::Other;
      m.x = e.button.x;
      m.y = e.button.y;
      break;
    }
    case SDL_MOUSEMOTION:
      m.type = MessageType::MouseMove;
      m.x = e.motion.x;
      m.y = e.motion.y;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          m.type = MessageType::Activate;
          m.active = true;
          m.minimized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          m.type = MessageType::Activate;
          m.active = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          m.type = MessageType::Activate;
          m.active = true;
          m.minimized = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          m.type = MessageType::Size;
          m.width = e.window.data1;
          m.height = e.window.data2;
          int width = 0, height = 0;
          bool windowed = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
          if (windowed && ServerWindowSize(window, &width, &height) && width > 0 && height > 0 &&
              (width != m.width || height != m.height)) {
            SDL_SetWindowSize(window, width, height);  // SDL's own idea of the size mended too
            m.width = width;
            m.height = height;
          }
          break;
        }
        // a close request also arrives as SDL_QUIT; one is enough
        default:
          m.type = MessageType::Other;
          break;
      }
      break;
    default:
      m.type = MessageType::Other;
      break;
  }
  return m;
}

}  // namespace

bool PlatformPeekMessage(WindowMessage* out) {
  if (TakeOwnMessage(out)) return true;
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return false;
  *out = Translate(e);
  return true;
}

bool PlatformWaitMessage(WindowMessage* out, int timeoutMilliseconds) {
  if (TakeOwnMessage(out)) return true;
  SDL_Event e;
  // a signal cuts the wait short or lands within the timeout; either way it is seen
  if (!SDL_WaitEventTimeout(&e, timeoutMilliseconds)) return TakeOwnMessage(out);
  *out = Translate(e);
  return true;
}

uint64_t PlatformCounterFrequency() { return SDL_GetPerformanceFrequency(); }
uint64_t PlatformCounter() { return SDL_GetPerformanceCounter(); }
uint32_t PlatformTicks() { return SDL_GetTicks(); }

void PlatformOpenUrl(const std::string& address) {
  if (address.empty()) return;
  SDL_OpenURL(address.c_str());
}
