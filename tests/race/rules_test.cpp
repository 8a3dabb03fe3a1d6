#include <gtest/gtest.h>

#include "race/laps.h"
#include "race/race.h"
#include "race/race_util.h"
#include "sim/sim.h"

namespace {

// Checkpoint counting on a table of its own; the trucks need no bodies for it.
class Checkpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // 40 waypoints 8 apart, checkpoints at 10, 20 and 30 (and the lap line at 0)
    ASSERT_TRUE(UseWaypoints(StraightWaypoints(40, 8.0f, 10)));
    ResetRaceState(0);
    raceCountdown = false;
    for (int i = 0; i < 4; ++i) {
      trucks[i].index = i;
      trucks[i].laps = 0;
      trucks[i].nextCheckpoint = 0;
      trucks[i].checkpointsPassed = 0;
    }
  }
  // puts the truck on its next checkpoint
  void Pass(int i) { PassCheckpoints(trucks[i], waypoints[trucks[i].nextCheckpoint].position + Vec3(0, 1, 2)); }
};

TEST_F(Checkpoints, ReachedOnlyCloserThanFifteen) {
  struct Case {
    Vec3 offset;
    bool passed;
  } cases[] = {{Vec3(15, 0, 0), false},    {Vec3(0, 0, -15), false},   {Vec3(9, 12, 0), false},
               {Vec3(14.99f, 0, 0), true}, {Vec3(0, -14.9f, 0), true}, {Vec3(0, 0, 0), true}};
  for (const Case& c : cases) {
    SetUp();
    trucks[2].nextCheckpoint = 10;
    PassCheckpoints(trucks[2], waypoints[10].position + c.offset);
    EXPECT_EQ(trucks[2].checkpointsPassed, c.passed ? 1 : 0) << c.offset.x << " " << c.offset.y;
    EXPECT_EQ(trucks[2].nextCheckpoint, c.passed ? 20 : 10);
  }
}

TEST_F(Checkpoints, LapLineThenEveryFlaggedWaypointInOrder) {
  std::vector<int> nexts;
  for (int k = 0; k < 5; ++k) {
    Pass(1);
    nexts.push_back(trucks[1].nextCheckpoint);
  }
  EXPECT_EQ(nexts, (std::vector<int>{10, 20, 30, 0, 10}));
  EXPECT_EQ(trucks[1].laps, 2);
  EXPECT_EQ(trucks[1].checkpointsPassed, 5);
}

TEST_F(Checkpoints, FifthPassOfTheLineEndsThePlayersRaceWithFourLaps) {
  raceTimer = 3.0f;
  for (int lap = 1; lap <= 4; ++lap) {
    Pass(0);  // the line: lap `lap` begins
    EXPECT_EQ(trucks[0].laps, lap);
    EXPECT_FALSE(raceFinished) << lap;
    for (int k = 0; k < 3; ++k) Pass(0);
  }
  EXPECT_EQ(trucks[0].nextCheckpoint, 0);
  Pass(0);
  EXPECT_TRUE(raceFinished);
  EXPECT_EQ(trucks[0].laps, 4);
  EXPECT_EQ(raceTimer, 0.0f);
  EXPECT_EQ(trucks[0].checkpointsPassed, 17);

  // opponents never finish: their counts simply go on
  for (int k = 0; k < 30; ++k) Pass(3);
  EXPECT_EQ(trucks[3].laps, 8);
}

TEST_F(Checkpoints, PlaceCountsLevelOpponentsAsAhead) {
  struct Case {
    int opponents[3];
    int playerBefore;
    int place;
  } cases[] = {
      {{5, 5, 5}, 4, 4},  // all level after the pass: fourth
      {{5, 5, 3}, 4, 3},  // two level, one behind
      {{6, 5, 5}, 4, 4}, {{6, 5, 4}, 4, 3}, {{4, 4, 4}, 4, 1}, {{2, 1, 0}, 1, 2}, {{9, 9, 9}, 0, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int j = 0; j < 3; ++j) trucks[j + 1].checkpointsPassed = c.opponents[j];
    trucks[0].checkpointsPassed = c.playerBefore;
    Pass(0);
    EXPECT_EQ(playerPlace, c.place) << c.opponents[0] << " " << c.opponents[1] << " " << c.opponents[2] << " vs "
                                    << c.playerBefore + 1;
  }
  // between the player's checkpoints the place stays, whatever the opponents do
  SetUp();
  Pass(0);
  ASSERT_EQ(playerPlace, 1);
  for (int k = 0; k < 4; ++k) Pass(2);
  EXPECT_EQ(playerPlace, 1);
}

