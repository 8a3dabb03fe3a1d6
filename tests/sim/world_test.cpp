// The race's physics world: the start grid and what a start resets, the step with
// the race's part and the step it is given, the front-wheel direction and the
// world's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "math/random.h"
#include "race/race.h"
#include "saves/saves.h"
#include "scene_util.h"
#include "sim/sim.h"

namespace {

constexpr float kFrame = 1.67f;

void ExpectVec(const Vec3& v, float x, float y, float z, float eps = 1e-4f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

StartGrid Grid(const Vec3& first, const Vec3& second, int playerVehicle = 0) {
  return StartGrid{first, second, playerVehicle};
}

// The race's part of a step as the step calls it, driving nothing.
struct RecordedRace : RaceDrivers {
  std::vector<std::pair<int, float>> calls;  // truck, step (-1 for the player's checkpoints)
  void PlayerDriven(Truck& player) override { calls.push_back({player.index, -1.0f}); }
  void DriveOpponent(Truck& opponent, Hundredths step) override { calls.push_back({opponent.index, step}); }
};

class RaceWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    soundOn = false;
    raceCountdown = false;
    raceFinished = false;
    for (bool& k : keys) k = false;
  }
  void TearDown() override {
    for (bool& k : keys) k = false;
    DestroyRacePhysics();
  }
  void Waypoints(const Vec3& first, const Vec3& second) {
    waypoints[0].position = first;
    waypoints[0].isCheckpoint = 1;
    waypoints[1].position = second;
    waypoints[1].isCheckpoint = 0;
    lastWaypoint = 1;
  }
};

TEST_F(RaceWorld, StartGridAlongPlusX) {
  GridHeading heading = SetUpRacePhysics(Grid(Vec3(100, 2, 50), Vec3(110, 2, 50), 3), TrackGround());
  ASSERT_NE(physicsWorld, nullptr);
  // side = up x d = -z, to the left of d; the player last, 15 behind waypoint 0
  const Vec3 expected[4] = {Vec3(85, 2.1f, 51.8f), Vec3(90, 2.1f, 48.2f), Vec3(95, 2.1f, 51.8f),
                            Vec3(100, 2.1f, 48.2f)};
  for (int a = 0; a < 4; ++a) {
    const Truck& t = trucks[a];
    EXPECT_EQ(t.index, a);
    ExpectVec(GetBodyPosition(t.body), expected[a].x, expected[a].y, expected[a].z);
    Mat3 r = GetBodyRotation(t.body);
    ExpectVec(r.c[0], 1, 0, 0);
    ExpectVec(r.c[2], 0, 0, 1);
    ExpectVec(t.startRotation.c[0], 1, 0, 0);
    EXPECT_EQ(GetBodyUserData(t.body), &t);
  }
  EXPECT_EQ(trucks[0].vehicle, 3);
  // the chase camera opens along the grid's heading, with its left beside it
  ExpectVec(heading.forward, 1, 0, 0);
  ExpectVec(heading.left, 0, 0, -1);
}

TEST_F(RaceWorld, StartGridAlongMinusZ) {
  // the climb to waypoint 1 does not tilt the grid
  GridHeading heading = SetUpRacePhysics(Grid(Vec3(0, 0, 0), Vec3(0, 5, -8)), TrackGround());
  // d = -z, side = up x d = -x
  ExpectVec(GetBodyPosition(trucks[0].body), 1.8f, 0.1f, 15);
  ExpectVec(GetBodyPosition(trucks[1].body), -1.8f, 0.1f, 10);
  ExpectVec(GetBodyPosition(trucks[3].body), -1.8f, 0.1f, 0);
  Mat3 r = GetBodyRotation(trucks[1].body);
  ExpectVec(r.c[0], 0, 0, -1);
  ExpectVec(r.c[1], 0, 1, 0);
  ExpectVec(r.c[2], 1, 0, 0);
  ExpectVec(heading.forward, 0, 0, -1);
  ExpectVec(heading.left, -1, 0, 0);
}

