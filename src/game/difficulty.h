// The opponents' difficulty as the player chooses it: kept in prefs.txt (key
// "difficulty": easy, normal or hard), applied to the race's opponentDifficulty.
#pragma once

constexpr int kDifficultyCount = 3;
// The names the options show, Easy to Hard (opponentDifficulty 0..2).
extern const char* const kDifficultyNames[kDifficultyCount];
// At start, after ReadPrefs: a missing or unknown value is Normal.
void ReadDifficultyPref();
// The player's choice (clamped to 0..2), applied at once and saved (PrefsChanged).
void SetDifficulty(int difficulty);
