// Trucks on a flat test ground: construction, the suspension at rest, wheels in the
// air, the drag regimes, the crash-sound bands and righting a stuck truck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "audio/audio.h"
#include "render/render.h"
#include "scene_util.h"
#include "sim/sim.h"

namespace {

constexpr float kFrame = 1.67f;  // frameStep of a 60 Hz frame

void ExpectVec(const Vec3& v, float x, float y, float z, float eps = 1e-4f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

float SensorDepth(const Truck& t, int wheel) {
  Sensor* s = FirstBodySensor(t.body);
  for (int i = 0; i < wheel; ++i) s = NextBodySensor(t.body, s);
  return GetSensorDepth(s);
}

class TruckScene : public ::testing::Test {
 protected:
  void SetUp() override {
    soundOn = false;
    scene.Create();
  }
  void TearDown() override { scene.Destroy(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) AdvanceFrame(kFrame);
  }
  FlatWorld scene;
};

TEST_F(TruckScene, BuildGivesFourWheelSensorsInOrderAndTheStartHeading) {
  PlaceTruck(0, Vec3(3, 1, 4), Vec3(1, 0, 0));
  Truck& t = trucks[0];
  EXPECT_EQ(GetBodyUserData(t.body), &t);
  ExpectVec(GetBodyPosition(t.body), 3, 1, 4);
  int n = 0;
  for (Sensor* s = FirstBodySensor(t.body); s; s = NextBodySensor(t.body, s), ++n) {
    ASSERT_LT(n, 4);
    Vec3 o = GetSensorOrigin(s);
    ExpectVec(o, wheelSensorOrigin[n].x, wheelSensorOrigin[n].y, wheelSensorOrigin[n].z);
    ExpectVec(GetSensorDirection(s), 0, -1, 0);
  }
  EXPECT_EQ(n, 4);
  // along +x: identity
  Mat3 r = GetBodyRotation(t.body);
  ExpectVec(r.c[0], 1, 0, 0);
  ExpectVec(r.c[1], 0, 1, 0);
  // along -z: a quarter turn mapping +x to (0, 0, -1)
  PlaceTruck(1, Vec3(20, 1, 0), Vec3(0, 0, -1));
  r = GetBodyRotation(trucks[1].body);
  ExpectVec(r.c[0], 0, 0, -1);
  ExpectVec(r.c[1], 0, 1, 0);
  ExpectVec(r.c[2], 1, 0, 0);
}

TEST_F(TruckScene, DroppedTruckSettlesOnItsSpringsWithoutDriftOrJitter) {
  PlaceTruck(0, Vec3(0, 1.2f, 0), Vec3(1, 0, 0));  // sensor lines start 1.2 up: free fall first
  Truck& t = trucks[0];
  Frames(600);  // 10 s of frames, 24 kit seconds
  // weight 800 shared by the axles: 1000 d_front = 1200 d_rear = 200
  EXPECT_NEAR(SensorDepth(t, 0), 0.200f, 0.003f);
  EXPECT_NEAR(SensorDepth(t, 1), 0.200f, 0.003f);
  EXPECT_NEAR(SensorDepth(t, 2), 0.1667f, 0.003f);
  EXPECT_NEAR(SensorDepth(t, 3), 0.1667f, 0.003f);
  EXPECT_NEAR(t.wheelExtension[0], 1 - SensorDepth(t, 0), 1e-5f);
  EXPECT_NEAR(t.wheelExtension[3], 1 - SensorDepth(t, 3), 1e-5f);

  Vec3 start = GetBodyPosition(t.body);
  float lowest = 1, highest = 0;
  float spin = t.wheelSpin[0];
  for (int i = 0; i < 1200; ++i) {  // 20 s more
    AdvanceFrame(kFrame);
    lowest = std::min(lowest, SensorDepth(t, 0));
    highest = std::max(highest, SensorDepth(t, 0));
  }
  Vec3 moved = GetBodyPosition(t.body) - start;
  EXPECT_LT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 0.005f);  // no drift
  EXPECT_LT(highest - lowest, 0.001f);                                  // no jitter
  EXPECT_LT(GetBodyVelocity(t.body).Length(), 1e-3f);
  EXPECT_NEAR(t.wheelSpin[0], spin, 0.05f);  // standing wheels do not turn
  ExpectVec(t.flatForward, 1, 0, 0, 1e-3f);
  // the headlight sits 2.5 ahead and 1 up, tilted down
  Vec3 c = GetBodyPosition(t.body);
  EXPECT_NEAR(headlightPos[0].x, c.x + 2.5f, 0.02f);
  EXPECT_NEAR(headlightPos[0].y, c.y + 1.0f, 0.03f);
  ExpectVec(headlightDir[0], 1 / std::sqrt(1 + 0.35f * 0.35f), -0.35f / std::sqrt(1 + 0.35f * 0.35f), 0, 0.01f);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(wheelSurface[w], 0);
}

TEST_F(TruckScene, WheelsThatMeetNothingHangAtFullExtensionAndStillRoll) {
  PlaceTruck(0, Vec3(0, 30, 0), Vec3(1, 0, 0));
  Truck& t = trucks[0];
  SetBodyVelocity(t.body, Vec3(5, 0, 0));
  AdvanceFrame(kFrame);
  for (int w = 0; w < 4; ++w) {
    EXPECT_EQ(t.wheelExtension[w], 1.0f);
    EXPECT_EQ(wheelSurface[w], -1);
  }
  // the rear wheels roll with the body: 5 units/s forward turns them by -5 pi/4 per 1/100 s
  EXPECT_NEAR(t.wheelSpin[2], -5 * kPi / 4 * kFrame * 4, 0.5f);
  // falling freely: only gravity acts (no spring, no grip, no drive)
  EXPECT_NEAR(GetBodyVelocity(t.body).y, -8 * kFrame * kKitSecondsPerFrameStep, 1e-3f);
}

TEST(TruckDrag, NormalRegimeAndTheCrawlingHold) {
  const float dt = kFrame * kKitSecondsPerFrameStep / kSubStepsPerFrame;
  const Vec3 x(1, 0, 0);
  // normal: rolling m s^2 plus air 1.5 s against the motion
  ExpectVec(TruckDrag(Vec3(10, 0, 0), x, 0.1f, 0.0f, Vec3(), dt), -(0.1f * 100 + 15), 0, 0, 1e-3f);
  ExpectVec(TruckDrag(Vec3(0, 0, -2), x, 40.0f, 50.0f, Vec3(), dt), 0, 0, 40 * 4 + 3, 1e-3f);
  // a drive along the motion keeps the normal regime below speed 1
  ExpectVec(TruckDrag(Vec3(0.5f, 0, 0), x, 0.1f, 0.01f, Vec3(), dt), -(0.025f + 0.75f), 0, 0, 1e-4f);
  ExpectVec(TruckDrag(Vec3(-0.5f, 0, 0), x, 0.1f, -50.0f, Vec3(), dt), 0.025f + 0.75f, 0, 0, 1e-4f);
  // crawling with no command: exactly what stops the horizontal motion and the push
  Vec3 hold = TruckDrag(Vec3(0.001f, 0, 0), x, 0.1f, 0.0f, Vec3(6, 500, 0), dt);
  ExpectVec(hold, -(0.001f * kTruckMass / dt + 6), 0, 0, 1e-3f);
  // a brake against the motion stops the truck but never pushes it backwards
  hold = TruckDrag(Vec3(0.004f, 0, 0), x, 0.1f, -10.0f, Vec3(-20, 0, 0), dt);
  ExpectVec(hold, 20 - 0.004f * kTruckMass / dt, 0, 0, 1e-3f);
  // ...never more than 100 near rest
  EXPECT_NEAR(TruckDrag(Vec3(0, 0, 0.01f), x, 0.1f, 0.0f, Vec3(0, 0, 300), dt).Length(), 99.0f, 0.1f);
  ExpectVec(TruckDrag(Vec3(), x, 3.0f, 0.0f, Vec3(), dt), 0, 0, 0);
  // the two regimes meet at speed 1: no lurch
  for (float rolling : {0.1f, 3.0f, 40.0f}) {
    Vec3 below = TruckDrag(Vec3(0.9999f, 0, 0), x, rolling, 0.0f, Vec3(), dt);
    Vec3 above = TruckDrag(Vec3(1.0001f, 0, 0), x, rolling, 0.0f, Vec3(), dt);
    EXPECT_NEAR(below.x, above.x, 0.02f) << rolling;
  }
}

TEST_F(TruckScene, CoastingTruckComesToRestWithoutJitter) {
  PlaceTruck(0, Vec3(-350, 0.9f, 0), Vec3(1, 0, 0));
  Truck& t = trucks[0];
  Frames(300);
  SetBodyVelocity(t.body, Vec3(2, 0, 0));
  // rolling on the road slows it slowly; below speed 1 the hold brings it to rest
  float previous = 2;
  bool monotonic = true;
  int frames = 0;
  while (GetBodyVelocity(t.body).Length() > 0 && frames < 6000) {
    AdvanceFrame(kFrame);
    float v = GetBodyVelocity(t.body).x;
    if (v > previous + 1e-4f || v < -1e-4f) monotonic = false;
    previous = v;
    ++frames;
  }
  EXPECT_TRUE(monotonic);  // never speeds up, never swings back
  EXPECT_LT(frames, 6000);
  Vec3 p = GetBodyPosition(t.body);
  Frames(600);
  EXPECT_NEAR(GetBodyPosition(t.body).x, p.x, 0.002f);
}

TEST(CrashSound, Bands) {
  struct Case {
    float momentum;
    int band;
  } cases[] = {{0, -1},       {600, -1}, {600.01f, 0},  {1100, 0},  {1100.01f, 1},   {1400, 1},
               {1400.01f, 2}, {2000, 2}, {2000.01f, 3}, {30000, 3}, {30000.01f, -1}, {1e6f, -1}};
  for (const Case& c : cases) EXPECT_EQ(CrashSoundBand(c.momentum), c.band) << c.momentum;
}

TEST_F(TruckScene, CrashSoundsFireForThePlayerOncePerSecondOfTimer) {
  PlaceTruck(0, Vec3(0, 30, 0), Vec3(1, 0, 0));  // in the air: nothing but the momentum acts
  Truck& t = trucks[0];
  struct Case {
    float momentum;
    bool fires;
  } cases[] = {{500.0f, false}, {700.0f, true}, {1200.0f, true}, {1700.0f, true}, {29000.0f, true}, {31000.0f, false}};
  for (const Case& c : cases) {
    t.crashTimer = 1.5f;
    SetBodyPosition(t.body, Vec3(0, 30, 0));
    SetBodyRotation(t.body, Mat3::Identity());
    SetBodyVelocity(t.body, Vec3());
    SetBodyAngularMomentum(t.body, Vec3(0, c.momentum, 0));
    frameStep = kFrame;
    AdvanceWorld(physicsWorld, 0.001f, 1, nullptr);
    if (c.fires)
      EXPECT_NEAR(t.crashTimer, 0.01f * kFrame, 1e-5f) << c.momentum;
    else
      EXPECT_NEAR(t.crashTimer, 1.5f + 0.01f * kFrame, 1e-5f) << c.momentum;
  }
  // nothing fires until the timer has passed 1 again
  t.crashTimer = 1.0f;
  SetBodyAngularMomentum(t.body, Vec3(0, 700, 0));
  AdvanceWorld(physicsWorld, 0.001f, 1, nullptr);
  EXPECT_NEAR(t.crashTimer, 1.0f + 0.01f * kFrame, 1e-5f);
  // opponents play no crash sounds
  PlaceTruck(1, Vec3(20, 30, 0), Vec3(1, 0, 0));
  trucks[1].crashTimer = 2;
  SetBodyAngularMomentum(trucks[1].body, Vec3(0, 700, 0));
  AdvanceWorld(physicsWorld, 0.001f, 1, nullptr);
  EXPECT_NEAR(trucks[1].crashTimer, 2 + 0.01f * kFrame, 1e-5f);
}

TEST_F(TruckScene, CrashPlaysTheSampleOfItsBandWhenSoundIsOn) {
  if (!OpenTestAudio()) GTEST_SKIP() << "no audio device";
  PlaceTruck(0, Vec3(0, 30, 0), Vec3(1, 0, 0));
  Truck& t = trucks[0];
  const float momentum[4] = {800, 1300, 1800, 5000};
  for (bool sound : {false, true}) {
    soundOn = sound;
    for (int band = 0; band < 4; ++band) {
      for (SoundSample& c : crashSound) c.Stop();
      t.crashTimer = 2;
      SetBodyVelocity(t.body, Vec3(0, 0, 0));
      SetBodyAngularMomentum(t.body, Vec3(momentum[band], 0, 0));
      frameStep = kFrame;
      AdvanceWorld(physicsWorld, 0.001f, 1, nullptr);
      EXPECT_LT(t.crashTimer, 0.1f);  // fired either way
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(crashSound[k].IsPlaying(), sound && k == band) << "band " << band << " sample " << k;
    }
  }
  for (SoundSample& c : crashSound) c.Stop();
  soundOn = false;
}

TEST_F(TruckScene, RecoverRightsOnlyANearlyStillTruck) {
  PlaceTruck(1, Vec3(0, 0.9f, 0), Vec3(0, 0, -1));
  Truck& t = trucks[1];
  Mat3 start = t.startRotation;
  struct Case {
    float speed, step;
    bool rights;
  } cases[] = {{0.19f, kFrame, true},
               {0.2f, kFrame, false},
               // a long frame moves the race on by the capped step like any other
               {0.19f, 9.5f, true},
               {0.0f, 30.0f, true},
               {0.2f, 30.0f, false}};
  for (const Case& c : cases) {
    frameStep = c.step;
    Mat3 tipped = Mat3::RotationX(2.5f);
    SetBodyRotation(t.body, tipped);
    SetBodyPosition(t.body, Vec3(5, 0.5f, 5));
    SetBodyVelocity(t.body, Vec3(c.speed, 0, 0));
    t.driveForce = 50;
    t.Recover();
    Mat3 r = GetBodyRotation(t.body);
    Vec3 p = GetBodyPosition(t.body);
    if (c.rights) {
      for (int k = 0; k < 3; ++k) ExpectVec(r.c[k], start.c[k].x, start.c[k].y, start.c[k].z);
      ExpectVec(p, 5, 2.5f, 5);
      EXPECT_EQ(t.driveForce, 0.0f);
    } else {
      for (int k = 0; k < 3; ++k) ExpectVec(r.c[k], tipped.c[k].x, tipped.c[k].y, tipped.c[k].z);
      ExpectVec(p, 5, 0.5f, 5);
      EXPECT_EQ(t.driveForce, 50.0f);
    }
  }
}

}  // namespace
