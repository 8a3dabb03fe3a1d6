// The window procedure: keys, activation, resizes, close requests and menu mouse
// input; the single-press keys of the message loop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "audio/audio.h"
#include "game/game.h"
#include "game/input.h"
#include "game/saving.h"
#include "game/window.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

bool windowActive = false;
bool quitRequested = false;
bool keys[256];
bool keyLatch = false;
bool showFps = false;
float padSteer = 0.0f;
int keyBinding[kActionCount] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyEscape, 'C', 'F', 'G', 'R'};
const char* const kActionNames[kActionCount] = {"accelerate", "brake", "left",  "right",  "pause",
                                                "camera",     "fps",   "ghost", "recover"};

namespace {
const int kDefaultKeys[kActionCount] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyEscape, 'C', 'F', 'G', 'R'};
}  // namespace

bool ActionHeld(int action) {
  int key = action >= 0 && action < kActionCount ? keyBinding[action] : 0;
  return key > 0 && key < 256 && keys[key];
}

void BindKey(int action, int key) {
  if (action < 0 || action >= kActionCount || key <= 0 || key >= 256) return;
  for (int a = 0; a < kActionCount; ++a)
    if (a != action && keyBinding[a] == key) {
      keyBinding[a] = 0;  // taken over: unbound until the player sets it
      SetPrefInt((std::string("key.") + kActionNames[a]).c_str(), 0);
    }
  keyBinding[action] = key;
  SetPrefInt((std::string("key.") + kActionNames[action]).c_str(), key);
}

void RestoreDefaultKeys() {
  for (int a = 0; a < kActionCount; ++a) {
    keyBinding[a] = kDefaultKeys[a];
    RemovePref((std::string("key.") + kActionNames[a]).c_str());
  }
}

void ReadKeyBindings() {
  for (int a = 0; a < kActionCount; ++a)
    keyBinding[a] = PrefInt((std::string("key.") + kActionNames[a]).c_str(), kDefaultKeys[a], 0, 255);
  // a hand-edited file may put two actions on one key: the first keeps it
  for (int a = 0; a < kActionCount; ++a)
    for (int b = 0; b < a; ++b)
      if (keyBinding[a] != 0 && keyBinding[a] == keyBinding[b]) keyBinding[a] = 0;
}

const char* KeyName(int key) {
  static char one[2];
  switch (key) {
    case 0:
      return "-";
    case kKeyUp:
      return "Up";
    case kKeyDown:
      return "Down";
    case kKeyLeft:
      return "Left";
    case kKeyRight:
      return "Right";
    case kKeyEscape:
      return "Esc";
    case kKeySpace:
      return "Space";
    case kKeyReturn:
      return "Enter";
    case 0x08:
      return "Backspace";
    case 0x09:
      return "Tab";
    case 0x10:
      return "Shift";
    case 0x11:
      return "Ctrl";
    case kKeyAlt:
      return "Alt";
    default:
      break;
  }
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    one[0] = char(key);
    one[1] = 0;
    return one;
  }
  static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  if (key >= 0x70 && key <= 0x7B) return fkeys[key - 0x70];
  return "?";
}

