// The player's truck driven by its inputs on a flat road: gears and the limiter,
// braking into reverse, the steering limit, the start hold and the finish, what the
// driving publishes for the sounds, and the feel of it from a scripted run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "race/race.h"
#include "saves/saves.h"
#include "scene_util.h"
#include "sim/sim.h"

namespace {

constexpr float kFrame = 1.67f;

class DrivingScene : public ::testing::Test {
 protected:
  void SetUp() override {
    in = PlayerInputs();
    in.rating = 1.0f;
    stage = RaceStage();
    FarAwayCheckpoints();  // the runs below never pass one
    // long enough for 40 s at top speed (2.4 kit seconds per second)
    scene.Create(0, 4000.0f, 80);
    PlaceTruck(0, Vec3(-3900, 0.85f, 0), Vec3(1, 0, 0));
    Frames(120);  // settle on the springs
  }
  void TearDown() override { scene.Destroy(); }
  // one race frame for the player's truck alone
  void Frame() {
    UpdatePlayer(step, in, stage);
    AdvanceFrame(step);
  }
  void Drive() { UpdatePlayer(kFrame, in, stage); }  // the driving alone, the world still
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // frames for the given seconds of the game's clock
  int FramesFor(float seconds) const { return int(std::lround(seconds * 100.0f / step)); }
  Truck& player() { return trucks[0]; }
  float Speed() { return GetBodyVelocity(player().body).Length(); }
  float ForwardSpeed() { return GetBodyVelocity(player().body).Dot(GetBodyRotation(player().body).c[0]); }
  FlatWorld scene;
  PlayerInputs in;
  RaceStage stage;
  float step = kFrame;  // the race step of the frames Frame() runs
};

int TableGear(float s) {
  if (s <= 9) return 1;
  if (s <= 12.9f) return 2;
  if (s <= 18) return 3;
  if (s <= 22) return 4;
  return 5;
}

TEST_F(DrivingScene, AcceleratorShiftsThroughFiveGearsAndTheLimiterHoldsTopSpeed) {
  in.accelerate = true;
  int highest = 0;
  int shifts = 0;
  int previousGear = player().gear;
  for (int i = 0; i < 60 * 40; ++i) {
    float s = Speed();
    int wantedBefore = player().wantedGear;
    Frame();
    if (s > 0) {
      EXPECT_EQ(player().wantedGear, TableGear(s)) << "speed " << s;
    }
    // the gear in effect follows the wanted gear of the frame before
    EXPECT_EQ(player().gear, wantedBefore);
    if (player().gear != previousGear) ++shifts;
    previousGear = player().gear;
    highest = std::max(highest, player().gear);
  }
  EXPECT_EQ(highest, 5);
  EXPECT_GE(shifts, 5);  // 0 -> 1 -> ... -> 5, no hunting needed
  EXPECT_GT(Speed(), 25.0f);
  EXPECT_LT(Speed(), 30.0f);
  float held = Speed();
  Frames(600);
  EXPECT_NEAR(Speed(), held, 0.2f);  // steady at the top
  // engine speed in fifth: 1000 + 272.7 s, approached smoothly
  EXPECT_NEAR(player().rpm, 1000 + 272.7f * Speed(), 40.0f);
  EXPECT_NEAR(throttle, 1.0f, 1e-6f);
}

TEST_F(DrivingScene, BrakeStopReleaseBrakeAgainReverses) {
  in.accelerate = true;
  while (Speed() < 10) Frame();
  in.accelerate = false;
  in.brake = true;
  int frames = 0;
  while (Speed() > 0 && frames < 2000) {
    Frame();
    ++frames;
    ASSERT_GE(ForwardSpeed(), -0.01f);  // the brake alone never drives backwards
    EXPECT_FALSE(player().reverseArmed);
  }
  ASSERT_LT(frames, 2000);
  EXPECT_TRUE(player().braking);
  in.brake = false;
  Frame();
  EXPECT_TRUE(player().reverseArmed);
  EXPECT_EQ(player().driveForce, 0.0f);
  in.brake = true;
  float throttleBefore = throttle;
  Frame();
  EXPECT_EQ(player().wantedGear, -1);
  EXPECT_NEAR(player().driveForce, -200 * 1.35f, 1e-3f);
  EXPECT_LE(throttle, throttleBefore);  // the first frame still counts as braking
  Frame();
  EXPECT_EQ(player().gear, -1);
  EXPECT_GT(throttle, throttleBefore - 0.04f * kFrame + 1e-6f);  // rising from the second frame
  Frames(200);
  EXPECT_LT(ForwardSpeed(), -3.0f);
  EXPECT_LE(Speed(), 9.5f);  // reverse drive only up to 9
  // accelerating disarms reverse again
  in.brake = false;
  in.accelerate = true;
  Frame();
  EXPECT_FALSE(player().reverseArmed);
  EXPECT_FALSE(player().braking);
}

TEST_F(DrivingScene, SteeringLimitFallsWithSpeed) {
  struct Case {
    float speed;
    float limit;
  } cases[] = {{0, 0.56f}, {20, 0.28f}, {40, 0.0f}, {45, -0.07f}};
  for (const Case& c : cases) {
    for (bool left : {true, false}) {
      player().steer = 0;
      in.left = left;
      in.right = !left;
      for (int i = 0; i < 40; ++i) {
        SetBodyVelocity(player().body, Vec3(c.speed, 0, 0));
        Drive();
      }
      in.left = in.right = false;
      float expected = left ? c.limit : -c.limit;
      EXPECT_NEAR(player().steer, expected, 1e-4f) << c.speed << (left ? " left" : " right");
    }
  }
  // released, the wheels return to straight and snap to 0
  player().steer = 0.5f;
  SetBodyVelocity(player().body, Vec3());
  for (int i = 0; i < 60; ++i) Drive();
  EXPECT_EQ(player().steer, 0.0f);
}

TEST_F(DrivingScene, CountdownHoldsTheTruckWhileTheEngineRevs) {
  stage.countdown = true;
  in.accelerate = true;
  Vec3 start = GetBodyPosition(player().body);
  Frames(120);
  stage.countdown = false;
  Vec3 moved = GetBodyPosition(player().body) - start;
  EXPECT_LT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 0.01f);
  EXPECT_NEAR(throttle, 1.0f, 1e-6f);
  EXPECT_EQ(player().steer, 0.0f);
  // released: the held key starts the truck at once
  Frames(60);
  EXPECT_GT(Speed(), 2.0f);
}

