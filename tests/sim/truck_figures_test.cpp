// A truck's figures against the truck itself: the top speed worked out from the
// gearbox, drive and drag is the speed the real truck settles at on a flat road.
#include <gtest/gtest.h>

#include "scene_util.h"
#include "sim/sim.h"

namespace {

constexpr float kFrame = 1.67f;

float SettledSpeed(float rating) {
  FlatWorld scene;
  FarAwayCheckpoints();
  scene.Create(0, 4000.0f, 80);
  PlaceTruck(0, Vec3(-3900, 0.85f, 0), Vec3(1, 0, 0));
  PlayerInputs in;
  in.rating = rating;
  in.accelerate = true;
  const RaceStage stage;
  // 50 s of the game's clock: top speed is reached in well under that
  for (int i = 0; i < 3000; ++i) {
    UpdatePlayer(kFrame, in, stage);
    AdvanceFrame(kFrame);
  }
  const float speed = GetBodyVelocity(trucks[0].body).Length();
  scene.Destroy();
  return speed;
}

TEST(TruckFigures, TopSpeedIsWhereTheRealTruckSettles) {
  // the weakest truck, which hangs at the change into fifth, two in between that the
  // fifth gear carries, and one that runs into the limiter
  for (float rating : {0.5f, 0.56f, 0.62f, 0.9f}) {
    const float figure = FlatRoadTopSpeed(rating);
    EXPECT_NEAR(SettledSpeed(rating), figure, 0.25f) << "rating " << rating;
  }
}

TEST(TruckFigures, MorePowerNeverLowersTheTopSpeedAndNoPowerGoesNowhere) {
  EXPECT_EQ(FlatRoadTopSpeed(0.0f), 0.0f);
  float previous = 0.0f;
  for (int r = 30; r <= 100; r += 2) {
    const float speed = FlatRoadTopSpeed(float(r) / 100.0f);
    EXPECT_GE(speed, previous) << "rating " << r;
    previous = speed;
  }
  // the limiter caps even the strongest truck a little above its speed
  EXPECT_GT(previous, kLimiterSpeed);
  EXPECT_LT(previous, kLimiterSpeed + 1.0f);
}

}  // namespace
