// The player's guide on a real track in the real physics world: a missed checkpoint
// (cut across, off the road), the wrong way, what clears them, and the recovery to
// the last checkpoint passed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/track_physics.h"
#include "race/laps.h"
#include "race/race.h"
#include "sim/sim.h"

namespace {

// Track 1: 169 waypoints 8 apart, a checkpoint every 15 or 16 (0, 15, 31, 46, ...).
class Guide : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FillVehicleTable(); }
  void SetUp() override {
    ASSERT_TRUE(testcommon::LoadTrackPhysics(1));
    ASSERT_EQ(waypoints[15].isCheckpoint, 1);
    ASSERT_EQ(waypoints[31].isCheckpoint, 1);
    ASSERT_EQ(waypoints[46].isCheckpoint, 1);
    ResetPlayerGuide();
    raceCountdown = false;
    raceFinished = false;
    // the line and checkpoint 15 passed: 31 is the one to take
    Truck& t = trucks[0];
    t.laps = 1;
    t.checkpointsPassed = 2;
    t.nextCheckpoint = 31;
  }
  void TearDown() override {
    testcommon::UnloadTrackPhysics();
    raceCountdown = true;
  }

  // The racing line's horizontal direction at waypoint i, and its left.
  static Vec3 Along(int i) {
    Vec3 d = waypoints[i + 1].position - waypoints[i].position;
    d.y = 0;
    return d.Normalized();
  }
  static Vec3 Left(int i) { return Vec3(0, 1, 0).Cross(Along(i)).Normalized(); }

  // The player's truck side units left of waypoint i, moving speed along the line
  // (< 0 against it), for seconds of race steps as the game runs them: the
  // checkpoints, then the guide.
  void Hold(int i, float side, float speed, float seconds) {
    Truck& t = trucks[0];
    const Vec3 at = waypoints[i].position + Left(i) * side + Vec3(0, 1, 0);
    for (float s = 0; s < seconds - 1e-4f; s += 0.1f) {
      SetBodyPosition(t.body, at);
      SetBodyVelocity(t.body, Along(i) * speed);
      PassCheckpoints(t, at);
      StepPlayerGuide(t, 10);
    }
  }
  static std::string Name(GuideState s) {
    return s == GuideState::kNone ? "none" : s == GuideState::kMissed ? "missed" : "wrong";
  }
};

TEST_F(Guide, MissedAndWrongWayAreToldAtOnceAndClearBackOnCourse) {
  struct Stage {
    int waypoint;
    float side, speed, seconds;
  };
  struct Case {
    const char* what;
    std::vector<Stage> stages;
    GuideState state;
    int checkpoint;  // the one to take
  };
  const Case cases[] = {
      {"on the road, beside the line", {{25, 6, 15, 0.5f}}, GuideState::kNone, 31},
      {"on the rough ground, still near", {{25, 14, 10, 0.5f}}, GuideState::kNone, 31},
      {"cut across: the next but one reached first", {{46, 0, 15, 0.1f}}, GuideState::kMissed, 31},
      {"cut across two", {{61, 0, 15, 0.1f}}, GuideState::kMissed, 31},
      {"left the road, before the checkpoint", {{25, 20, 5, 0.1f}}, GuideState::kMissed, 31},
      {"left the road on the other side", {{25, -20, 5, 0.1f}}, GuideState::kMissed, 31},
      {"off the road, coming back but not yet on it", {{25, 20, 5, 0.1f}, {25, 14, 5, 0.1f}}, GuideState::kMissed, 31},
      {"off the road, then back on it", {{25, 20, 5, 0.1f}, {25, 8, 5, 0.1f}}, GuideState::kNone, 31},
      {"cut, then back to the missed checkpoint", {{46, 0, 15, 0.1f}, {31, 0, -5, 0.1f}}, GuideState::kNone, 46},
      {"cut, and back on the line but not yet at it", {{46, 0, 15, 0.1f}, {40, 0, -5, 0.1f}}, GuideState::kMissed, 31},
      {"against the line half a second", {{25, 0, -10, 0.5f}}, GuideState::kNone, 31},
      {"against the line a second", {{25, 0, -10, 1.0f}}, GuideState::kWrongWay, 31},
      {"against the line crawling", {{25, 0, -2, 3.0f}}, GuideState::kNone, 31},
      {"wrong way, then standing", {{25, 0, -10, 1.0f}, {25, 0, 0, 1.0f}}, GuideState::kWrongWay, 31},
      {"wrong way, then turned round", {{25, 0, -10, 1.0f}, {25, 0, 5, 0.1f}}, GuideState::kNone, 31},
      {"wrong way toward a missed checkpoint", {{46, 0, 15, 0.1f}, {40, 0, -10, 2.0f}}, GuideState::kMissed, 31},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Stage& s : c.stages) Hold(s.waypoint, s.side, s.speed, s.seconds);
    EXPECT_EQ(Name(playerGuide.state), Name(c.state)) << c.what;
    EXPECT_EQ(playerGuide.checkpoint, c.checkpoint) << c.what;
    TearDown();
  }
}