TEST_F(DrivingScene, AfterTheFinishTheTruckBrakesToAStopTurningLeft) {
  in.accelerate = true;
  while (Speed() < 15) Frame();
  stage.finished = true;
  Frame();
  EXPECT_EQ(player().steer, 0.7f);
  EXPECT_EQ(player().driveForce, -100.0f);
  Frames(60 * 20);
  EXPECT_LT(Speed(), 0.01f);
  stage.finished = false;
}

TEST_F(DrivingScene, DriftMeterAndScore) {
  // the dynamics measure the rear's slide; here the test sets it and runs the player alone
  SetBodyVelocity(player().body, Vec3(10, 0, 0));
  player().rearSideSpeed = kRearSlideSpeed + 0.2f;
  for (int i = 0; i < 300; ++i) Drive();
  EXPECT_GE(driftLevel, 4.0f);
  EXPECT_LT(driftLevel, 4.0f + 0.01f * kFrame + 1e-4f);  // rises only while below 4
  float score = driftScore;
  EXPECT_GT(score, 30.0f);
  // the rear grips again: the meter falls, the score stays until the level is down to 1
  player().rearSideSpeed = 0.0f;
  Drive();
  EXPECT_LT(driftLevel, 4.0f);
  EXPECT_GT(driftScore, score);
  for (int i = 0; i < 300; ++i) Drive();
  EXPECT_EQ(driftScore, 0.0f);
  EXPECT_LE(driftLevel, 0.0f);
  // too slow to drift
  SetBodyVelocity(player().body, Vec3(8, 0, 0));
  player().rearSideSpeed = kRearSlideSpeed + 0.2f;
  Drive();
  EXPECT_LE(driftLevel, 0.0f);
}

