// The opponents' own paces and lines: drawn per race, around today's pace, and the
// line beside a slower truck close ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/random.h"
#include "race/race.h"
#include "race/race_util.h"

namespace {

std::vector<float> PacesForSeed(unsigned seed) {
  SeedGameRandom(seed);
  DrawOpponentDrivers();
  return {opponentDrivers[1].pace, opponentDrivers[2].pace, opponentDrivers[3].pace};
}

TEST(OpponentPace, MeanAtNormalIsTodaysAndEachOpponentDiffers) {
  opponentDifficulty = 1;
  std::vector<std::vector<float>> seen;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::vector<float> paces = PacesForSeed(seed);
    const float rating = 0.6f;
    float power = 0.0f;
    for (float pace : paces) power += OpponentPower(pace, rating);
    EXPECT_NEAR(power / 3.0f, 1.05f * rating, 1e-5f) << "seed " << seed;
    std::vector<float> sorted = paces;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(sorted[1] - sorted[0], 0.01f) << "seed " << seed;
    EXPECT_GT(sorted[2] - sorted[1], 0.01f) << "seed " << seed;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_LE(std::fabs(opponentDrivers[i].lineOffset), kOpponentRoadLimit) << "seed " << seed;
      EXPECT_EQ(opponentDrivers[i].passing, -1);
    }
    seen.push_back(paces);
  }
  // the seed decides who is fast: consecutive seeds give other paces, and every
  // opponent is the fastest in some race
  int fastestCount[3] = {0, 0, 0};
  for (size_t s = 0; s < seen.size(); ++s) {
    if (s > 0) {
      EXPECT_NE(seen[s], seen[s - 1]) << "seed " << s + 1;
    }
    ++fastestCount[std::max_element(seen[s].begin(), seen[s].end()) - seen[s].begin()];
  }
  for (int count : fastestCount) EXPECT_GT(count, 0);
  // the same seed, the same race
  EXPECT_EQ(PacesForSeed(7), PacesForSeed(7));
}

TEST(OpponentPace, DifficultyOrdersEveryOpponentsPower) {
  SeedGameRandom(3);
  DrawOpponentDrivers();
  for (int i = 1; i <= 3; ++i) {
    float power[3];
    for (int d = 0; d < 3; ++d) {
      opponentDifficulty = d;
      power[d] = OpponentPower(opponentDrivers[i].pace, 0.55f);
    }
    EXPECT_LT(power[0], power[1]) << "opponent " << i;
    EXPECT_LT(power[1], power[2]) << "opponent " << i;
  }
  opponentDifficulty = 1;
}

// ---- the line beside a slower truck ---------------------------------------------------

// A straight road along +x (its left is -z), an opponent at x = 200 on its own line.
class PassingLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseWaypoints(StraightWaypoints(100, 8.0f, 10)));
    driver = OpponentDriver();
    driver.lineOffset = 1.0f;
    driver.offset = 1.0f;
  }
  // Where a truck this far left of the racing line stands, x along the road.
  static Vec3 OnRoad(float x, float offset) { return Vec3(x, 0.5f, -offset); }
  // Drives the opponent for some seconds at this speed beside the other truck, both
  // moving along; the other truck keeps its offset and falls back by `gain` a second.
  void Drive(float seconds, float ahead, float otherOffset, float otherSpeed, float lookAngle = 0.0f,
             float gain = 0.0f) {
    const Hundredths step = 1.67f;
    for (float t = 0.0f; t < seconds; t += 0.0167f) {
      NearbyTruck other;
      other.position = OnRoad(200.0f + ahead - gain * t, otherOffset);
      other.speed = otherSpeed;
      ChooseOpponentLine(&driver, OnRoad(200.0f, driver.offset), Vec3(1, 0, 0), 15.0f, lookAngle, &other, 1, step);
      maxOffset = std::max(maxOffset, std::fabs(driver.offset));
    }
  }
  OpponentDriver driver;
  float maxOffset = 0.0f;
};

TEST_F(PassingLine, CloseBehindASlowerTruckTakesALineBesideItWithinTheRoad) {
  struct Case {
    float otherOffset;  // where the slower truck runs
    float side;         // +1: the pass is to its left, -1 to its right
  } cases[] = {
      {1.0f, -1.0f},  // on our own line, left of centre: by on the right, where the road is wider
      {-1.5f, 1.0f},  // right of centre: by on the left
      {-3.5f, 1.0f},  // near the right edge
      {3.9f, -1.0f},  // near the left edge
  };
  for (const Case& c : cases) {
    SetUp();
    driver.offset = driver.lineOffset = c.otherOffset + 0.5f;  // right behind it
    Drive(3.0f, 9.0f, c.otherOffset, 12.0f);
    EXPECT_GE(driver.passing, 0) << c.otherOffset;
    EXPECT_GE(c.side * (driver.offset - c.otherOffset), 3.0f) << c.otherOffset << " -> " << driver.offset;
    EXPECT_LE(maxOffset, kOpponentRoadLimit) << c.otherOffset;
  }
}

TEST_F(PassingLine, BackToItsOwnLineOnceBy) {
  Drive(2.0f, 9.0f, 1.0f, 12.0f);
  ASSERT_GE(driver.passing, 0);
  ASSERT_GT(std::fabs(driver.offset - 1.0f), 2.5f);
  // the slower truck drops behind: 9 ahead to 21 behind over 5 s
  Drive(5.0f, 9.0f, 1.0f, 12.0f, 0.0f, 6.0f);
  Drive(3.0f, -21.0f, 1.0f, 12.0f);
  EXPECT_EQ(driver.passing, -1);
  EXPECT_NEAR(driver.offset, driver.lineOffset, 0.01f);
}

TEST_F(PassingLine, KeepsItsLineWhereNoPassIsCalledFor) {
  struct Case {
    const char* what;
    float ahead, otherOffset, otherSpeed, lookAngle;
  } cases[] = {
      {"in a bend (look-ahead angle large)", 9.0f, 1.0f, 12.0f, 0.5f},
      {"the truck ahead is faster", 9.0f, 1.0f, 18.0f, 0.0f},
      {"the truck ahead is far", 30.0f, 1.0f, 12.0f, 0.0f},
      {"the truck ahead runs on another line", 9.0f, -3.0f, 12.0f, 0.0f},
      {"the truck is behind", -8.0f, 1.0f, 12.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    Drive(3.0f, c.ahead, c.otherOffset, c.otherSpeed, c.lookAngle);
    EXPECT_EQ(driver.passing, -1) << c.what;
    EXPECT_FLOAT_EQ(driver.offset, 1.0f) << c.what;
  }
}

TEST_F(PassingLine, TheSteeringTargetLiesAcrossTheRoad) {
  const Vec3 target = OffsetWaypoint(10, 3.0f);
  EXPECT_FLOAT_EQ(target.x, waypoints[10].position.x);
  EXPECT_FLOAT_EQ(target.z, waypoints[10].position.z - 3.0f);  // left of +x is -z
}

}  // namespace