TEST_F(RaceWorld, ThreeDistinctOpponentVehiclesNeverThePlayers) {
  for (int car = 0; car < 12; ++car) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SeedGameRandom(seed * 7919u + car);
      SetUpRacePhysics(Grid(Vec3(0, 0, 0), Vec3(10, 0, 0), car), TrackGround());
      std::set<int> seen = {trucks[0].vehicle};
      EXPECT_EQ(trucks[0].vehicle, car);
      for (int a = 1; a < 4; ++a) {
        EXPECT_GE(trucks[a].vehicle, 0);
        EXPECT_LT(trucks[a].vehicle, 12);
        EXPECT_TRUE(seen.insert(trucks[a].vehicle).second) << "car " << car << " seed " << seed;
      }
    }
  }
}

// The fields of a truck a race start resets, by name.
std::vector<std::pair<std::string, float>> RaceFields(const Truck& t) {
  return {{"driveForce", t.driveForce},
          {"targetRpm", t.targetRpm},
          {"steer", t.steer},
          {"rearSideSpeed", t.rearSideSpeed},
          {"rearSlipGrip", t.rearSlipGrip},
          {"rearGrip", t.rearGrip},
          {"frontGrip", t.frontGrip},
          {"wheelExtension", t.wheelExtension[1]},
          {"aiWaypoint", float(t.aiWaypoint)},
          {"aiLookahead", float(t.aiLookahead)},
          {"aiReverseTimer", t.aiReverseTimer},
          {"aiStuckTimer", t.aiStuckTimer},
          {"aiReversing", float(t.aiReversing)},
          {"reverseArmed", float(t.reverseArmed)},
          {"braking", float(t.braking)},
          {"wantedGear", float(t.wantedGear)},
          {"gear", float(t.gear)},
          {"crashTimer", t.crashTimer},
          {"laps", float(t.laps)},
          {"nextCheckpoint", float(t.nextCheckpoint)},
          {"checkpointsPassed", float(t.checkpointsPassed)},
          {"flatForward", t.flatForward.Length()},
          {"frontWheelDir", t.frontWheelDir.Length()},
          {"dustLevel", t.dustLevel},
          {"engineGain", t.engineGain}};
}

// A race left in reverse, braking, sliding, on its third lap with its timers running:
// the next start has every truck as fresh as the first of the run, but for the
// engine speed and the wheels' rolling angle; the player's driving starts idling,
// but for the drift meter.
TEST_F(RaceWorld, AStartResetsTheRaceFieldsAndKeepsWhatCarriesOver) {
  SetUpRacePhysics(Grid(Vec3(0, 0, 0), Vec3(10, 0, 0)), TrackGround());
  for (Truck& t : trucks) {
    t.driveForce = t.targetRpm = t.steer = t.rearSideSpeed = t.rearSlipGrip = t.rearGrip = t.frontGrip = 0.5f;
    t.wheelSpin[2] = t.wheelExtension[1] = 0.7f;
    t.aiWaypoint = t.aiLookahead = 9;
    t.aiReverseTimer = t.aiStuckTimer = 2.0f;
    t.aiReversing = t.reverseArmed = t.braking = true;
    t.wantedGear = t.gear = -1;
    t.crashTimer = 0.5f;
    t.laps = 3;
    t.nextCheckpoint = 7;
    t.checkpointsPassed = 40;
    t.flatForward = t.frontWheelDir = Vec3(0, 0, 1);
    t.dustLevel = t.engineGain = 1.0f;
    t.rpm = 5000.0f;
  }
  throttle = skidVolume = 1.0f;
  playerSpeed = cameraFovSpeed = 20.0f;
  driftLevel = 3.0f;
  driftScore = 40.0f;
  TakeSimEvents();

  SetUpRacePhysics(Grid(Vec3(0, 0, 0), Vec3(10, 0, 0)), TrackGround());
  const auto fresh = RaceFields(Truck());
  for (const Truck& t : trucks) {
    const auto now = RaceFields(t);
    for (size_t i = 0; i < fresh.size(); ++i)
      EXPECT_EQ(now[i].second, fresh[i].second) << "truck " << t.index << " " << now[i].first;
    EXPECT_EQ(t.rpm, 5000.0f) << "the rev counter falls from where the last race left it";
    EXPECT_EQ(t.wheelSpin[2], 0.7f) << "the wheels stand as they stopped";
  }
  EXPECT_EQ(throttle, 0.0f);
  EXPECT_EQ(skidVolume, 0.0f);
  EXPECT_EQ(playerSpeed, 0.0f);
  EXPECT_EQ(cameraFovSpeed, 0.0f);
  EXPECT_EQ(driftLevel, 3.0f);
  EXPECT_EQ(driftScore, 40.0f);
  EXPECT_TRUE(TakeSimEvents().gridPlaced) << "the engines' loops are due";

  // the reset alone keeps the grid's placement
  Truck& t = trucks[2];
  RigidBody* body = t.body;
  t.laps = 2;
  t.ResetForRace();
  EXPECT_EQ(t.body, body);
  EXPECT_EQ(t.index, 2);
  EXPECT_EQ(t.laps, 0);
  ExpectVec(t.startRotation.c[0], 1, 0, 0);
}

