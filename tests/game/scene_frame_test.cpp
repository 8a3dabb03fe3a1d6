// The frame's 3D scene as the game fills it from the race: which trucks are drawn,
// where their dust shows and blows, what the reflection image looks towards.
#include <gtest/gtest.h>

#include <cmath>

#include "game/scene_frame.h"
#include "race/laps.h"
#include "race/race.h"
#include "sim/sim.h"

namespace {

class SceneFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = CreatePhysicsWorld(SizeInfo(), nullptr, Vec3(0, -8, 0));
    ASSERT_NE(world, nullptr);
    vehicleTable[0][3] = 3.77f;
    vehicleTable[0][4] = 4.29f;
  }
  void TearDown() override {
    for (Truck& t : trucks) {
      t.body = nullptr;
      t.vehicle = 0;
    }
    if (world) DestroyPhysicsWorld(world);
    raceCountdown = false;
    for (int& s : wheelSurface) s = -67;
  }
  RigidBody* AddTruck(int slot, int vehicle, const Vec3& position) {
    trucks[slot].body = CreateWorldBody(world);
    trucks[slot].vehicle = vehicle;
    SetBodyPosition(trucks[slot].body, position);
    return trucks[slot].body;
  }
  PhysicsWorld* world = nullptr;
  SceneFrame scene;
};

TEST_F(SceneFrameTest, TrucksOnTheTrackAreDrawnWhereTheyStand) {
  AddTruck(0, 0, Vec3(10, 2, -30));
  AddTruck(1, 12, Vec3(0, 0, 0));  // no vehicle of the twelve: its dust but no models
  trucks[0].wheelExtension[2] = 0.7f;
  FillRaceScene(scene);
  const SceneTruck& t = scene.trucks[0];
  EXPECT_TRUE(t.inRace && t.drawn);
  EXPECT_EQ(t.bodyModel, carModels[0]);
  EXPECT_FLOAT_EQ(t.body.At(0, 3), 10);
  EXPECT_FLOAT_EQ(t.body.At(1, 3), 2);
  EXPECT_FLOAT_EQ(t.body.At(2, 3), -30);
  // a wheel hangs by its spring: the deeper the spring, the lower the wheel
  EXPECT_LT(t.wheelPlacement[2].At(1, 3), t.wheelPlacement[3].At(1, 3));
  EXPECT_NEAR(t.dustPoint[2].y, 2 - 0.7f, 1e-5f);
  EXPECT_TRUE(scene.trucks[1].inRace);
  EXPECT_FALSE(scene.trucks[1].drawn);
  EXPECT_FALSE(scene.trucks[2].inRace || scene.trucks[2].drawn);
  // the rain falls about the player and the reflection looks from the player's truck
  EXPECT_FLOAT_EQ(scene.rainCentre.z, -30);
  EXPECT_FLOAT_EQ(scene.reflectionFrom.x, 10);
}

TEST_F(SceneFrameTest, DustShowsOnTheDustyRoadOnceTheRaceRuns) {
  RigidBody* body = AddTruck(0, 0, Vec3(0, 0, 0));
  SetBodyVelocity(body, Vec3(0, 0, 20));
  struct Case {
    bool countdown;
    int surface;
    bool shown;
  };
  const Case cases[] = {{true, 0, false}, {false, 0, true}, {false, 1, false}, {false, -67, false}};
  for (const Case& c : cases) {
    raceCountdown = c.countdown;
    for (int& s : wheelSurface) s = c.surface;
    FillRaceScene(scene);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(scene.trucks[0].dustShown[w], c.shown) << c.countdown << " " << c.surface;
  }
  // the grains blow back against the motion
  const Vec3 drift = scene.trucks[0].dustDrift;
  EXPECT_NEAR(drift.z, -100.0f, 1e-3f);
  EXPECT_NEAR(drift.x, 0.0f, 1e-3f);
}