TEST_F(Checkpoints, TrackWhoseOnlyCheckpointIsTheLapLine) {
  // flags 0 and 2 everywhere: no waypoint but 0 counts
  std::vector<WaypointRecord> loop = StraightWaypoints(30, 8.0f, 0);
  loop[5].flag = 2;
  ASSERT_TRUE(UseWaypoints(loop));
  trucks[1].checkpointsPassed = 1;
  for (int lap = 1; lap <= 3; ++lap) {
    Pass(0);
    EXPECT_EQ(trucks[0].nextCheckpoint, 0);
    EXPECT_EQ(trucks[0].laps, lap);
    EXPECT_EQ(trucks[0].checkpointsPassed, lap);
  }
  EXPECT_EQ(playerPlace, 1);
  // the one checkpoint ends the race as well
  Pass(0);
  Pass(0);
  EXPECT_TRUE(raceFinished);
  EXPECT_EQ(trucks[0].laps, 4);
}

TEST_F(Checkpoints, LastCheckpointOfTheTableLeadsBackToTheLine) {
  std::vector<WaypointRecord> loop = StraightWaypoints(12, 8.0f, 0);
  loop[11].flag = 1;  // the last waypoint
  ASSERT_TRUE(UseWaypoints(loop));
  Pass(1);
  EXPECT_EQ(trucks[1].nextCheckpoint, 11);
  Pass(1);
  EXPECT_EQ(trucks[1].nextCheckpoint, 0);
}

// ---- route markers ----------------------------------------------------------------

TEST(Markers, FadeInOverTheirFirstTenUnitsBetweenTenAndAHundred) {
  struct Case {
    float distance, alpha;
  } cases[] = {{0, 0}, {5, 0}, {10, 0}, {10.5f, 0.05f}, {15, 0.5f}, {20, 1}, {50, 1}, {99.9f, 1}, {100, 0}, {150, 0}};
  for (const Case& c : cases) EXPECT_NEAR(MarkerAlpha(c.distance), c.alpha, 1e-5f) << c.distance;
}

// A race start leaves nothing of the race before it, and keeps what the game keeps for
// the whole run.
TEST(RaceStart, LeavesNothingOfTheLastRaceAndKeepsWhatTheRunKeeps) {
  ResetRaceState(0);  // (the first start of a run reads the records)
  // the end of a race the race runner kept going
  raceCountdown = false;
  raceFinished = true;
  raceTimer = 7.0f;
  playerPlace = 1;
  lapsInRace = 1 << 20;
  raceClock = 170.0f;
  truckLaps[2].lapCount = 4;
  truckLaps[0].bestLap = 40.0f;
  newBestFlash = 1.0f;
  newLapRecord = newRaceRecord = true;
  cameraOrbitAngle = 3.0f;
  raceCues.checkpointPassed = true;
  ghostRecording.samples.resize(3);
  // and what the run keeps
  const TrackTimes record = raceRecords[3];
  raceRecords[3] = {40.0f, 2, 170.0f, 2};
  ghostShown = false;
  cameraMode = 1;

  ResetRaceState(4);
  EXPECT_TRUE(raceCountdown);
  EXPECT_FALSE(raceFinished);
  EXPECT_EQ(raceTimer, 0.0f);
  EXPECT_EQ(playerPlace, 4);
  EXPECT_EQ(lapsInRace, 4);
  EXPECT_EQ(raceClock, 0.0f);
  EXPECT_EQ(lapClockTrack, 4);
  for (const TruckLaps& t : truckLaps) {
    EXPECT_EQ(t.lapCount, 0);
    EXPECT_EQ(t.bestLap, 0.0f);
  }
  EXPECT_EQ(newBestFlash, 0.0f);
  EXPECT_FALSE(newLapRecord);
  EXPECT_FALSE(newRaceRecord);
  EXPECT_EQ(cameraOrbitAngle, 0.0f);
  EXPECT_FALSE(raceCues.checkpointPassed);
  EXPECT_TRUE(ghostRecording.samples.empty());

  EXPECT_EQ(raceRecords[3].bestLap, 40.0f);
  EXPECT_FALSE(ghostShown);
  EXPECT_EQ(cameraMode, 1);
  raceRecords[3] = record;
  ghostShown = true;
  cameraMode = 0;
  ResetRaceState(0);
}

}  // namespace