// Each sub-step goes by the step the race gave, whatever the frame clock says: the
// gravity of the whole step, the crash timer's four quarters of it. The race's part
// comes between the player's driving and the advance, with the same step.
TEST_F(RaceWorld, StepSimulationGoesByTheStepItIsGiven) {
  for (float step : {1.67f, 4.0f, 6.5f}) {
    SCOPED_TRACE(step);
    SetUpRacePhysics(Grid(Vec3(0, 100, 0), Vec3(10, 100, 0)), TrackGround());  // no ground: falling freely
    frameStep = 40.0f;  // a stalled frame, as the frame clock has it
    RecordedRace race;
    StepSimulation(step, PlayerInputs(), RaceStage(), race);
    EXPECT_EQ(race.calls, (std::vector<std::pair<int, float>>{{0, -1.0f}, {1, step}, {2, step}, {3, step}}));
    for (const Truck& t : trucks) {
      // step x 0.024 kit seconds of gravity (less a trace of air drag)
      EXPECT_NEAR(GetBodyVelocity(t.body).y, -8 * step * kKitSecondsPerFrameStep, 2e-3f);
      EXPECT_NEAR(t.crashTimer, 4 * 0.01f * step, 1e-5f);
    }
    DestroyRacePhysics();
  }
}

// Before anyone drives, each truck's wheel dust follows its speed.
TEST_F(RaceWorld, StepSimulationSetsEveryTrucksWheelDust) {
  SetUpRacePhysics(Grid(Vec3(0, 100, 0), Vec3(10, 100, 0)), TrackGround());
  const float speeds[4] = {15, 0, 2.5f, 7};
  for (int a = 0; a < 4; ++a) SetBodyVelocity(trucks[a].body, Vec3(0, 0, speeds[a]));
  RecordedRace race;
  RaceStage held;
  held.countdown = true;  // the player's truck stopped on the grid before its dust is judged
  StepSimulation(kFrame, PlayerInputs(), held, race);
  for (int a = 0; a < 4; ++a) EXPECT_NEAR(trucks[a].dustLevel, WheelDustLevel(speeds[a]), 1e-6f) << a;
}

// The race frame: a long frame moves the race on by 6.5 hundredths, never more and
// never not at all.
TEST_F(RaceWorld, TheRaceFrameAdvancesByTheFrameStepCappedAt6_5) {
  struct Case {
    float frameStep, advanced;
  } cases[] = {{1.67f, 1.67f}, {6.4f, 6.4f}, {6.5f, 6.5f}, {9.0f, 6.5f}, {40.0f, 6.5f}};
  for (const Case& c : cases) {
    Waypoints(Vec3(0, 100, 0), Vec3(10, 100, 0));
    SetUpRacePhysics(Grid(waypoints[0].position, waypoints[1].position), TrackGround());
    frameStep = c.frameStep;
    StepRaceWorld(RaceStep());
    for (const Truck& t : trucks)
      EXPECT_NEAR(GetBodyVelocity(t.body).y, -8 * c.advanced * kKitSecondsPerFrameStep, 2e-3f) << c.frameStep;
    DestroyRacePhysics();
  }
}

