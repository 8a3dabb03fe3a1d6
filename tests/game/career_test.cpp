// The career award after a race, the results' return to the menus, a new career,
// the truck the player chose kept from one run to the next.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/game_util.h"
#include "game/input.h"
#include "platform/platform.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

using namespace fronttest;

namespace {

class Career : public ::testing::Test {
 protected:
  void SetUp() override { ResetFrontState(); }
  void TearDown() override { ResetFrontState(); }
};

std::vector<unsigned char> CareerBytes() {
  std::vector<unsigned char> bytes(708);
  EncodeCareer(bytes.data());
  return bytes;
}

struct Award {
  const char* what;
  int track, tracksOpenBefore, bestBefore, points, unlockedBefore, place;
  int pointsAfter, bestAfter, tracksOpenAfter, money;
  bool newCar;
  int lastUnlocked;  // highest vehicle unlocked afterwards
};

TEST_F(Career, AwardTable) {
  const Award table[] = {
      {"third place on a fresh track", 1, 1, 0, 0, 3, 3, 50, 3, 2, 250, false, 3},
      {"winning it later", 1, 2, 3, 50, 3, 1, 50, 3, 2, 750, false, 3},
      {"first podium after a fourth place", 2, 2, 4, 50, 3, 2, 125, 2, 3, 500, true, 4},
      {"fourth place: no points, but the unlock check", 3, 3, 0, 200, 4, 4, 200, 0, 3, 0, true, 5},
      {"first podium on track 15 with 15 open", 15, 15, 0, 600, 7, 1, 700, 1, 15, 750, true, 8},
      {"1050 reached in one award", 9, 9, 0, 1000, 3, 3, 1050, 3, 10, 250, true, 11},
      {"nothing left to unlock", 4, 9, 0, 2000, 11, 2, 2075, 2, 10, 500, false, 11},
  };
  for (const Award& a : table) {
    ResetFrontState();
    selectedTrack = a.track;
    tracksOpen = a.tracksOpenBefore;
    trackRecords[a.track - 1].bestPlace = a.bestBefore;
    trackRecords[a.track - 1].flag = 1;
    careerPoints = a.points;
    for (int v = 4; v < 18; ++v) carUnlocked[v] = v <= a.unlockedBefore;
    playerPlace = a.place;
    careerAwardPending = true;
    careerMoney = 1000;

    GiveCareerAward();
    EXPECT_EQ(careerPoints, a.pointsAfter) << a.what;
    EXPECT_EQ(trackRecords[a.track - 1].bestPlace, a.bestAfter) << a.what;
    EXPECT_EQ(trackRecords[a.track - 1].flag, 1) << a.what;
    EXPECT_EQ(tracksOpen, a.tracksOpenAfter) << a.what;
    EXPECT_EQ(careerMoney, 1000 + a.money) << a.what;
    EXPECT_EQ(newCarWon, a.newCar) << a.what;
    EXPECT_FALSE(careerAwardPending) << a.what;
    for (int v = 0; v < 18; ++v) EXPECT_EQ(carUnlocked[v], v <= a.lastUnlocked) << a.what << ": vehicle " << v;
    // saved at once, not only at the end of the run
    EXPECT_EQ(ReadFileBytes(kCareerPath), CareerBytes()) << a.what;
  }
}

// A finished race with its results on show, raceTimer seconds after the finish.
void FinishedRace(bool career, float timer) {
  ASSERT_TRUE(LoadTrack(2));
  gameState = 0;
  careerRace = career;
  careerAwardPending = career;
  raceFinished = true;
  raceTimer = timer;
}

// A press and its release, as the window layer hands them over.
void PressOf(MessageType type, int key) {
  WindowMessage m;
  m.type = type;
  m.key = key;
  WindowProc(m);
  m.type = type == MessageType::KeyDown         ? MessageType::KeyUp
           : type == MessageType::PadButtonDown ? MessageType::PadButtonUp
                                                : MessageType::LButtonUp;
  WindowProc(m);
}

TEST_F(Career, ResultsGoBackToTheMenusWithTheCareerTrackOrThePlayersTruck) {
  struct Return {
    bool career;
    int remembered;  // last.vehicle, -1 for none
    int state, car, track;
  };
  // a practice race drove a random truck: the player's own comes back after it
  const Return cases[] = {{true, -1, 2, 4, 3}, {false, -1, 1, 0, 1}, {false, 2, 1, 2, 1}};
  for (const Return& r : cases) {
    ResetFrontState();
    if (r.remembered >= 0) RememberVehicle(r.remembered);
    tracksOpen = 3;
    selectedCar = 4;
    selectedTrack = 2;
    practiceTrack = 2;
    FinishedRace(r.career, kResultsIdleSeconds - 0.05f);
    frameStep = 4.0f;
    AdvanceRaceResults();
    ASSERT_EQ(gameState, 0) << "not yet: an idle player's 29.99 s";
    StopMenuSounds();
    AdvanceRaceResults();
    EXPECT_EQ(gameState, r.state);
    EXPECT_EQ(selectedCar, r.car);
    EXPECT_EQ(selectedTrack, r.track) << "a career continues on its newest track";
    EXPECT_FALSE(careerRace);
    EXPECT_FALSE(careerAwardPending);
    EXPECT_FALSE(TrackLoaded());
    EXPECT_TRUE(clickSound.IsPlaying());
  }
}

// The results wait for the player: Enter, a click or the pad's A closes them at the
// next step, once the panel shows; a press during the first second (still driving
// over the line) is no answer, and the press that closes them reaches no menu.
TEST_F(Career, ResultsStayUntilThePlayerClosesThem) {
  struct Close {
    const char* what;
    MessageType type;
    int key;
  };
  const Close closes[] = {
      {"Enter", MessageType::KeyDown, kKeyReturn},
      {"a click", MessageType::LButtonDown, 0},
      {"the pad's A", MessageType::PadButtonDown, kPadA},
  };
  for (const Close& c : closes) {
    ResetFrontState();
    selectedTrack = 2;
    tracksOpen = 2;
    FinishedRace(true, 0.0f);
    playerPlace = 1;
    frameStep = 25.0f;  // a quarter of a second a step
    AdvanceRaceResults();
    PressOf(c.type, c.key);
    AdvanceRaceResults();
    EXPECT_EQ(gameState, 0) << c.what << " before the panel shows";
    // twenty seconds of results read
    for (int i = 0; i < 80; ++i) AdvanceRaceResults();
    ASSERT_EQ(gameState, 0) << c.what << ": the results stay while the player reads them";
    EXPECT_EQ(careerPoints, 100) << c.what << ": the award came with the panel";
    PressOf(c.type, c.key);
    EXPECT_EQ(gameState, 0) << c.what << ": closed at the next step";
    StopMenuSounds();
    AdvanceRaceResults();
    EXPECT_EQ(gameState, kCompetitionState) << c.what;
    EXPECT_FALSE(TrackLoaded()) << c.what;
    EXPECT_EQ(careerPoints, 100) << c.what << ": once";
    // the next finish waits for its own press
    FinishedRace(true, 0.0f);
    for (int i = 0; i < 20; ++i) AdvanceRaceResults();
    EXPECT_EQ(gameState, 0) << c.what << ": the next race's results";
    UnloadTrack();
  }
}

// The award is the results' step, not their picture: it comes a second after the
// finish with no frame drawn at all (a window that shows nothing), is saved at once,
// and a single step long enough to end the results still gives it.
TEST_F(Career, ResultsStepGivesAndSavesTheAwardWithoutAFrameDrawn) {
  struct Case {
    const char* what;
    float frameStep;
    int stepsBeforeAward;  // steps that leave the award pending
    int stateAfterAward;
  };
  const Case cases[] = {
      {"a second of 60 frames a second", 1.67f, 59, 0},
      {"one frame of 31 s ends the results", 3100.0f, 0, 2},
  };
  for (const Case& c : cases) {
    ResetFrontState();
    std::remove(kCareerPath);
    selectedTrack = 1;
    ASSERT_TRUE(LoadTrack(1)) << c.what;
    gameState = 0;
    careerRace = careerAwardPending = true;
    raceFinished = true;
    raceTimer = 0.0f;
    playerPlace = 1;
    frameStep = c.frameStep;
    for (int i = 0; i < c.stepsBeforeAward; ++i) AdvanceRaceResults();
    EXPECT_TRUE(careerAwardPending) << c.what;
    EXPECT_EQ(careerPoints, 0) << c.what;
    EXPECT_TRUE(ReadFileBytes(kCareerPath).empty()) << c.what << ": nothing saved before the award";
    AdvanceRaceResults();
    EXPECT_FALSE(careerAwardPending) << c.what;
    EXPECT_EQ(careerPoints, 100) << c.what;
    EXPECT_EQ(tracksOpen, 2) << c.what;
    EXPECT_EQ(ReadFileBytes(kCareerPath), CareerBytes()) << c.what << ": saved with the award";
    EXPECT_EQ(gameState, c.stateAfterAward) << c.what;
    for (int i = 0; i < 3; ++i) AdvanceRaceResults();
    EXPECT_EQ(careerPoints, 100) << c.what << ": once";
    StopMenuSounds();
  }
}

TEST_F(Career, TheChosenTruckIsSelectedAgainAfterARestart) {
  for (int v = 4; v < 6; ++v) carUnlocked[v] = true;
  SelectIn(kSelectCarState, 5);
  EXPECT_EQ(gameState, kCompetitionState);
  EXPECT_EQ(selectedCar, 5);
  const std::string text = EncodePrefs();
  EXPECT_NE(text.find("last.vehicle = 5"), std::string::npos) << text;
  // the next run: prefs.txt read back, the career continued
  ForgetPrefs();
  selectedCar = 0;
  DecodePrefs(text.data(), long(text.size()));
  SelectIn(kCompetitionsStartState, 1);  // "   Continue"
  EXPECT_EQ(selectedCar, 5);

  // what the file says against what the career has unlocked
  struct Case {
    const char* prefs;
    int unlockedUpTo;  // vehicles 0..this unlocked
    bool fourLocked;   // a gap before it: not on "Select car"
    int car;
  };
  const Case cases[] = {
      {"last.vehicle = 5\n", 5, false, 5},   {"last.vehicle = 5\n", 3, false, 0},   {"last.vehicle = 5\n", 5, true, 0},
      {"last.vehicle = 40\n", 11, false, 0}, {"last.vehicle = two\n", 5, false, 0}, {"", 5, false, 0},
  };
  for (const Case& c : cases) {
    ForgetPrefs();
    DecodePrefs(c.prefs, long(std::strlen(c.prefs)));
    for (int v = 0; v < 18; ++v) carUnlocked[v] = v <= c.unlockedUpTo;
    if (c.fourLocked) carUnlocked[4] = false;
    selectedCar = 7;
    SelectIn(kCompetitionsStartState, 1);
    EXPECT_EQ(selectedCar, c.car) << c.prefs << " with 0.." << c.unlockedUpTo << " unlocked";
  }
  ForgetPrefs();
  RememberVehicle(3);
  SelectIn(kCompetitionsStartState, 0);  // "   New game" starts on the first truck
  EXPECT_EQ(PrefInt("last.vehicle", -1, -1, 11), 0);
  ForgetPrefs();
}

TEST_F(Career, NewCareerRelocksAndIsWrittenAtOnce) {
  for (bool& u : carUnlocked) u = true;
  for (auto& row : carUpgrades)
    for (int& level : row) level = 2;
  for (int t = 0; t < 24; ++t) trackRecords[t] = {t % 2, 1 + t % 4};
  tracksOpen = 12;
  careerPoints = 1200;
  careerMoney = 9000;
  selectedCar = 7;
  selectedTrack = 5;
  std::remove(kCareerPath);

  SelectIn(20, 0);  // "   New game"
  EXPECT_EQ(gameState, 2);
  EXPECT_EQ(selectedCar, 0);
  EXPECT_EQ(selectedTrack, 1);
  // read back from the file the game has just written
  std::vector<unsigned char> bytes = ReadFileBytes(kCareerPath);
  ASSERT_EQ(bytes.size(), 708u);
  for (bool& u : carUnlocked) u = true;
  ASSERT_TRUE(DecodeCareer(bytes.data(), long(bytes.size())));
  for (int v = 0; v < 18; ++v) EXPECT_EQ(carUnlocked[v], v < 4) << "vehicle " << v;
  for (auto& row : carUpgrades)
    for (int level : row) EXPECT_EQ(level, 0);
  for (int t = 0; t < 24; ++t) {
    EXPECT_EQ(trackRecords[t].bestPlace, 0) << "track " << t + 1;
    EXPECT_EQ(trackRecords[t].flag, t % 2) << "the flags are carried over";
  }
  EXPECT_EQ(tracksOpen, 1);
  EXPECT_EQ(careerPoints, 0);
  EXPECT_EQ(careerMoney, 350);
}

}  // namespace
