// The recovery key: an action like the others (R and the pad's Back by default) that
// starts the player's recovery once a press, in a running race, and keeps its key in
// prefs.txt as key.recover.
#include <gtest/gtest.h>

#include <string>

#include "common/track_physics.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_keys.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "sim/sim.h"

using namespace racekeys;

namespace {

class RecoverKey : public RaceKeys {
 protected:
  static void SetUpTestSuite() {
    FillVehicleTable();
    ASSERT_TRUE(testcommon::LoadTrackPhysics(1));  // a truck to recover
  }
  static void TearDownTestSuite() { testcommon::UnloadTrackPhysics(); }
  void SetUp() override {
    RaceKeys::SetUp();
    ResetPlayerGuide();
  }
  void TearDown() override {
    RaceKeys::TearDown();
    raceCountdown = true;
    ResetPlayerGuide();
  }
  static bool Recovering() { return playerGuide.recoveryPhase != 0; }
};

TEST_F(RecoverKey, OncePerPress) {
  Key('R', true);
  Frame();
  EXPECT_TRUE(Recovering());
  // still held: a recovery ended in the meantime does not start again
  ResetPlayerGuide();
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(Recovering());
  Key('R', false);
  Frame();
  Key('R', true);
  Frame();
  EXPECT_TRUE(Recovering());
}

TEST_F(RecoverKey, FollowsItsBindingOnlyInARunningRace) {
  struct Case {
    const char* name;
    int boundTo;  // the recovery put on this key first (0: the default)
    int tapped;   // the key tapped, or -1 for the pad's Back
    int state;
    bool countdown, finished;
    bool recovers;
  };
  const Case cases[] = {
      {"R by default", 0, 'R', kRaceState, false, false, true},
      {"the pad's Back by default", 0, -1, kRaceState, false, false, true},
      {"on T: T recovers", 'T', 'T', kRaceState, false, false, true},
      {"on T: R means nothing", 'T', 'R', kRaceState, false, false, false},
      {"on T: the pad's Back follows it", 'T', -1, kRaceState, false, false, true},
      {"in the pause menu", 0, 'R', kPauseState, false, false, false},
      {"in the main menu", 0, 'R', kMainMenuState, false, false, false},
      {"during the countdown", 0, 'R', kRaceState, true, false, false},
      {"after the finish", 0, -1, kRaceState, false, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.boundTo) BindKey(kActRecover, c.boundTo);
    gameState = c.state;
    raceCountdown = c.countdown;
    raceFinished = c.finished;
    if (c.tapped < 0)
      TapPad(kPadBack);
    else
      Tap(c.tapped);
    EXPECT_EQ(Recovering(), c.recovers) << c.name;
    TearDown();
  }
}

TEST_F(RecoverKey, KeptInPrefsAndReadFromFilesOfEveryAge) {
  BindKey(kActRecover, 'T');
  EXPECT_NE(EncodePrefs().find("key.recover = 84"), std::string::npos) << EncodePrefs();
  // R put on the camera: the recovery gives it up, and says so in the file
  BindKey(kActRecover, 'R');
  BindKey(kActCamera, 'R');
  EXPECT_EQ(keyBinding[kActRecover], 0);
  EXPECT_NE(EncodePrefs().find("key.recover = 0"), std::string::npos) << EncodePrefs();
  RestoreDefaultKeys();
  EXPECT_EQ(keyBinding[kActRecover], 'R');
  EXPECT_EQ(EncodePrefs().find("key.recover"), std::string::npos) << "the default is not written";

  struct Case {
    const char* name;
    const char* text;
    int recover;
    int camera;
  };
  const Case cases[] = {
      {"saved before the recovery existed: R", "key.camera = 75\nkey.ghost = 72\n", 'R', 'K'},
      {"R already on the camera: the camera keeps it", "key.camera = 82\n", 0, 'R'},
      {"a line of its own", "key.recover = 81\n", 'Q', 'C'},
      {"a line out of range: R", "key.recover = 999\n", 'R', 'C'},
  };
  for (const Case& c : cases) {
    DecodePrefs(c.text, long(std::string(c.text).size()));
    ReadKeyBindings();
    EXPECT_EQ(keyBinding[kActRecover], c.recover) << c.name;
    EXPECT_EQ(keyBinding[kActCamera], c.camera) << c.name;
  }
}

}  // namespace