TEST_F(RaceWorld, FrontWheelsRollAlongTheSteeredDirection) {
  SetUpRacePhysics(Grid(Vec3(0, 0, 0), Vec3(0, 0, -10)), TrackGround());  // facing -z
  struct Case {
    float steer;
  } cases[] = {{0.0f}, {0.3f}, {-0.5f}};
  for (const Case& c : cases) {
    trucks[1].steer = c.steer;
    UpdateFrontWheelDirections();
    // +x turned by the heading (-z) and then by the steer, left for positive
    float heading = kPi / 2 + c.steer;
    ExpectVec(trucks[1].frontWheelDir, std::cos(heading), 0, -std::sin(heading), 1e-5f);
  }
}

TEST_F(RaceWorld, FourTrucksRaceOffTheGridOnFlatGround) {
  Waypoints(Vec3(0, 0, 0), Vec3(10, 0, 0));
  for (int i = 2; i < 40; ++i) {
    waypoints[i].position = Vec3(10.0f * i, 0, 0);
    waypoints[i].isCheckpoint = i % 10 == 0;
  }
  lastWaypoint = 39;
  carRating[0] = 0.5f;
  FlatGround ground = MakeFlatGround(2000, 40, 0, 0);
  SetUpRacePhysics(Grid(waypoints[0].position, waypoints[1].position), TrackGround{ground.vertices, ground.triangles});
  raceCountdown = true;
  for (int i = 0; i < 400; ++i) StepRaceWorld(kFrame);  // the countdown: held on the grid
  raceCountdown = false;
  keys[kKeyUp] = true;
  int moving[4] = {-1, -1, -1, -1};  // first frame above speed 1
  for (int i = 0; i < 600; ++i) {
    StepRaceWorld(kFrame);
    for (int a = 0; a < 4; ++a)
      if (moving[a] < 0 && GetBodyVelocity(trucks[a].body).Length() > 1) moving[a] = i;
  }
  keys[kKeyUp] = false;
  std::printf("[ start ] frames to speed 1 after the countdown: %d %d %d %d\n", moving[0], moving[1], moving[2],
              moving[3]);
  EXPECT_GE(moving[0], 0);
  EXPECT_LT(moving[0], 10);  // the player's truck starts at once
  for (const Truck& t : trucks) {
    EXPECT_GE(moving[t.index], 0) << t.index;
    EXPECT_GT(GetBodyPosition(t.body).x, 100.0f) << t.index;
    EXPECT_GT(GetBodyVelocity(t.body).x, 5.0f) << t.index;
    EXPECT_GT(t.wheelExtension[2], 0.7f);  // on its wheels
    EXPECT_LT(t.wheelExtension[2], 0.95f);
  }
}

TEST_F(RaceWorld, DestroyingTheWorldForgetsTheBodies) {
  SetUpRacePhysics(Grid(Vec3(0, 0, 0), Vec3(10, 0, 0)), TrackGround());
  SetUpRacePhysics(Grid(Vec3(0, 0, 0), Vec3(10, 0, 0)), TrackGround());  // a second set-up replaces the first world
  ASSERT_NE(trucks[0].body, nullptr);
  DestroyRacePhysics();
  EXPECT_EQ(physicsWorld, nullptr);
  for (const Truck& t : trucks) EXPECT_EQ(t.body, nullptr);
  EXPECT_FALSE(TakeSimEvents().gridPlaced) << "the loops of a world gone are not started";
  RecordedRace race;
  StepSimulation(kFrame, PlayerInputs(), RaceStage(), race);  // nothing to advance, nothing to touch
  EXPECT_TRUE(race.calls.empty());
}

}  // namespace
