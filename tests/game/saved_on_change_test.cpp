// What the player sets reaches the files the moment it is set, not only at exit: a
// crash or a lost display after it keeps it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_util.h"
#include "game/input.h"
#include "game/saving.h"
#include "math/bytes.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

using namespace fronttest;

namespace {

// The "base" folder here is the one SetUp picks with UseSaveFolder; change one and the checks look
// in the wrong place.
std::string MenuPath() { return RunDir() + "/base/menu.inf"; }
std::string PrefsFile() { return RunDir() + "/base/prefs.txt"; }

// The six values of menu.inf as saved, empty when there is no file.
std::vector<int> SavedSettings() {
  std::vector<unsigned char> bytes = ReadFileBytes(MenuPath());
  std::vector<int> values;
  // Four little-endian bytes make one value, and a tail shorter than four is dropped: 24 bytes
  // give six values, 10 bytes give two.
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) values.push_back(GetLeI32(bytes.data() + at));
  return values;
}

std::string SavedPrefs() { return testcommon::ReadFileText(PrefsFile()); }

// Each message gets its own pass of the loop's key handling, so the press is acted on while the
// key is down and the release is taken in before the next press.
void Press(int key) {
  WindowMessage m;
  m.type = MessageType::KeyDown;
  m.key = key;
  WindowProc(m);
  HandleLoopKeys();
  m.type = MessageType::KeyUp;
  WindowProc(m);
  HandleLoopKeys();
}

class SavedOnChange : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrontState();
    startupPhase = false;
    UseSaveFolder("base", "base");
    ForgetPrefs();
    RestoreDefaultKeys();
    // The cases count on these starting values: the ghost key turns shown into "ghost = 0", the
    // colour row turns 32 into 16, and resolution 1 must survive a change that was not accepted.
    ghostShown = true;
    resolutionIndex = 1;
    colorBits = 32;
    depthBits = 24;
    // Deleting comes after the resets because saving may already be on: the first case runs SetUp
    // a second time. Whatever a file holds afterwards comes from the case's own change.
    Forget();
    SaveSettingsOnChange(true);
  }
  void TearDown() override {
    // Saving goes off first, so putting the defaults back cannot write the files again once they
    // are deleted.
    SaveSettingsOnChange(false);
    Forget();
    ForgetPrefs();
    RestoreDefaultKeys();
    ghostShown = true;
    controlsWaiting = -1;
    ResetFrontState();
  }
  static void Forget() {
    unlink(MenuPath().c_str());
    unlink(PrefsFile().c_str());
  }
};

TEST_F(SavedOnChange, EachChangeIsInItsFileAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> saved;  // what the files must show right after the change
  };
  const Case cases[] = {
      {"Accept on the options screen",
       [] {
         soundOn = false;
         musicOn = true;
         screenWidth = 1024;  // the resolution shown when Accept is chosen
         SelectIn(kOptionsState, 0);
       },
       [] {
         std::vector<int> s = SavedSettings();
         // The size is tested first, so a missing file, which gives no values, fails the check
         // instead of being indexed. Width 1024 is stored as resolution 2.
         return s.size() == 6 && s[0] == 2 && s[3] == 0 && s[4] == 1;
       }},
      {"the sound row",
       [] {
         gameState = shownMenu = kOptionsState;
         ClickAt(kRowX, kSoundRowY);
       },
       [] {
         std::vector<int> s = SavedSettings();
         return s.size() == 6 && s[3] == 0 && s[0] == 1;
       }},
      {"the music row turned up by the keyboard",
       [] {
         gameState = shownMenu = kOptionsState;
         optionsRow = kMusicRow;
         Press(kKeyRight);
       },
       [] {
         std::vector<int> s = SavedSettings();
         // One step to the right has to reach both files: the music switch in menu.inf and the
         // level in prefs.txt.
         return s.size() == 6 && s[4] == 1 && SavedPrefs().find("music.level = 1") != std::string::npos;
       }},
      {"the colour row",
       [] {
         gameState = shownMenu = kOptionsState;
         ClickAt(kRowX, kColorRowY);
       },
       [] {
         std::vector<int> s = SavedSettings();
         return s.size() == 6 && s[1] == 16;
       }},
      {"the resolution row without Accept keeps the stored resolution",
       [] {
         gameState = shownMenu = kOptionsState;
         ClickAt(kRowX, kResolutionRowY);
       },
       [] {
         std::vector<int> s = SavedSettings();
         // The click changes only what is shown; the stored value stays at the 1 from SetUp, where
         // Accept above stores 2.
         return s.size() == 6 && s[0] == 1;
       }},
      {"a key rebound on the controls screen",
       [] {
         gameState = shownMenu = kControlsState;
         PickControlsRow(kActAccelerate);
         // 'W' is 87, the number the prefs line is searched for.
         Press('W');
       },
       [] { return SavedPrefs().find("key.accelerate = 87") != std::string::npos; }},
      {"\"   Defaults\" on the controls screen",
       [] {
         BindKey(kActCamera, 'K');
         SelectIn(kControlsState, 0);
       },
       [] {
         std::string text = SavedPrefs();
         // A missing file would lack key.camera too, so the text must also be non-empty to prove
         // that the defaults were written.
         return !text.empty() && text.find("key.camera") == std::string::npos;
       }},
      {"the ghost key in a race",
       [] {
         gameState = kRaceState;
         raceCountdown = raceFinished = false;
         Press('G');
         gameState = kMainMenuState;
       },
       [] { return SavedPrefs().find("ghost = 0") != std::string::npos; }},
  };
  for (const Case& c : cases) {
    // gtest sets the fixture up once per test, so each case does it again by hand; SetUp and
    // TearDown must therefore bear being run twice in a row.
    SetUp();
    c.change();
    EXPECT_TRUE(c.saved()) << c.name << ": menu.inf has " << SavedSettings().size() << " values, prefs.txt:\n"
                           << SavedPrefs();
    TearDown();
  }
}

TEST_F(SavedOnChange, NothingIsWrittenBeforeTheGameHasItsSaves) {
  // SetUp has switched saving on and removed both files, so with it off again the same clicks and
  // key presses as above must leave nothing to read.
  SaveSettingsOnChange(false);
  gameState = shownMenu = kOptionsState;
  ClickAt(kRowX, kSoundRowY);
  SelectIn(kOptionsState, 0);
  gameState = shownMenu = kControlsState;
  PickControlsRow(kActAccelerate);
  Press('W');
  EXPECT_TRUE(SavedSettings().empty());
  EXPECT_TRUE(SavedPrefs().empty());
}

}  // namespace
