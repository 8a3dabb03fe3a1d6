// The ghost key: an action like the others (G and the pad's X by default) that shows
// and hides the ghost of the best lap, once a press, in a race.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/input.h"
#include "game/race_keys.h"
#include "race/laps.h"
#include "saves/prefs.h"

using namespace racekeys;

namespace {

class GhostKey : public RaceKeys {
 protected:
  void SetUp() override {
    RaceKeys::SetUp();
    ghostShown = true;
    showFps = false;
  }
  void TearDown() override {
    RaceKeys::TearDown();
    showFps = false;
    ghostShown = true;
  }
};

TEST_F(GhostKey, OncePerPressAndOnlyInTheRace) {
  Key('G', true);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(ghostShown) << "held down: one toggle";
  Key('G', false);
  Frame();
  Tap('G');
  EXPECT_TRUE(ghostShown);
  EXPECT_EQ(PrefText("ghost", "?"), "1") << "kept for the next start";

  // C held keeps the latch: G waits for it, as C and F wait for each other
  Key('C', true);
  Frame();
  Tap('G');
  EXPECT_TRUE(ghostShown);
  Key('C', false);
  Frame();

  // in the menus the ghost key means nothing
  gameState = kMainMenuState;
  Tap('G');
  EXPECT_TRUE(ghostShown);
}

TEST_F(GhostKey, FollowsItsBindingAndTheOtherActionsKeepTheirs) {
  struct Case {
    const char* name;
    int action;  // bound to key before the taps (-1: the defaults)
    int key;
    int tapped;  // the key tapped, or -1 for the pad's X button
    bool ghostToggled;
    bool cameraToggled;
  };
  const Case cases[] = {
      {"G by default", -1, 0, 'G', true, false},
      {"the pad's X by default", -1, 0, -1, true, false},
      {"the camera on G: G turns the camera only", kActCamera, 'G', 'G', false, true},
      {"the frame rate on G: G shows the figure only", kActFps, 'G', 'G', false, false},
      {"the ghost on H", kActGhost, 'H', 'H', true, false},
      {"the ghost on H: G means nothing", kActGhost, 'H', 'G', false, false},
      {"the ghost on H: the pad's X follows it", kActGhost, 'H', -1, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.action >= 0) BindKey(c.action, c.key);
    const bool fpsBefore = showFps;
    if (c.tapped < 0)
      TapPad(kPadX);
    else
      Tap(c.tapped);
    EXPECT_EQ(!ghostShown, c.ghostToggled) << c.name;
    EXPECT_EQ(cameraMode == 1, c.cameraToggled) << c.name;
    if (c.action == kActFps) {
      EXPECT_NE(showFps, fpsBefore) << c.name;
    }
    TearDown();
  }
}

TEST_F(GhostKey, TheControlsScreenPutsGOnAnotherActionAndTheGhostGivesItUp) {
  gameState = kControlsState;
  PickControlsRow(kActCamera);
  ASSERT_TRUE(ControlsTakeKey('G'));
  EXPECT_EQ(keyBinding[kActCamera], 'G');
  EXPECT_EQ(keyBinding[kActGhost], 0) << "one key, one action";
  EXPECT_NE(EncodePrefs().find("key.ghost = 0"), std::string::npos) << EncodePrefs();
  PickControlsRow(kActGhost);
  ASSERT_TRUE(ControlsTakeKey('J'));
  EXPECT_EQ(keyBinding[kActGhost], 'J');
}

TEST_F(GhostKey, SettingsWrittenBeforeTheActionExistedStillRead) {
  struct Case {
    const char* name;
    const char* text;
    int ghost;
    int camera;
  };
  const Case cases[] = {
      {"no ghost line: G", "key.camera = 75\nghost = 0\n", 'G', 'K'},
      {"G already on the camera: the camera keeps it", "key.camera = 71\n", 0, 'G'},
      {"a ghost line of its own", "key.ghost = 72\n", 'H', 'C'},
      {"a ghost line out of range: G", "key.ghost = 4000\n", 'G', 'C'},
  };
  for (const Case& c : cases) {
    DecodePrefs(c.text, long(std::string(c.text).size()));
    ReadKeyBindings();
    EXPECT_EQ(keyBinding[kActGhost], c.ghost) << c.name;
    EXPECT_EQ(keyBinding[kActCamera], c.camera) << c.name;
  }
}

}  // namespace