// The reflection image is drawn before the chase camera moves for the frame: it
// looks towards the eye of the frame before, the trucks' lights see the new one.
TEST_F(SceneFrameTest, ReflectionLooksTowardsTheEyeBeforeTheCameraMoves) {
  AddTruck(0, 0, Vec3(0, 0, 0));
  cameraEye = Vec3(1, 2, 3);
  FillRaceScene(scene);
  cameraEye = Vec3(4, 5, 6);
  viewerPoint = Vec3(7, 8, 9);
  FillRaceCamera(scene);
  EXPECT_FLOAT_EQ(scene.reflectionTowards.z, 3);
  EXPECT_FLOAT_EQ(scene.camera.eye.z, 6);
  EXPECT_FLOAT_EQ(scene.camera.viewer.z, 9);
}

TEST_F(SceneFrameTest, NoGhostWhileHidden) {
  AddTruck(0, 0, Vec3(0, 0, 0));
  const bool shown = ghostShown;
  ghostShown = false;
  scene.ghost.visible = true;  // what the frame before showed
  FillRaceScene(scene);
  EXPECT_FALSE(scene.ghost.visible);
  ghostShown = shown;
}

TEST_F(SceneFrameTest, GhostFadesByItsDistanceFromThePlayer) {
  // a record lap of this track standing at the origin all lap long
  Ms3dModel model;
  Ms3dModel* const keptModel = carModels[0];
  const GhostLap keptGhost = ghostReplay;
  const int keptTrack = lapClockTrack;
  const bool shown = ghostShown;
  carModels[0] = &model;
  lapClockTrack = 5;
  ghostReplay = GhostLap();
  ghostReplay.track = 5;
  ghostReplay.vehicle = 0;
  for (float t : {0.0f, 1000.0f}) ghostReplay.samples.push_back({t, Vec3(), Vec3(1, 0, 0), Vec3(0, 1, 0)});
  ghostShown = true;
  raceCountdown = false;
  raceFinished = false;
  const float keptClock = raceClock;
  const TruckLaps keptLaps = truckLaps[0];
  truckLaps[0] = TruckLaps();
  raceClock = 10.0f;  // ten seconds into the lap
  RigidBody* player = AddTruck(0, 0, Vec3());
  for (float d : {0.5f, 4.0f, 7.0f, 30.0f}) {
    SetBodyPosition(player, Vec3(0.6f * d, 0, 0.8f * d));
    FillRaceScene(scene);
    ASSERT_TRUE(scene.ghost.visible) << d;
    EXPECT_NEAR(scene.ghost.alpha, GhostAlpha(d), 1e-5f) << d;
  }
  EXPECT_LT(GhostAlpha(0.5f), 0.1f);
  ghostShown = shown;
  raceClock = keptClock;
  truckLaps[0] = keptLaps;
  ghostReplay = keptGhost;
  lapClockTrack = keptTrack;
  carModels[0] = keptModel;
}

}  // namespace

namespace {

TEST(GhostAlpha, FadesSmoothlyWithinTwoTruckLengthsOfThePlayer) {
  struct Case {
    float distance, alpha;
  } cases[] = {
      {40.0f, 0.45f},  {9.0f, 0.45f},                  // apart: its usual look
      {5.625f, 0.25f},                                 // half way through the fade
      {2.25f, 0.05f},  {0.0f, 0.05f}, {-1.0f, 0.05f},  // overlapping: a faint trace
  };
  for (const Case& c : cases) EXPECT_NEAR(GhostAlpha(c.distance), c.alpha, 1e-5f) << c.distance;

  // falls without a jump as the ghost closes in and rises again as they part
  float last = GhostAlpha(12.0f);
  for (float d = 12.0f; d >= 0.0f; d -= 0.05f) {
    const float a = GhostAlpha(d);
    EXPECT_LE(a, last + 1e-6f) << d;
    EXPECT_LT(last - a, 0.01f) << d;
    last = a;
  }
  EXPECT_GE(GhostAlpha(std::nanf("")), 0.0f);
}

}  // namespace