TEST(WheelDust, NoneBelowSpeedTwoFullFromTwelve) {
  struct Case {
    float speed, level;
  } cases[] = {{0, 0}, {2, 0}, {2.005f, 0.0005f}, {7, 0.5f}, {12, 1}, {40, 1}};
  for (const Case& c : cases) EXPECT_NEAR(WheelDustLevel(c.speed), c.level, 1e-5f) << c.speed;
}

// The sim only publishes what the sounds follow: the engine's loops the throttle of the
// frame before and the engine speed of this one, each gear change once, the skid where
// the truck is.
TEST_F(DrivingScene, TheDrivingPublishesTheEngineTheGearChangesAndTheSkid) {
  in.accelerate = true;
  int changes = 0;
  TakeSimEvents();
  for (int i = 0; i < 600; ++i) {
    const int gear = player().gear;
    const float throttleBefore = throttle;
    Frame();
    const bool changed = TakeSimEvents().gearChanged;
    EXPECT_EQ(changed, player().gear != gear) << "frame " << i;
    changes += changed;
    EXPECT_EQ(player().engineGain, throttleBefore);
    EXPECT_EQ(player().enginePitch, EnginePitch(player().rpm));
  }
  EXPECT_GE(changes, 4);  // up to fifth at least
  EXPECT_EQ(player().engineGain, 1.0f);
  // the brake squeals in proportion to the speed, heard where the truck is
  while (Speed() < 10) Frame();
  in.accelerate = false;
  in.brake = true;
  Drive();
  EXPECT_GT(skidVolume, 0.5f);
  Vec3 off = player().skidPosition - GetBodyPosition(player().body);
  EXPECT_LT(off.Length(), 1e-5f);
  Vec3 dv = player().skidVelocity - GetBodyVelocity(player().body);
  EXPECT_LT(dv.Length(), 1e-5f);
}

