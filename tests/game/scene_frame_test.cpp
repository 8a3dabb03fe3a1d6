// The frame's 3D scene as the game fills it from the race: which trucks are drawn,
// where their dust shows and blows, what the reflection image looks towards.
#include <gtest/gtest.h>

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

}  // namespace
