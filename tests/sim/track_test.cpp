// Four trucks on a generated track: the grid settles on the springs, and from the
// start the opponents and a scripted player drive the course.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "race/race.h"
#include "saves/saves.h"
#include "scene_util.h"
#include "sim/sim.h"

namespace {

constexpr float kFrame = 1.67f;

class GeneratedTrack : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    soundOn = false;
    raceFinished = false;
    for (bool& k : keys) k = false;
    selectedCar = 0;
    // A table entry of zero or less gives no usable rating, so the player then gets 0.5.
    carRating[0] = vehicleTable[0][0] > 0 ? vehicleTable[0][0] : 0.5f;
    if (!LoadTrackPhysics(GetParam())) GTEST_SKIP() << "no generated track " << GetParam();
  }
  // gtest calls this even when SetUp skipped, so the unload also runs after a failed load.
  void TearDown() override {
    for (bool& k : keys) k = false;
    UnloadTrackPhysics();
  }
};

TEST_P(GeneratedTrack, GridSettlesOnTheRoadThenTheTrucksDriveTheCourse) {
  raceCountdown = true;
  // 400 frames, about 6.7 s of the game's clock, let the springs settle before anything is
  // measured.
  for (int i = 0; i < 400; ++i) StepRaceWorld(kFrame);
  for (const Truck& t : trucks) {
    // Column 1 is the body's up axis in the world; its y is the cosine of the tilt, so 0.98 allows
    // about 11 degrees.
    Vec3 up = GetBodyRotation(t.body).c[1];
    EXPECT_GT(up.y, 0.98f) << "truck " << t.index << " sits level";
    for (int w = 0; w < 4; ++w) {
      // Extension is 1 minus the sensor depth: resting depths near 0.2 in front and 0.167 behind
      // give 0.8 and 0.83, while a wheel in the air reads 1.
      EXPECT_GT(t.wheelExtension[w], 0.7f) << t.index << " wheel " << w;
      EXPECT_LT(t.wheelExtension[w], 0.9f) << t.index << " wheel " << w;
    }
  }
  for (int w = 0; w < 4; ++w) EXPECT_EQ(wheelSurface[w], 0) << "the grid is on the road";

  raceCountdown = false;
  int target = 0;
  float lowest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
  for (int i = 0; i < 60 * 60; ++i) {
    // The aim moves on within 15 units of a waypoint and wraps after lastWaypoint, which is an
    // index and not a count.
    if ((GetBodyPosition(trucks[0].body) - waypoints[target].position).Length() < 15)
      target = target == lastWaypoint ? 0 : target + 1;
    SteerPlayerAt(target);
    StepRaceWorld(kFrame);
    for (int a = 0; a < 4; ++a) lowest[a] = std::fmin(lowest[a], GetBodyPosition(trucks[a].body).y);
  }
  std::printf("[ track %d ] checkpoints passed in 60 s: %d %d %d %d\n", GetParam(), trucks[0].checkpointsPassed,
              trucks[1].checkpointsPassed, trucks[2].checkpointsPassed, trucks[3].checkpointsPassed);
  for (const Truck& t : trucks) {
    // Measured from the first waypoint's height, since the track need not lie at zero; lowest was
    // filled by slot, so index has to equal the slot.
    EXPECT_GE(t.checkpointsPassed, 3) << "truck " << t.index;
    // nobody fell through the ground
    EXPECT_GT(lowest[t.index], waypoints[0].position.y - 50) << "truck " << t.index;
  }
}

TEST_P(GeneratedTrack, ParkedPlayerStaysPutWhileTheOpponentsLeave) {
  raceCountdown = true;
  for (int i = 0; i < 400; ++i) StepRaceWorld(kFrame);
  raceCountdown = false;
  Vec3 parked = GetBodyPosition(trucks[0].body);
  // Started at the opposite ends of the extension's range, so the first frame replaces both.
  float lowest = 1, highest = 0;
  // No key is set after SetUp cleared them, so the player's truck gets no command for these 20 s.
  for (int i = 0; i < 60 * 20; ++i) {
    StepRaceWorld(kFrame);
    float e = trucks[0].wheelExtension[0];
    lowest = std::fmin(lowest, e);
    highest = std::fmax(highest, e);
  }
  Vec3 moved = GetBodyPosition(trucks[0].body) - parked;
  // Only the horizontal shift counts here; bobbing on the springs is caught by the extension's
  // spread below.
  EXPECT_LT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 0.01f);
  EXPECT_LT(highest - lowest, 0.002f);
  for (int a = 1; a < 4; ++a) EXPECT_GE(trucks[a].checkpointsPassed, 2) << "opponent " << a;
}

INSTANTIATE_TEST_SUITE_P(Tracks, GeneratedTrack, ::testing::Values(1, 8));

}  // namespace
