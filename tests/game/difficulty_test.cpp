// The opponents' difficulty in prefs.txt: saved the moment it is set, read back at
// start, and Normal for anything the file does not say clearly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "common/files.h"
#include "game/difficulty.h"
#include "game/saving.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

namespace {

class Difficulty : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSaveFolder("base", "base");
    ForgetPrefs();
    unlink(PrefsPath());
    opponentDifficulty = 1;
    SaveSettingsOnChange(true);
  }
  void TearDown() override {
    SaveSettingsOnChange(false);
    unlink(PrefsPath());
    ForgetPrefs();
    opponentDifficulty = 1;
  }
};

TEST_F(Difficulty, SetIsSavedAtOnceAndReadBackAtTheNextStart) {
  struct Case {
    int set;
    const char* saved;
    int read;
  } cases[] = {{0, "difficulty = easy", 0},
               {2, "difficulty = hard", 2},
               {1, "difficulty = normal", 1},
               {7, "difficulty = hard", 2},
               {-3, "difficulty = easy", 0}};
  for (const Case& c : cases) {
    SetDifficulty(c.set);
    EXPECT_EQ(opponentDifficulty, c.read) << c.set;
    EXPECT_NE(testcommon::ReadFileText(PrefsPath()).find(c.saved), std::string::npos) << c.set;
    // the next start: nothing in memory, the file read
    ForgetPrefs();
    opponentDifficulty = (c.read + 1) % 3;  // anything else
    ReadPrefs();
    ReadDifficultyPref();
    EXPECT_EQ(opponentDifficulty, c.read) << c.set;
  }
  EXPECT_STREQ(kDifficultyNames[0], "Easy");
  EXPECT_STREQ(kDifficultyNames[1], "Normal");
  EXPECT_STREQ(kDifficultyNames[2], "Hard");
}

TEST_F(Difficulty, UnclearValuesAreNormal) {
  for (const char* text : {"", "ghost = 1\n", "difficulty = insane\n", "difficulty = HARD\n", "difficulty = 2\n"}) {
    opponentDifficulty = 2;
    DecodePrefs(text, long(std::string(text).size()));
    ReadDifficultyPref();
    EXPECT_EQ(opponentDifficulty, 1) << text;
  }
}

}  // namespace
