#include <gtest/gtest.h>

#include <cmath>

#include "game/frame_clock.h"
#include "race/race.h"

namespace {

void SetHeadings(float hx, float hz, float sx, float sz) {
  cameraHeading[0] = hx;
  cameraHeading[1] = hz;
  cameraSmoothHeading[0] = sx;
  cameraSmoothHeading[1] = sz;
}

TEST(CameraHeading, StartGridOpensAboutThreeUnitsLong) {
  // grid facing -z; the side vector points to its left (-x)
  SetCameraStart(Vec3(0, 0, -1), Vec3(-1, 0, 0));
  EXPECT_FLOAT_EQ(cameraHeading[0], 0);
  EXPECT_FLOAT_EQ(cameraHeading[1], -1);
  EXPECT_FLOAT_EQ(cameraSmoothHeading[0], -0.25f);
  EXPECT_FLOAT_EQ(cameraSmoothHeading[1], -3);
}

TEST(CameraHeading, FollowsTheDirectionOfTravelOnlyAboveSpeedOne) {
  raceFinished = false;
  struct Case {
    Vec3 velocity;
    float hx, hz;  // expected target heading, from (0, 1)
  } cases[] = {
      {Vec3(0, 0, 0), 0, 1},
      {Vec3(0.99f, 0, 0), 0, 1},    // crawling: kept
      {Vec3(0.6f, 5, 0.6f), 0, 1},  // falling: little horizontal motion
      {Vec3(3, 0, -4), 0.6f, -0.8f},
      {Vec3(1.01f, 0, 0), 1, 0},
      // steep slope: normalised in three dimensions, so the heading gets shorter
      {Vec3(3, 4, 0), 0.6f, 0},
  };
  for (const Case& c : cases) {
    SetHeadings(0, 1, 0, 1);
    UpdateCameraHeading(c.velocity, 1.0f);
    EXPECT_NEAR(cameraHeading[0], c.hx, 1e-5f) << c.velocity.x << " " << c.velocity.z;
    EXPECT_NEAR(cameraHeading[1], c.hz, 1e-5f) << c.velocity.x << " " << c.velocity.z;
  }
}

TEST(CameraHeading, SmoothingIsAFirstOrderLagFrozenOnLongFrames) {
  raceFinished = false;
  // target (1, 0) from (0, 1): each component moves by |difference| * 0.01 * dt
  SetHeadings(1, 0, 0, 1);
  UpdateCameraHeading(Vec3(10, 0, 0), 2.0f);
  EXPECT_NEAR(cameraSmoothHeading[0], 0.02f, 1e-6f);
  EXPECT_NEAR(cameraSmoothHeading[1], 0.98f, 1e-6f);

  for (float dt : {9.5f, 12.0f}) {
    SetHeadings(1, 0, 0, 1);
    UpdateCameraHeading(Vec3(10, 0, 0), dt);
    EXPECT_EQ(cameraSmoothHeading[0], 0.0f) << dt;
    EXPECT_EQ(cameraSmoothHeading[1], 1.0f) << dt;
    EXPECT_EQ(cameraHeading[0], 1.0f) << dt;  // the target itself still follows
  }
  SetHeadings(1, 0, 0, 1);
  UpdateCameraHeading(Vec3(10, 0, 0), 9.4f);
  EXPECT_NEAR(cameraSmoothHeading[0], 0.094f, 1e-6f);

  // differences of 0.01 or less are left alone
  SetHeadings(1, 0, 0.99f, 0.005f);
  UpdateCameraHeading(Vec3(10, 0, 0), 1.0f);
  EXPECT_EQ(cameraSmoothHeading[0], 0.99f);
  EXPECT_EQ(cameraSmoothHeading[1], 0.005f);

  // one second of 60 frames closes about 1 - 1/e of the gap
  SetHeadings(1, 0, 0, 0);
  for (int i = 0; i < 60; ++i) UpdateCameraHeading(Vec3(10, 0, 0), 100.0f / 60.0f);
  EXPECT_NEAR(cameraSmoothHeading[0], 1.0f - std::exp(-1.0f), 0.01f);
}

TEST(CameraHeading, OrbitsAfterTheFinish) {
  cameraOrbitAngle = 0.0f;
  raceFinished = true;
  SetHeadings(1, 0, 1, 0);
  UpdateCameraHeading(Vec3(0, 0, 0), 100.0f);  // a standing truck
  EXPECT_NEAR(cameraOrbitAngle, 0.7f, 1e-6f);
  EXPECT_NEAR(cameraHeading[0], std::cos(0.7f), 1e-5f);
  EXPECT_NEAR(cameraHeading[1], std::sin(0.7f), 1e-5f);
  raceFinished = false;
  UpdateCameraHeading(Vec3(0, 0, 0), 1.0f);
  EXPECT_NEAR(cameraOrbitAngle, 0.707f, 1e-6f);  // the angle runs all the time
}

// ---- start countdown ------------------------------------------------------------------

TEST(Countdown, ReleasesAfterSixSecondsAndEndsAfterTen) {
  ResetRaceState(0);
  int frames = 0;
  while (raceCountdown && frames < 1000) {
    AdvanceCountdown(2.0f);
    ++frames;
  }
  EXPECT_NEAR(frames, 301, 1);  // 0.02 s a frame: more than 6 s
  EXPECT_GT(raceTimer, 6.0f);
  while (raceTimer > 0.0f && frames < 1000) {
    AdvanceCountdown(2.0f);
    ++frames;
  }
  EXPECT_NEAR(frames, 501, 1);
  EXPECT_EQ(raceTimer, 0.0f);
  EXPECT_FALSE(raceCountdown);
}

TEST(Countdown, LongFramesAdvanceItByTheCappedStepOnly) {
  // a slow machine's long frames still count the countdown down, 0.065 s a frame at
  // most, so that it neither stands nor jumps to the release (the frame driver hands it
  // the race step of the frame)
  struct Case {
    float frameStep, advance;
  } cases[] = {{1.0f, 0.01f}, {6.4f, 0.064f}, {6.5f, 0.065f}, {9.5f, 0.065f}, {30.0f, 0.065f}, {500.0f, 0.065f}};
  for (const Case& c : cases) {
    ResetRaceState(0);
    raceTimer = 5.95f;
    frameStep = c.frameStep;
    AdvanceCountdown(RaceStep());
    EXPECT_NEAR(raceTimer, 5.95f + c.advance, 1e-5f) << c.frameStep;
    EXPECT_EQ(raceCountdown, raceTimer <= 6.0f) << c.frameStep;
  }
}

}  // namespace