namespace {

// Key presses and releases since the loop last read the keys, in their order, and
// the held keys as it read them then: a tap that comes and goes between two frames
// is replayed instead of lost.
struct KeyChange {
  int key;
  bool down;
};
KeyChange keyChanges[64];
int keyChangeCount = 0;
bool keysAtLastRead[256];

// A key counts as held while the keyboard or a pad holds it: both work at once.
bool keyboardHeld[256];
bool padHeld[256];

void AppendKeyChange(int key, bool down) {
  if (keyChangeCount < int(sizeof keyChanges / sizeof keyChanges[0])) keyChanges[keyChangeCount++] = {key, down};
}

void RecordKeyChange(int key, bool down) {
  keyboardHeld[key] = down;
  keys[key] = down || padHeld[key];
  AppendKeyChange(key, keys[key]);
}

void PadHold(int key, bool down) {
  if (padHeld[key] == down) return;
  padHeld[key] = down;
  bool held = down || keyboardHeld[key];
  if (keys[key] == held) return;
  keys[key] = held;
  AppendKeyChange(key, held);
}

// The latch is held by the single-press actions' keys, wherever the player put them;
// a driving key (on Z, space or any other) never holds it.
bool AnyLatchKeyHeld(const bool* held) {
  for (int action : {kActCamera, kActFps, kActGhost, kActRecover})
    if (keyBinding[action] && held[keyBinding[action]]) return true;
  return false;
}

// The pause menu over a running race; the countdown and the finish run on.
void PauseRace() {
  if (gameState != kRaceState || raceCountdown || raceFinished) return;
  raceMusic.Stop();
  gameState = kPauseState;
  shownMenu = kPauseState;  // the pause menu shows at once, without a fade-out
  menuFade = 0.0f;
  menuItem = 0;
}

// The loop's key rules on one state of the held keys.
void ApplyLoopKeys(const bool* held) {
  const int pauseKey = keyBinding[kActPause], cameraKey = keyBinding[kActCamera], fpsKey = keyBinding[kActFps];
  const int ghostKey = keyBinding[kActGhost];
  if (pauseKey && held[pauseKey]) PauseRace();
  if (cameraKey && held[cameraKey] && !keyLatch && gameState == kRaceState) {
    keyLatch = true;
    cameraMode += 1;
    if (cameraMode > 1) cameraMode = 0;
  }
  if (fpsKey && held[fpsKey] && !keyLatch) {
    showFps = !showFps;
    keyLatch = true;
  }
  if (ghostKey && held[ghostKey] && !keyLatch && gameState == kRaceState) {
    ghostShown = !ghostShown;          // the ghost of the best lap
    SetPrefBool("ghost", ghostShown);  // and so it stays at the next start
    PrefsChanged();
    keyLatch = true;
  }
  const int recoverKey = keyBinding[kActRecover];
  if (recoverKey && held[recoverKey] && !keyLatch && gameState == kRaceState) {
    RequestPlayerRecovery();  // refused during the countdown and after the finish
    keyLatch = true;
  }
  // one latch for every single-press key: while any is held, 'C' and 'F' wait
  if (!AnyLatchKeyHeld(held)) keyLatch = false;
}

void Activate() {
  windowActive = true;
  if (musicOn && !startupPhase) {
    if (gameState == kPauseState) {
      // the pause menu is silent: the race music waits for "   Continue", and the
      // menu music belongs to the menus, never to a race
    } else if (gameState != kRaceState) {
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
  // a player who switched away comes back to the pause menu, not to a race that
  // ran on the instant the window had the focus again
  if (!startupPhase) PauseRace();
  if (musicOn) {
    if (gameState == kRaceState) {
      raceMusic.SetGain(0.0f);
      raceMusic.StopRewind();
    } else if (gameState != kPauseState) {
      menuMusicPending = true;
      menuMusic.SetGain(0.0f);
      menuMusic.StopRewind();
    }
    musicFade = -1.5f;
  }
  if (fullscreen) PlatformRestoreDesktopMode();
}

// The menus from the keyboard: each press once, never its repeats.
void MenuKeyDown(int key) {
  if (gameState == kRaceState || startupPhase) return;
  switch (key) {
    case kKeyLeft:
      MenuKey(MenuInput::Left);
      break;
    case kKeyRight:
      MenuKey(MenuInput::Right);
      break;
    case kKeyUp:
      MenuKey(MenuInput::Up);
      break;
    case kKeyDown:
      MenuKey(MenuInput::Down);
      break;
    case kKeyReturn:
    case kKeySpace:
      MenuKey(MenuInput::Select);
      break;
    // in the pause menu Escape keeps its race meaning and does nothing more
    case kKeyEscape:
      if (gameState != kPauseState) MenuKey(MenuInput::Back);
      break;
    default:
      break;
  }
}

// ---- pads ----------------------------------------------------------------------------
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerPressed = 0.25f;
int stickMenuSide = 0;  // -1 or 1 while the stick is pushed aside in the menus

// A pad part holds the key its action is on at the press, and lets go of that one.
enum PadHoldSlot {
  kPadHoldAccelerate,
  kPadHoldBrake,
  kPadHoldPause,
  kPadHoldCamera,
  kPadHoldGhost,
  kPadHoldRecover,
  kPadHoldSlots
};
int padHoldingKey[kPadHoldSlots];

void PadHoldAction(int slot, int action, bool down) {
  if (down && !padHoldingKey[slot] && keyBinding[action]) {
    padHoldingKey[slot] = keyBinding[action];
    PadHold(padHoldingKey[slot], true);
  } else if (!down && padHoldingKey[slot]) {
    PadHold(padHoldingKey[slot], false);
    padHoldingKey[slot] = 0;
  }
}

void PadAxisMoved(int axis, float value) {
  if (axis == kPadLeftX) {
    float size = std::fabs(value);
    float share = size <= kStickDeadZone ? 0.0f : std::min((size - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f);
    padSteer = value < 0.0f ? -share : share;
    // in the menus a push aside moves the carousel once, like an arrow key
    if (gameState != kRaceState && !startupPhase) {
      if (value < -0.5f && stickMenuSide != -1) MenuKey(MenuInput::Left);
      if (value > 0.5f && stickMenuSide != 1) MenuKey(MenuInput::Right);
    }
    if (value < -0.5f)
      stickMenuSide = -1;
    else if (value > 0.5f)
      stickMenuSide = 1;
    else if (std::fabs(value) < 0.3f)
      stickMenuSide = 0;
  } else if (axis == kPadRightTrigger) {
    PadHoldAction(kPadHoldAccelerate, kActAccelerate, value > kTriggerPressed);
  } else if (axis == kPadLeftTrigger) {
    PadHoldAction(kPadHoldBrake, kActBrake, value > kTriggerPressed);  // and reverses
  }
}

void PadButton(int button, bool down) {
  switch (button) {
    case kPadStart:
      PadHoldAction(kPadHoldPause, kActPause, down);
      break;
    case kPadY:
      PadHoldAction(kPadHoldCamera, kActCamera, down);
      break;
    case kPadX:
      PadHoldAction(kPadHoldGhost, kActGhost, down);
      break;
    case kPadBack:
      PadHoldAction(kPadHoldRecover, kActRecover, down);
      break;
    case kPadDpadLeft:
      PadHold(kKeyLeft, down);
      if (down && gameState != kRaceState && !startupPhase) MenuKey(MenuInput::Left);
      break;
    case kPadDpadRight:
      PadHold(kKeyRight, down);
      if (down && gameState != kRaceState && !startupPhase) MenuKey(MenuInput::Right);
      break;
    case kPadDpadUp:
      if (down && gameState != kRaceState && !startupPhase) MenuKey(MenuInput::Up);
      break;
    case kPadDpadDown:
      if (down && gameState != kRaceState && !startupPhase) MenuKey(MenuInput::Down);
      break;
    case kPadA:
      if (down && gameState == kRaceState) CloseRaceResults();
      if (down && gameState != kRaceState && !startupPhase) MenuKey(MenuInput::Select);
      break;
    case kPadB:
      if (down && gameState != kRaceState && !startupPhase) MenuKey(MenuInput::Back);
      break;
    default:
      break;
  }
}

// A pad pulled out lets go of all it held.
void PadGone() {
  padSteer = 0.0f;
  stickMenuSide = 0;
  for (int& key : padHoldingKey) key = 0;
  for (int key = 0; key < 256; ++key) PadHold(key, false);
}

bool DefaultPath() {
  if (gameState != kRaceState) MenuHoverUpdate();
  return true;
}

}  // namespace

bool WindowProc(const WindowMessage& message) {
  switch (message.type) {
    case MessageType::Activate:
      // minimising counts as deactivation even though it arrives as an activation
      if (message.active && !message.minimized)
        Activate();
      else
        Deactivate();
      return false;
    case MessageType::Close:
      PlatformPostQuitMessage(0);
      return false;
    case MessageType::KeyDown:
      if (message.key > 0 && message.key < 256) RecordKeyChange(message.key, true);
      if (message.key == kKeyReturn && keys[kKeyAlt])
        SetFullscreen(!fullscreen);  // Alt+Enter
      else if (!message.repeat && message.key > 0 && ControlsTakeKey(message.key)) {
        // the controls screen took the key for the action it waits for
      } else if (!message.repeat && message.key == kKeyReturn && CloseRaceResults()) {
        // Enter closed the results
      } else if (!message.repeat) {
        MenuKeyDown(message.key);
      }
      return false;
    case MessageType::KeyUp:
      if (message.key > 0 && message.key < 256) RecordKeyChange(message.key, false);
      return false;
    case MessageType::Size:
      SetDrawingArea(message.width, message.height);  // the picture follows the window
      RememberWindowSize(message.width, message.height);
      ResizeScene(message.width, message.height);
      return false;
    case MessageType::LButtonDown:
      if (gameState != kRaceState) {
        UpdateMenuMouse(message.x, message.y);
        if (MenuClick()) return DefaultPath();
      } else {
        CloseRaceResults();
      }
      return false;
    case MessageType::PadAxis:
      if (message.key < 0)
        PadGone();
      else
        PadAxisMoved(message.key, message.value);
      return false;
    case MessageType::PadButtonDown:
    case MessageType::PadButtonUp:
      PadButton(message.key, message.type == MessageType::PadButtonDown);
      return false;
    case MessageType::LButtonUp:
    case MessageType::RButtonDown:
    case MessageType::RButtonUp:
      return false;
    case MessageType::MouseMove:
      if (gameState != kRaceState) UpdateMenuMouse(message.x, message.y);
      return DefaultPath();
    default:
      return DefaultPath();
  }
}

void HandleLoopKeys() {
  // every state the keys went through since the last frame, as a loop fast enough
  // to see each would have met it; then the keys as held now (the same state again
  // when there were changes: the rules do nothing twice to one state)
  bool held[256];
  std::memcpy(held, keysAtLastRead, sizeof held);
  for (int i = 0; i < keyChangeCount; ++i) {
    held[keyChanges[i].key] = keyChanges[i].down;
    ApplyLoopKeys(held);
  }
  keyChangeCount = 0;
  ApplyLoopKeys(keys);
  std::memcpy(keysAtLastRead, keys, sizeof keysAtLastRead);
}
