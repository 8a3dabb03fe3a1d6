// Every track raced from the grid to the last opponent's fourth lap, by the race runner.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runner.h"

namespace {

// A truck stuck for longer than this in a row means the course traps it.
constexpr float kLongestStuckAllowed = 10.0f;
// A few rightings a race may happen in a scrum; more mean the course keeps tipping or
// trapping trucks.
constexpr int kRecoveriesAllowed = 3;

class RaceOnTrack : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { InitRaceRunner(); }
  static void TearDownTestSuite() { ShutdownRaceRunner(); }
};

void CheckRace(int track, float frameStep) {
  RunnerOptions options;
  options.track = track;
  options.frameStep = frameStep;
  RunnerReport report;
  ASSERT_TRUE(RunRace(options, &report)) << "track " << options.track << " did not load";
  std::string summary = FormatReport(report);
  std::printf("frame step %.2f: %s", frameStep, summary.c_str());

  const float bound = FourLapBound(report.trackLength);
  EXPECT_TRUE(report.finished) << summary;
  EXPECT_GE(report.place, 1) << summary;
  EXPECT_LE(report.place, 4) << summary;
  for (int i = 1; i < 4; ++i) {
    const RunnerTruck& t = report.trucks[i];
    ASSERT_EQ(t.lapTimes.size(), 4u) << "opponent " << i << " did not complete four laps\n" << summary;
    EXPECT_LE(t.fourLapTime, bound) << "opponent " << i << "\n" << summary;
    EXPECT_LE(t.longestStuck, kLongestStuckAllowed) << "opponent " << i << "\n" << summary;
    EXPECT_LE(t.recoveries, kRecoveriesAllowed) << "opponent " << i << "\n" << summary;
    // faster than the free speed limit all the way round means the loop was cut; a
    // lap slower than a quarter of the four-lap bound, a truck held up for most of it
    for (float lap : t.lapTimes) {
      EXPECT_GT(lap, report.trackLength / (30.0f * 2.4f)) << "opponent " << i << "\n" << summary;
      EXPECT_LT(lap, bound / 4.0f) << "opponent " << i << "\n" << summary;
    }
    // the game's lap clock against the runner's own count of frames between the passes
    ASSERT_EQ(t.framedLaps.size(), t.lapTimes.size()) << summary;
    for (size_t k = 0; k < t.lapTimes.size(); ++k) {
      EXPECT_NEAR(t.lapTimes[k], t.framedLaps[k], 0.01f * frameStep + 1e-3f) << "opponent " << i << " lap " << k + 1;
    }
  }
}

// a 60 Hz display
TEST_P(RaceOnTrack, OpponentsDriveFourLapsWithoutGettingStuck) { CheckRace(GetParam(), 1.67f); }

// the software renderer on a slow machine: 20 frames a second, three times the step
TEST_P(RaceOnTrack, TheSameAtTwentyFramesASecond) { CheckRace(GetParam(), 5.0f); }

INSTANTIATE_TEST_SUITE_P(AllTracks, RaceOnTrack, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
