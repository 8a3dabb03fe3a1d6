// The top bar's gaps: how far a truck has come along the racing line, when it came
// past each point, and the player's neighbours with the seconds to them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/race_gaps.h"
#include "race/race.h"

namespace {

// A square loop of 100 with a waypoint every 25 (a lap of 400): east from the lap line
// at the origin, south (+z), west, north back. Checkpoints at the three far corners.
std::vector<Waypoint> SquareLoop(bool checkpoints) {
  std::vector<Waypoint> loop;
  const Vec3 corners[4] = {Vec3(0, 0, 0), Vec3(100, 0, 0), Vec3(100, 0, 100), Vec3(0, 0, 100)};
  for (int side = 0; side < 4; ++side) {
    const Vec3 a = corners[side], b = corners[(side + 1) % 4];
    for (int k = 0; k < 4; ++k) {
      Waypoint w;
      w.position = a + (b - a) * (float(k) / 4.0f);
      w.position.y = float(side);  // heights do not count
      w.isCheckpoint = checkpoints && side > 0 && k == 0;
      loop.push_back(w);
    }
  }
  return loop;
}

TEST(RaceDistance, AlongTheStretchTheCheckpointsPassedGive) {
  const std::vector<Waypoint> loop = SquareLoop(true);
  const CourseDistances course = MeasureCourse(loop.data(), int(loop.size()));
  ASSERT_FLOAT_EQ(course.lap, 400.0f);
  ASSERT_EQ(course.checkpoints, (std::vector<int>{0, 4, 8, 12}));
  struct Case {
    const char* what;
    int passed;
    Vec3 position;
    float distance;
  } cases[] = {
      {"on the grid, short of the lap line", 0, Vec3(0, 0, 10), -10},
      {"past the line", 1, Vec3(10, 0, 3), 10},
      {"wide of the line", 1, Vec3(50, 0, -8), 50},
      {"the line taken a little short of it", 1, Vec3(-5, 0, 0), -5},
      {"past a checkpoint it went round: no further than it", 1, Vec3(100, 0, 30), 100},
      {"on the second side", 2, Vec3(100, 0, 50), 150},
      {"on the last side, the line to come", 4, Vec3(0, 0, 50), 350},
      {"a lap on", 5, Vec3(50, 0, 0), 450},
      {"two laps on, on the third side", 11, Vec3(40, 0, 100), 1060},
  };
  for (const Case& c : cases) EXPECT_NEAR(RaceDistance(course, c.passed, c.position), c.distance, 1e-3f) << c.what;

  // with the lap line the only checkpoint a lap is a single stretch
  const std::vector<Waypoint> open = SquareLoop(false);
  const CourseDistances plain = MeasureCourse(open.data(), int(open.size()));
  ASSERT_EQ(plain.checkpoints, (std::vector<int>{0}));
  EXPECT_NEAR(RaceDistance(plain, 1, Vec3(100, 0, 50)), 150, 1e-3f);
  EXPECT_NEAR(RaceDistance(plain, 2, Vec3(0, 0, 20)), 780, 1e-3f);
}

TEST(PassingTimes, FurthestPointsByTheClockBackingUpAddsNothing) {
  PassingTimes t;
  float clock = -1;
  EXPECT_FALSE(t.TimeAt(0, &clock));
  t.Record(0, 0);
  t.Record(1, 10);
  t.Record(2, 20);
  t.Record(3, 15);  // backing up: passes nothing twice
  ASSERT_TRUE(t.TimeAt(15, &clock));
  EXPECT_FLOAT_EQ(clock, 1.5f);
  ASSERT_TRUE(t.TimeAt(-5, &clock));
  EXPECT_FLOAT_EQ(clock, 0.0f) << "behind its first record: passed then";
  EXPECT_FALSE(t.TimeAt(20.5f, &clock));
  // creeping on in steps shorter than the records' spacing: the furthest point
  // always has its time
  for (int k = 1; k <= 5; ++k) {
    t.Record(3.0f + 0.1f * float(k), 20.0f + 0.05f * float(k));
    ASSERT_TRUE(t.TimeAt(20.0f + 0.05f * float(k), &clock)) << k;
    EXPECT_NEAR(clock, 3.0f + 0.1f * float(k), 1e-4f);
  }
}

// Four trucks on the same run of speeds (slow bends, fast straights), each a number of
// seconds behind the clock: the gaps are those seconds, whatever the speed is where
// the trucks are.
TEST(GapsAt, SecondsBetweenNeighboursWhateverTheSpeed) {
  auto along = [](float t) { return t <= 0 ? 0.0f : 12.0f * t + 6.0f * std::sin(1.3f * t); };
  struct Case {
    const char* what;
    float late[4];  // seconds each truck runs behind the clock
    bool racing[4];
    int ahead, behind;
    float toAhead, toBehind;
  } cases[] = {
      {"between two", {1.0f, 0.0f, 2.5f, 4.0f}, {true, true, true, true}, 1, 2, 1.0f, 1.5f},
      {"leading: the gap back to the second", {-1.2f, 0.0f, 2.5f, 4.0f}, {true, true, true, true}, -1, 1, 0, 1.2f},
      {"last: no one behind", {5.0f, 0.0f, 2.5f, 4.0f}, {true, true, true, true}, 3, -1, 1.0f, 0},
      {"level counts as ahead", {2.5f, 0.0f, 2.5f, 4.0f}, {true, true, true, true}, 2, 3, 0.0f, 1.5f},
      {"a truck not racing is no neighbour", {1.0f, 0.0f, 2.5f, 4.0f}, {true, false, true, true}, -1, 2, 0, 1.5f},
  };
  for (const Case& c : cases) {
    PassingTimes times[4];
    float distance[4] = {};
    const float now = 20.0f;
    for (int step = 0; step <= 2000; ++step) {
      const float clock = 0.01f * float(step);
      for (int k = 0; k < 4; ++k) {
        distance[k] = along(clock - c.late[k]);
        times[k].Record(clock, distance[k]);
      }
    }
    const RaceGaps g = GapsAt(now, distance, times, c.racing);
    EXPECT_EQ(g.ahead, c.ahead) << c.what;
    EXPECT_EQ(g.behind, c.behind) << c.what;
    if (c.ahead >= 0) {
      EXPECT_NEAR(g.toAhead, c.toAhead, 0.02f) << c.what;
    }
    if (c.behind >= 0) {
      EXPECT_NEAR(g.toBehind, c.toBehind, 0.02f) << c.what;
    }
  }
}

}  // namespace