// The skid and the drift follow how far the rear really slides in the dynamics: held
// at full lock the rear slides and both come; straight on, or a wide curve taken at a
// small fraction of the lock, neither does. The speed is held on the accelerator
// alone, so that no brake squeal mixes in.
TEST_F(DrivingScene, TheRearsSlideDrivesTheSkidAndTheDriftScore) {
  struct Case {
    const char* what;
    float speed;  // held by the accelerator
    float lock;   // fraction of the steering limit held
    bool slides;
  } cases[] = {
      {"straight on at full speed", 40.0f, 0.0f, false},
      {"a wide curve at 12, a tenth of the lock", 12.0f, 0.1f, false},
      {"a wide curve at 20, a twentieth of the lock", 20.0f, 0.05f, false},
      {"full lock at 10", 10.0f, 1.0f, true},
      {"full lock at 16", 16.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    in.accelerate = true;
    for (int i = 0; i < 60 * 30 && Speed() < c.speed; ++i) Frame();
    float highestSkid = 0, highestScore = 0, slide = 0;
    int held = 0;
    for (int i = 0; i < 60 * 8; ++i) {
      in.accelerate = Speed() < c.speed;
      in.left = player().steer < c.lock * 0.7f * (40.0f - Speed()) * 0.02f;
      Frame();
      highestSkid = std::max(highestSkid, skidVolume);
      highestScore = std::max(highestScore, driftScore);
      if (i >= 120) {
        slide += player().rearSideSpeed;
        ++held;
      }
    }
    slide /= held;
    if (c.slides) {
      EXPECT_GT(slide, kRearSlideSpeed) << c.what;
      EXPECT_GT(highestSkid, 0.99f) << c.what;
      EXPECT_GT(highestScore, 25.0f) << c.what << ": the HUD shows it green";
    } else {
      EXPECT_LT(slide, kRearSlideSpeed) << c.what;
      EXPECT_EQ(highestSkid, 0.0f) << c.what;
      EXPECT_EQ(highestScore, 0.0f) << c.what;
    }
  }
}

// Side by side on a straight, both flat out: the player's truck pulls away from an
// opponent's of the same rating, in every gear (the opponents drive gentler).
TEST_F(DrivingScene, ThePlayerPullsAwayFromAnOpponentOfTheSameRating) {
  for (float rating : {0.5f, 1.0f}) {
    SCOPED_TRACE(rating);
    TearDown();
    SetUp();
    in.rating = carRating[0] = rating;     // the opponent's rating is the player's
    raceCountdown = raceFinished = false;  // and it reads the race's own state
    // the opponent's lane, 20 to the left; waypoint 0 (the far checkpoint) stays
    for (int i = 1; i <= 80; ++i) waypoints[i] = {Vec3(-3900.0f + 100.0f * float(i), 0, -20), 0};
    lastWaypoint = 80;
    PlaceTruck(1, Vec3(-3900, 0.85f, -20), Vec3(1, 0, 0));
    Truck& opponent = trucks[1];
    opponent.aiWaypoint = 1;
    opponent.aiLookahead = 2;
    for (int i = 0; i < 120; ++i) AdvanceFrame(kFrame);  // settle on the springs
    in.accelerate = true;
    const Vec3 start = GetBodyPosition(player().body), opponentStart = GetBodyPosition(opponent.body);
    float lead = 0;
    for (int i = 0; i < 60 * 20; ++i) {
      Drive();
      UpdateOpponent(opponent, kFrame, carRating[0]);
      AdvanceFrame(kFrame);
      const float ahead =
          (GetBodyPosition(player().body).x - start.x) - (GetBodyPosition(opponent.body).x - opponentStart.x);
      if (i % 60 == 59) {
        EXPECT_GT(ahead, lead) << "second " << (i + 1) / 60 << ": the lead shrinks in gear " << player().gear;
        lead = ahead;
      }
      EXPECT_LT(std::fabs(GetBodyPosition(opponent.body).z + 20), 1.0f);  // the opponent keeps its lane
    }
    EXPECT_GT(GetBodyVelocity(opponent.body).Length(), 10.0f);  // the opponent did drive
  }
}

// The feel of a truck from a scripted run, on the game's clock: 0 to 20, the top
// speed, the stop from 25 on the brake and a full-lock turn at 15.
struct Feel {
  float toTwenty;  // seconds
  float top;
  float stopping;  // units
  float stopTime;  // seconds
  float turn;      // speed in the turn
  float slide;     // sideways speed of the body in the turn
  float radius;
};

class ScriptedRun : public DrivingScene {
 protected:
  Feel Run(float rating, float frameStep) {
    TearDown();
    SetUp();
    step = frameStep;
    in.rating = rating;
    Feel feel{};
    // 0 -> 20
    in.accelerate = true;
    int frames = 0;
    while (Speed() < 20 && frames < FramesFor(100)) {
      Frame();
      ++frames;
    }
    feel.toTwenty = float(frames) * step * 0.01f;
    // top speed
    Frames(FramesFor(30));
    feel.top = Speed();
    // stopping distance from 25 on the brake
    in.accelerate = false;
    SetBodyVelocity(player().body, GetBodyRotation(player().body).c[0] * 25.0f);
    Vec3 from = GetBodyPosition(player().body);
    in.brake = true;
    frames = 0;
    while (Speed() > 0 && frames < FramesFor(100)) {
      Frame();
      ++frames;
    }
    in.brake = false;
    feel.stopping = (GetBodyPosition(player().body) - from).Length();
    feel.stopTime = float(frames) * step * 0.01f;
    // a steady left turn at 15: sideways speed of the body at the centre
    player().reverseArmed = false;
    float yawRate = 0;
    int samples = 0;
    for (int i = 0; i < FramesFor(40); ++i) {
      in.accelerate = Speed() < 15;
      in.left = true;
      Frame();
      if (i > FramesFor(25)) {
        Mat3 r = GetBodyRotation(player().body);
        Vec3 v = GetBodyVelocity(player().body);
        feel.slide += std::fabs(v.Dot(r.c[2]));
        feel.turn += Speed();
        yawRate += std::fabs(GetBodyAngularMomentum(player().body).y) / BoxInertiaDiagonal(kCabSize, kTruckMass).y;
        ++samples;
      }
    }
    in.accelerate = in.left = false;
    feel.slide /= float(samples);
    feel.turn /= float(samples);
    feel.radius = feel.turn / std::max(yawRate / float(samples), 1e-6f);
    std::printf(
        "[ feel, rating %.2f, frameStep %.2f ] 0-20: %.2f s, top speed %.2f, stop from 25: %.1f units in %.2f s, "
        "sideways slide at %.1f in a full-lock turn: %.2f (%.1f deg), radius %.0f\n",
        rating, frameStep, feel.toTwenty, feel.top, feel.stopping, feel.stopTime, feel.turn, feel.slide,
        std::atan2(feel.slide, feel.turn) * 180 / kPi, feel.radius);
    return feel;
  }
};

// The same truck feels the same at 60, 25 and 15 frames a second; an upgraded truck
// is quicker and faster but brakes no better; and a heavy truck: seconds to 20, tens
// of units to stop, a firm grip in a full-lock turn.
TEST_F(ScriptedRun, SameFeelAtAnyFrameRateAndUpgradesMakeItQuicker) {
  const float kFrameSteps[] = {1.67f, 4.0f, 6.5f};
  Feel feel[2][3];
  for (int r = 0; r < 2; ++r)
    for (int f = 0; f < 3; ++f) feel[r][f] = Run(r == 0 ? 0.5f : 1.0f, kFrameSteps[f]);
  for (int r = 0; r < 2; ++r) {
    const Feel& base = feel[r][0];
    for (int f = 0; f < 3; ++f) {
      const Feel& x = feel[r][f];
      SCOPED_TRACE(testing::Message() << "rating " << (r == 0 ? 0.5f : 1.0f) << ", frameStep " << kFrameSteps[f]);
      EXPECT_NEAR(x.toTwenty, base.toTwenty, 0.03f * base.toTwenty);
      EXPECT_NEAR(x.top, base.top, 0.01f * base.top);
      EXPECT_NEAR(x.stopping, base.stopping, 0.02f * base.stopping);
      EXPECT_GT(x.toTwenty, 2.0f);
      EXPECT_LT(x.toTwenty, 30.0f);
      EXPECT_GT(x.stopping, 10.0f);
      EXPECT_LT(x.stopping, 200.0f);
      EXPECT_GT(x.turn, 12.0f);  // the turn holds its speed
      EXPECT_GT(x.slide, 0.0f);
      EXPECT_LT(x.slide, 0.05f * x.turn);  // grips: under 3 degrees of slide
    }
  }
  const Feel& plain = feel[0][0];
  const Feel& upgraded = feel[1][0];
  EXPECT_LT(upgraded.toTwenty, 0.6f * plain.toTwenty);
  EXPECT_GT(upgraded.top, plain.top + 2.0f);
  EXPECT_GT(upgraded.top, 25.0f);  // on the limiter
  EXPECT_LT(upgraded.top, 26.0f);
  EXPECT_NEAR(upgraded.stopping, plain.stopping, 0.02f * plain.stopping);
}

}  // namespace
