// The race's action keys, driven as the window layer hands them over: key and pad
// messages through the window procedure, then the loop's key handling of a frame.
#pragma once
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/input.h"
#include "platform/platform.h"
#include "race/race.h"
#include "saves/prefs.h"

namespace racekeys {

inline void Message(MessageType type, int key) {
  WindowMessage m;
  m.type = type;
  m.key = key;
  WindowProc(m);
}

inline void Key(int key, bool down) { Message(down ? MessageType::KeyDown : MessageType::KeyUp, key); }
inline void Frame() { HandleLoopKeys(); }

inline void Tap(int key) {
  Key(key, true);
  Frame();
  Key(key, false);
  Frame();
}

inline void TapPad(int button) {
  Message(MessageType::PadButtonDown, button);
  Frame();
  Message(MessageType::PadButtonUp, button);
  Frame();
}

// Whatever an earlier test left held, latched or bound is let go first, through the
// same paths the window layer uses; then a running race past its countdown with the
// default keys. Derived fixtures add their own state after these.
class RaceKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    gameState = kMainMenuState;
    startupPhase = true;  // no menu acts on the keys let go below
    LetGo();
    ForgetPrefs();
    RestoreDefaultKeys();
    startupPhase = false;
    keyLatch = false;
    cameraMode = 0;
    gameState = kRaceState;
    raceCountdown = false;
    raceFinished = false;
  }
  void TearDown() override {
    LetGo();
    ForgetPrefs();
    RestoreDefaultKeys();
    gameState = kMainMenuState;
    cameraMode = 0;
  }
  static void LetGo() {
    for (int key = 1; key < 256; ++key) Key(key, false);
    Message(MessageType::PadAxis, -1);  // a pad pulled out lets go of all it held
    Frame();
  }
};

}  // namespace racekeys
