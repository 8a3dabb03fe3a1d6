// The race's physics world: the start grid, the per-frame advance with the
// opponents, the front-wheel direction and the world's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "math/random.h"
#include "race/race.h"
#include "saves/saves.h"
#include "scene_util.h"
#include "sim/sim.h"

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z, float eps = 1e-4f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

class RaceWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    soundOn = false;
    raceCountdown = false;
    raceFinished = false;
    trackCollisionModel = nullptr;  // the tests lay their own ground
    for (bool& k : keys) k = false;
  }
  void TearDown() override { DestroyRacePhysics(); }
  void Waypoints(const Vec3& first, const Vec3& second) {
    waypoints[0].position = first;
    waypoints[0].isCheckpoint = 1;
    waypoints[1].position = second;
    waypoints[1].isCheckpoint = 0;
    lastWaypoint = 1;
  }
};

TEST_F(RaceWorld, StartGridAlongPlusX) {
  Waypoints(Vec3(100, 2, 50), Vec3(110, 2, 50));
  selectedCar = 3;
  trucks[2].laps = 3;
  trucks[2].checkpointsPassed = 40;
  trucks[2].steer = 0.4f;
  SetUpRacePhysics();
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
  EXPECT_EQ(trucks[2].laps, 0);
  EXPECT_EQ(trucks[2].checkpointsPassed, 0);
  EXPECT_EQ(trucks[2].steer, 0.0f);
  // the chase camera opens behind the grid: heading d, smoothed 3 d + 0.25 side
  EXPECT_NEAR(cameraHeading[0], 1, 1e-5f);
  EXPECT_NEAR(cameraHeading[1], 0, 1e-5f);
  EXPECT_NEAR(cameraSmoothHeading[0], 3, 1e-5f);
  EXPECT_NEAR(cameraSmoothHeading[1], -0.25f, 1e-5f);
}

TEST_F(RaceWorld, StartGridAlongMinusZ) {
  Waypoints(Vec3(0, 0, 0), Vec3(0, 5, -8));  // the climb to waypoint 1 does not tilt the grid
  SetUpRacePhysics();
  // d = -z, side = up x d = -x
  ExpectVec(GetBodyPosition(trucks[0].body), 1.8f, 0.1f, 15);
  ExpectVec(GetBodyPosition(trucks[1].body), -1.8f, 0.1f, 10);
  ExpectVec(GetBodyPosition(trucks[3].body), -1.8f, 0.1f, 0);
  Mat3 r = GetBodyRotation(trucks[1].body);
  ExpectVec(r.c[0], 0, 0, -1);
  ExpectVec(r.c[1], 0, 1, 0);
  ExpectVec(r.c[2], 1, 0, 0);
}

TEST_F(RaceWorld, ThreeDistinctOpponentVehiclesNeverThePlayers) {
  Waypoints(Vec3(0, 0, 0), Vec3(10, 0, 0));
  for (int car = 0; car < 12; ++car) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SeedGameRandom(seed * 7919u + car);
      selectedCar = car;
      SetUpRacePhysics();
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

TEST_F(RaceWorld, StartGridStartsTheLoopingSoundsSilently) {
  if (!OpenTestAudio()) GTEST_SKIP() << "no audio device";
  Waypoints(Vec3(0, 0, 0), Vec3(10, 0, 0));
  soundOn = false;
  StopRaceSounds();
  SetUpRacePhysics();
  for (SoundSample& e : engineSound) EXPECT_FALSE(e.IsPlaying());
  soundOn = true;
  SetUpRacePhysics();
  for (SoundSample& e : engineSound) {
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_EQ(SourceGain(e.source), 0.0f);
  }
  EXPECT_TRUE(enginePassSound.IsPlaying());
  EXPECT_EQ(SourceGain(enginePassSound.source), 0.0f);
  EXPECT_TRUE(stSound.IsPlaying());
  EXPECT_EQ(SourceGain(stSound.source), 0.0f);
  StopRaceSounds();
  soundOn = false;
}

TEST_F(RaceWorld, StepSimulationAdvancesByTheFrameStepCappedAt6_5) {
  // a long frame moves the race on by 6.5 hundredths, never more and never not at all
  struct Case {
    float frameStep, advanced;
  } cases[] = {{1.67f, 1.67f}, {6.4f, 6.4f}, {6.5f, 6.5f}, {9.0f, 6.5f}, {40.0f, 6.5f}};
  for (const Case& c : cases) {
    Waypoints(Vec3(0, 100, 0), Vec3(10, 100, 0));  // no ground: the trucks fall freely
    SetUpRacePhysics();
    frameStep = c.frameStep;
    StepSimulation();
    // that many hundredths x 0.024 kit seconds of gravity (less a trace of air drag)
    for (const Truck& t : trucks)
      EXPECT_NEAR(GetBodyVelocity(t.body).y, -8 * c.advanced * kKitSecondsPerFrameStep, 2e-3f) << c.frameStep;
    DestroyRacePhysics();
  }
}

TEST_F(RaceWorld, FrontWheelsRollAlongTheSteeredDirection) {
  Waypoints(Vec3(0, 0, 0), Vec3(0, 0, -10));  // facing -z
  SetUpRacePhysics();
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
  SetUpRacePhysics();
  FlatGround ground = MakeFlatGround(2000, 40, 0, 0);
  SetWorldTerrain(physicsWorld, ground.Mesh());
  raceCountdown = true;
  frameStep = 1.67f;
  for (int i = 0; i < 400; ++i) StepSimulation();  // the countdown: held on the grid
  raceCountdown = false;
  keys[kKeyUp] = true;
  int moving[4] = {-1, -1, -1, -1};  // first frame above speed 1
  for (int i = 0; i < 600; ++i) {
    StepSimulation();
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
  Waypoints(Vec3(0, 0, 0), Vec3(10, 0, 0));
  SetUpRacePhysics();
  SetUpRacePhysics();  // a second set-up replaces the first world
  ASSERT_NE(trucks[0].body, nullptr);
  DestroyRacePhysics();
  EXPECT_EQ(physicsWorld, nullptr);
  for (const Truck& t : trucks) EXPECT_EQ(t.body, nullptr);
  frameStep = 1.67f;
  StepSimulation();  // nothing to advance, nothing to touch
}

}  // namespace