TEST_F(Guide, PointsToTheCheckpointToTake) {
  Hold(25, 20, 0, 0.1f);
  ASSERT_EQ(playerGuide.state, GuideState::kMissed);
  const Vec3 cp = waypoints[31].position;
  EXPECT_EQ(playerGuide.checkpointPosition.x, cp.x);
  EXPECT_EQ(playerGuide.checkpointPosition.z, cp.z);
  // the truck was built along the grid's heading; turned to face the checkpoint, the
  // bearing is nought, turned a quarter left of it, a quarter to the right
  const Vec3 at = GetBodyPosition(trucks[0].body);
  Vec3 to = cp - at;
  to.y = 0;
  const float distance = to.Length();
  for (float turn : {0.0f, 1.5708f, -1.5708f}) {
    Vec3 facing = Mat3::FromAngles(0, -turn, 0) * to;  // the checkpoint `turn` to the left
    trucks[0].PlaceStanding(at, facing);
    StepPlayerGuide(trucks[0], 1);
    EXPECT_NEAR(playerGuide.checkpointBearing, turn, 1e-3f) << turn;
    EXPECT_NEAR(playerGuide.checkpointDistance, distance, 1e-2f);
  }
}

TEST_F(Guide, NothingToldOnTheGridOrAfterTheFinish) {
  for (int finished = 0; finished < 2; ++finished) {
    SetUp();
    raceCountdown = !finished;
    raceFinished = finished;
    Hold(25, 20, -10, 2.0f);
    EXPECT_EQ(Name(playerGuide.state), "none") << finished;
    TearDown();
  }
}

// The race steps of the game around a recovery: the world advanced, the guide after it.
class Recovery : public Guide {
 protected:
  void Steps(int count) {
    for (int k = 0; k < count; ++k) {
      AdvanceRaceWorld(1);
      AdvanceLapClock(1);
      StepPlayerGuide(trucks[0], 1);
    }
  }
  // The truck tipped on its side, rolling and spinning, far off the road.
  void Wreck() {
    Truck& t = trucks[0];
    SetBodyPosition(t.body, waypoints[25].position + Left(25) * 22 + Vec3(0, 3, 0));
    SetBodyRotation(t.body, Mat3::RotationX(1.6f));
    SetBodyVelocity(t.body, Vec3(4, 1, -3));
    SetBodyAngularMomentum(t.body, Vec3(50, 20, 0));
    t.driveForce = 80;
  }
};

TEST_F(Recovery, FadesOutPlacesTheTruckStandingAtTheLastCheckpointAndFadesIn) {
  Truck& t = trucks[0];
  Wreck();
  const float clockBefore = raceClock;
  ASSERT_TRUE(RequestPlayerRecovery());
  EXPECT_FALSE(RequestPlayerRecovery()) << "one at a time";
  Steps(20);
  EXPECT_NEAR(playerGuide.fade, 0.5f, 1e-4f);
  EXPECT_GT((GetBodyPosition(t.body) - waypoints[15].position).Length(), 20.0f) << "still where it was";
  Steps(20);
  // black: placed on the line at checkpoint 15, the last one passed, facing along it
  EXPECT_EQ(playerGuide.fade, 1.0f);
  EXPECT_EQ(playerGuide.recoveries, 1);
  const Vec3 p = GetBodyPosition(t.body);
  EXPECT_NEAR(p.x, waypoints[15].position.x, 0.3f);
  EXPECT_NEAR(p.z, waypoints[15].position.z, 0.3f);
  const Mat3 r = GetBodyRotation(t.body);
  EXPECT_GT(r.c[0].Dot(Along(15)), 0.999f);
  EXPECT_GT(r.c[1].y, 0.999f) << "upright";
  Steps(40);
  EXPECT_EQ(playerGuide.fade, 0.0f);
  EXPECT_EQ(playerGuide.recoveryPhase, 0);
  EXPECT_NEAR(raceClock - clockBefore, 0.8f, 0.011f) << "the race ran on";
  // it settled on the road without moving off: standing, still at the checkpoint
  EXPECT_LT(GetBodyVelocity(t.body).Length(), 0.5f);
  EXPECT_LT((GetBodyPosition(t.body) - waypoints[15].position).Length(), 2.0f);
  EXPECT_GT(GetBodyRotation(t.body).c[1].y, 0.98f);
  EXPECT_EQ(playerGuide.state, GuideState::kNone);
  // the lap goes on from there: nothing counted twice, checkpoint 31 still to take
  EXPECT_EQ(t.nextCheckpoint, 31);
  EXPECT_EQ(t.checkpointsPassed, 2);
  EXPECT_EQ(t.laps, 1);
}

