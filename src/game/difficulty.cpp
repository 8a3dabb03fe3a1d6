/*
 * Converts between the difficulty word kept in the preferences and the index the race uses, with
 * one word table serving both directions.
 */
#include "game/difficulty.h"

#include <string>

#include "game/saving.h"
#include "race/race.h"
#include "saves/prefs.h"

const char* const kDifficultyNames[kDifficultyCount] = {"Easy", "Normal", "Hard"};

namespace {

// as written in prefs.txt
const char* const kDifficultyValues[kDifficultyCount] = {"easy", "normal", "hard"};
constexpr int kNormal = 1;

}  // namespace

void ReadDifficultyPref() {
  const std::string value = PrefText("difficulty", kDifficultyValues[kNormal]);
  opponentDifficulty = kNormal;
  // The match is exact and case-sensitive: "hard" gives 2, while "Hard" matches nothing and leaves
  // kNormal.
  for (int d = 0; d < kDifficultyCount; ++d)
    if (value == kDifficultyValues[d]) opponentDifficulty = d;
}

void SetDifficulty(int difficulty) {
  // Clamped before use because the value indexes kDifficultyValues below; 7 becomes 2 and is
  // stored as "hard".
  if (difficulty < 0) difficulty = 0;
  if (difficulty >= kDifficultyCount) difficulty = kDifficultyCount - 1;
  opponentDifficulty = difficulty;
  SetPrefText("difficulty", kDifficultyValues[difficulty]);
  PrefsChanged();
}
