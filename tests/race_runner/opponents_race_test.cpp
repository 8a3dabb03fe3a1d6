// Whole races on a real track: the opponents no longer finish as one convoy, the seed
// changes the race, and the difficulty orders their times.
#include <gtest/gtest.h>

#include "runner.h"

namespace {

class OpponentRaces : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitRaceRunner(); }
  static void TearDownTestSuite() { ShutdownRaceRunner(); }
  static RunnerReport Race(int track, unsigned seed, int difficulty) {
    RunnerOptions options;
    options.track = track;
    options.seed = seed;
    options.difficulty = difficulty;
    RunnerReport report;
    EXPECT_TRUE(RunRace(options, &report));
    for (int i = 1; i <= 3; ++i) {
      EXPECT_GT(report.trucks[i].fourLapTime, 0.0f) << "opponent " << i << " track " << track;
      EXPECT_EQ(report.trucks[i].recoveries, 0) << "opponent " << i << " track " << track;
      EXPECT_LT(report.trucks[i].longestStuck, 1.0f) << "opponent " << i << " track " << track;
    }
    return report;
  }
  static float MeanOpponentTime(const RunnerReport& r) {
    return (r.trucks[1].fourLapTime + r.trucks[2].fourLapTime + r.trucks[3].fourLapTime) / 3.0f;
  }
};

TEST_F(OpponentRaces, SpreadOutAndTheSeedChangesWhoWins) {
  // track 1 was a convoy within 0.4 s whatever the seed
  const RunnerReport a = Race(1, 1, 1), b = Race(1, 2, 1);
  EXPECT_GE(a.opponentSpread, 3.0f);
  EXPECT_GE(b.opponentSpread, 3.0f);
  bool differ = false;
  for (int i = 1; i <= 3; ++i) differ = differ || a.trucks[i].fourLapTime != b.trucks[i].fourLapTime;
  EXPECT_TRUE(differ);
}

TEST_F(OpponentRaces, HarderOpponentsFinishSooner) {
  const float easy = MeanOpponentTime(Race(2, 4, 0));
  const float normal = MeanOpponentTime(Race(2, 4, 1));
  const float hard = MeanOpponentTime(Race(2, 4, 2));
  EXPECT_GT(easy, normal + 2.0f);
  EXPECT_GT(normal, hard + 2.0f);
}

}  // namespace