TEST_F(Recovery, BeforeTheLineBackOnTheGrid) {
  Truck& t = trucks[0];
  t.laps = 0;
  t.checkpointsPassed = 0;
  t.nextCheckpoint = 0;
  const Vec3 grid = t.startPosition;
  const Vec3 gridForward = t.startRotation.c[0];
  Wreck();
  ASSERT_TRUE(RequestPlayerRecovery());
  Steps(40);
  const Vec3 p = GetBodyPosition(t.body);
  EXPECT_NEAR((p - grid).Length(), 0.0f, 0.3f);
  EXPECT_GT(GetBodyRotation(t.body).c[0].Dot(gridForward), 0.999f);
}

TEST_F(Recovery, BesideOrBehindATruckStandingAtTheCheckpoint) {
  const Vec3 cp = waypoints[15].position + Vec3(0, 0.5f, 0);
  const Vec3 ahead = Along(15), left = Left(15);
  struct Case {
    const char* what;
    std::vector<Vec3> others;  // where opponents 1.. stand
    Vec3 placed;
  };
  const Case cases[] = {
      {"nobody near", {}, cp},
      {"one ten ahead", {cp + ahead * 10}, cp},
      {"one on the checkpoint: beside it", {cp}, cp + left * 4},
      {"one a little to the left: to the right", {cp + left * 2}, cp - left * 4},
      {"three abreast: behind them", {cp, cp + left * 4, cp - left * 4}, cp - ahead * 9},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int i = 1; i < 4; ++i) {
      const Vec3 far = i <= int(c.others.size()) ? c.others[i - 1] : cp + ahead * 200 + left * (30 * i);
      trucks[i].PlaceStanding(far, ahead);
    }
    Vec3 p, d;
    RecoveryPlace(trucks[0], &p, &d);
    EXPECT_LT((p - c.placed).Length(), 1e-3f) << c.what;
    TearDown();
  }
  // put back beside a truck on the checkpoint: both stand still, nothing flies apart
  SetUp();
  trucks[1].PlaceStanding(cp, ahead);
  Wreck();
  ASSERT_TRUE(RequestPlayerRecovery());
  Steps(200);
  for (int i : {0, 1}) EXPECT_LT(GetBodyVelocity(trucks[i].body).Length(), 0.5f) << i;
  EXPECT_LT((GetBodyPosition(trucks[1].body) - cp).Length(), 1.0f);
}

TEST_F(Recovery, RefusedOnTheGridAfterTheFinishAndAFinishInTheDarkStays) {
  for (int finished = 0; finished < 2; ++finished) {
    SetUp();
    raceCountdown = !finished;
    raceFinished = finished;
    Wreck();
    EXPECT_FALSE(RequestPlayerRecovery()) << finished;
    Steps(50);
    EXPECT_EQ(playerGuide.fade, 0.0f);
    EXPECT_EQ(playerGuide.recoveries, 0);
    TearDown();
  }
  // the line crossed while fading out: the truck stays where it finished
  SetUp();
  Wreck();
  ASSERT_TRUE(RequestPlayerRecovery());
  Steps(20);
  raceFinished = true;
  const Vec3 before = GetBodyPosition(trucks[0].body);
  StepPlayerGuide(trucks[0], 20);
  EXPECT_EQ(playerGuide.recoveries, 0);
  EXPECT_EQ(GetBodyPosition(trucks[0].body).x, before.x);
}

}  // namespace
