#include <gtest/gtest.h>

#include <cmath>

#include "race/race.h"
#include "race/race_util.h"
#include "sim/sim.h"

namespace {

// ---- target and look-ahead ----------------------------------------------------------------

class Route : public ::testing::Test {
 protected:
  // 100 waypoints 8 apart along +x
  void SetUp() override { ASSERT_TRUE(UseWaypoints(StraightWaypoints(100, 8.0f, 10))); }
  Vec3 At(int i, float dx = 0.0f) { return waypoints[i].position + Vec3(dx, 0, 0); }
};

TEST_F(Route, GridStartWithinReachMovesTheTargetToWaypointOne) {
  int target = 0, look = 0;
  // opponent 1 stands 10 behind waypoint 0, standing still
  AdvanceOpponentRoute(At(0, -10.0f) + Vec3(0, 0.1f, -1.8f), 0.0f, &target, &look);
  EXPECT_EQ(target, 1);
  EXPECT_EQ(look, 2);  // trunc(0.35 * 0 + 1) = 1 beyond the new target
}

TEST_F(Route, TargetMovesOnlyWhenCloserThanFifteen) {
  int target = 10, look = 12;
  AdvanceOpponentRoute(At(10, -15.0f), 20.0f, &target, &look);
  EXPECT_EQ(target, 10);
  EXPECT_EQ(look, 12);
  AdvanceOpponentRoute(At(10, -14.99f), 20.0f, &target, &look);
  EXPECT_EQ(target, 11);
}

TEST_F(Route, LookAheadByTruncatedSpeedAndNeverBack) {
  struct Case {
    float speed;
    int lookBefore;
    int lookAfter;
  } cases[] = {
      {20.0f, 0, 11 + 8},                  // trunc(0.35 * 20 + 1) = 8
      {19.9f, 0, 11 + 7},                  // trunc(7.965) = 7
      {2.0f, 0, 11 + 1},  {0.0f, 30, 30},  // already further ahead: stays
      {20.0f, 25, 25},
  };
  for (const Case& c : cases) {
    int target = 10, look = c.lookBefore;
    AdvanceOpponentRoute(At(10), c.speed, &target, &look);
    EXPECT_EQ(target, 11) << c.speed;
    EXPECT_EQ(look, c.lookAfter) << c.speed << " from " << c.lookBefore;
  }
}

TEST_F(Route, LookAheadWrapsBeforeTheTargetAndKeepsFollowing) {
  int target = 94, look = 0;
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 9; ++i) {
    AdvanceOpponentRoute(waypoints[target].position, 20.0f, &target, &look);
    seen.push_back({target, look});
  }
  std::vector<std::pair<int, int>> expected = {{95, 3}, {96, 4}, {97, 5}, {98, 6}, {99, 7},
                                               {0, 8},  {1, 9},  {2, 10}, {3, 11}};
  EXPECT_EQ(seen, expected);
}

TEST(RouteShortLoop, LookAheadStaysInsideTheLoopAtAnySpeed) {
  ASSERT_TRUE(UseWaypoints(StraightWaypoints(2, 8.0f, 0)));
  for (float speed : {0.0f, 20.0f, 300.0f, 5000.0f}) {
    int target = 0, look = 0;
    for (int i = 0; i < 5; ++i) {
      AdvanceOpponentRoute(waypoints[target].position, speed, &target, &look);
      EXPECT_GE(look, 0) << speed;
      EXPECT_LE(look, lastWaypoint) << speed;
      EXPECT_EQ(target, (i + 1) % 2);
    }
  }
}

TEST(RouteAngles, LeftIsPositiveAndHeightIsIgnored) {
  ASSERT_TRUE(UseWaypoints({{10, 5, -10, 0}, {10, -30, 10, 0}, {-10, 0, 0, 0}}));
  float steerAngle = 0, lookAngle = 0;
  OpponentRouteAngles(Vec3(0, 0, 0), Vec3(1, 0, 0), 0, 1, &steerAngle, &lookAngle);
  EXPECT_NEAR(steerAngle, kPi / 4, 1e-5f);  // ahead and to the left (-z)
  EXPECT_NEAR(lookAngle, -kPi / 4, 1e-5f);  // ahead and to the right
  OpponentRouteAngles(Vec3(0, 0, 0), Vec3(1, 0, 0), 2, 2, &steerAngle, &lookAngle);
  EXPECT_NEAR(std::fabs(steerAngle), kPi, 1e-5f);  // straight behind
}

// ---- speed limit, steering, drive and brake ---------------------------------------------

TEST(SpeedLimit, FreeUpToPointTwoThenFallingToThreeAtOnePointTwo) {
  struct Case {
    float angle, limit;
  } cases[] = {{0.0f, 30}, {0.2f, 30}, {-0.2f, 30}, {0.21f, 14.88f}, {0.7f, 9},
               {-0.7f, 9}, {1.2f, 3},  {-1.2f, 3},  {2.5f, 3},       {kPi, 3}};
  for (const Case& c : cases) EXPECT_NEAR(OpponentSpeedLimit(c.angle), c.limit, 1e-4f) << c.angle;
}

TEST(Steering, GainOfOnePointTwoWithinPointSeven) {
  struct Case {
    float angle, steer;
  } cases[] = {{0.0f, 0}, {0.25f, 0.3f}, {-0.25f, -0.3f}, {0.5833f, 0.7f}, {2.0f, 0.7f}, {-3.0f, -0.7f}};
  for (const Case& c : cases) EXPECT_NEAR(OpponentSteer(c.angle), c.steer, 1e-4f) << c.angle;
}

