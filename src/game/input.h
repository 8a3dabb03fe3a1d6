// The player's input as the game maps it: the held keys, the actions the player can
// put on other keys, the window procedure that turns window messages into them, and
// the single-press keys of the message loop (pause, camera, frame rate, ghost).
#pragma once
#include "platform/platform.h"

extern bool windowActive;   // the message loop renders only while set
extern bool quitRequested;  // set by "     Yes" in the quit confirmation
extern bool keys[256];      // held keys by virtual-key code
extern bool keyLatch;       // single-press latch of the camera, frame-rate, ghost and recovery keys
extern bool showFps;        // FPS counter visible
// The pad's left stick across, past its dead zone: -1 full left .. 1 full right.
extern float padSteer;

// The actions the player can put on other keys, and the key each is on (a
// virtual-key code, 0 while unbound). Saved in prefs.txt as key.<name>.
enum Action {
  kActAccelerate,
  kActBrake,
  kActLeft,
  kActRight,
  kActPause,
  kActCamera,
  kActFps,
  kActGhost,
  kActRecover,  // back on the road at the last checkpoint
  kActionCount
};
extern int keyBinding[kActionCount];
extern const char* const kActionNames[kActionCount];  // "accelerate" ... as in prefs.txt
bool ActionHeld(int action);                          // its key is held (by the keyboard or a pad)
// Puts action on key; an action that had the key gives it up and stays unbound
// until set again. Set in the settings held in memory; the controls screen then
// saves them (PrefsChanged).
void BindKey(int action, int key);
void RestoreDefaultKeys();  // the arrows, Escape, C, F, G and R
// From the settings read at start; values out of shape keep the default, and an
// action a file does not name (one saved before the action existed) has its default.
void ReadKeyBindings();
const char* KeyName(int key);  // "Up", "Esc", "W", ... ; "-" for none

constexpr int kKeyEscape = 0x1B;
constexpr int kKeySpace = 0x20;
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyAlt = 0x12;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;

// The idle-iteration key handling of the message loop (pause, camera, frame rate,
// ghost, recovery, latch), on the keys the actions are bound to:
// first on every state the keys passed through since the last call (key messages
// of the window procedure), so that a tap within one frame counts, then on `keys`.
void HandleLoopKeys();

// The window procedure: returns true when the message went the default way.
bool WindowProc(const WindowMessage& message);