// Below the limit an opponent shifts where the player's drivetrain shifts, pulls the
// same through each gear, less in every higher gear, and in proportion to its power.
TEST(DriveForce, ShiftsWithTheDrivetrainAndPullsLessInEachHigherGear) {
  for (float power : {0.525f, 1.05f}) {
    SCOPED_TRACE(power);
    float gearForce[6] = {0, 0, 0, 0, 0, 0};
    int lastGear = 1;
    for (int step = 1; step < 300; ++step) {  // speeds 0.1 to 29.9, below the limit 30
      const float speed = 0.1f * float(step);
      int wanted = 0;
      const float force = OpponentDriveForce(speed, 30.0f, true, power, 7.0f, &wanted);
      ASSERT_EQ(wanted, GearForSpeed(speed)) << speed;
      ASSERT_GE(wanted, lastGear) << speed;  // never shifts down while speeding up
      if (gearForce[wanted] == 0.0f) gearForce[wanted] = force;
      EXPECT_FLOAT_EQ(force, gearForce[wanted]) << speed;
      lastGear = wanted;
    }
    EXPECT_EQ(lastGear, 5);
    for (int gear = 1; gear <= 5; ++gear) {
      EXPECT_GT(gearForce[gear], 0.0f) << gear;
      if (gear > 1) {
        EXPECT_LT(gearForce[gear], gearForce[gear - 1]) << gear;
      }
      // twice the power, twice the pull
      int wanted = 0;
      EXPECT_NEAR(OpponentDriveForce(float(4 * gear), 30.0f, true, 2 * power, 0.0f, &wanted),
                  2 * OpponentDriveForce(float(4 * gear), 30.0f, true, power, 0.0f, &wanted), 1e-3f);
    }
    // standing exactly still (as the grid leaves a truck) starts in first gear
    int wanted = 3;
    EXPECT_EQ(OpponentDriveForce(0.0f, 30.0f, true, power, 0.01f, &wanted), gearForce[1]);
    EXPECT_EQ(wanted, 1);
  }
}

TEST(DriveForce, BrakesAgainstTheMotionAtOrAboveTheLimitWithoutShifting) {
  struct Case {
    float speed, limit;
    bool forward;
    float force;
  } cases[] = {{9.0f, 9.0f, true, -120},
               {20.0f, 15.0f, true, -170},
               {20.0f, 15.0f, false, 170},
               {31.0f, 30.0f, true, -130},
               {5.0f, 3.0f, false, 140}};
  for (const Case& c : cases) {
    int wanted = 2;
    EXPECT_NEAR(OpponentDriveForce(c.speed, c.limit, c.forward, 0.5f, 0.0f, &wanted), c.force, 1e-3f)
        << c.speed << " over " << c.limit;
    EXPECT_EQ(wanted, 2);
  }
}

// ---- blocked trucks -------------------------------------------------------------------------

// Frames of dt 1 (a hundredth of a second each) standing still in a running race.
TEST(Blocked, ReversesAfterThreeSecondsForOneAndAHalfAndIsRightedAfterFourAndAHalf) {
  float stuck = 0, reverse = 0;
  bool reversing = false;
  int firstReverse = -1, lastReverse = -1, recovered = -1;
  for (int frame = 1; frame <= 600; ++frame) {
    if (UpdateStuckTimer(0.0f, true, 1.0f, &stuck) && recovered < 0) recovered = frame;
    if (UpdateReverseTimer(0.0f, true, 1.0f, &reverse, &reversing)) {
      if (firstReverse < 0) firstReverse = frame;
      lastReverse = frame;
    }
    if (recovered > 0) break;
  }
  EXPECT_NEAR(firstReverse, 301, 1);  // more than 3 s
  EXPECT_NEAR(lastReverse, 450, 2);   // 1.5 s of reversing
  EXPECT_NEAR(recovered, 451, 1);     // more than 4.5 s
  EXPECT_EQ(stuck, 0.0f);             // restarted after the recovery
}

TEST(Blocked, TimersRestWhileHeldOrAfterTheFinishAndResetWhenMoving) {
  float stuck = 0, reverse = 0;
  bool reversing = false;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_FALSE(UpdateStuckTimer(0.0f, false, 1.0f, &stuck));
    EXPECT_FALSE(UpdateReverseTimer(0.0f, false, 1.0f, &reverse, &reversing));
  }
  EXPECT_EQ(stuck, 0.0f);
  EXPECT_EQ(reverse, 0.0f);

  // slow but not stuck: the reverse timer runs, the stuck timer does not
  for (int i = 0; i < 200; ++i) {
    UpdateStuckTimer(1.0f, true, 1.0f, &stuck);
    UpdateReverseTimer(1.0f, true, 1.0f, &reverse, &reversing);
  }
  EXPECT_EQ(stuck, 0.0f);
  EXPECT_NEAR(reverse, 2.0f, 1e-3f);
  UpdateReverseTimer(1.5f, true, 1.0f, &reverse, &reversing);
  EXPECT_EQ(reverse, 0.0f);

  // a reversing manoeuvre runs to its end even when the race stops meanwhile
  for (int i = 0; i < 302; ++i) UpdateReverseTimer(0.0f, true, 1.0f, &reverse, &reversing);
  ASSERT_TRUE(reversing);
  int frames = 0;
  while (UpdateReverseTimer(5.0f, false, 1.0f, &reverse, &reversing)) ++frames;
  EXPECT_NEAR(frames, 150, 2);
  EXPECT_FALSE(reversing);
  EXPECT_EQ(reverse, 0.0f);
}

}  // namespace
