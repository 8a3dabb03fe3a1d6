// Trucks on a flat test ground: construction, the suspension at rest, wheels in the
// air, the drag, the crashes, righting a stuck truck and standing one at a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "saves/saves.h"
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
  EXPECT_NEAR(t.headlightPos.x, c.x + 2.5f, 0.02f);
  EXPECT_NEAR(t.headlightPos.y, c.y + 1.0f, 0.03f);
  ExpectVec(t.headlightDir, 1 / std::sqrt(1 + 0.35f * 0.35f), -0.35f / std::sqrt(1 + 0.35f * 0.35f), 0, 0.01f);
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

// The horizontal velocity after one sub-step of the drag and the other wheel forces.
Vec3 AfterOneSubStep(const Vec3& velocity, float driveForce, const Vec3& wheelForce) {
  const float dt = kFrame * kKitSecondsPerFrameStep / kSubStepsPerFrame;
  Vec3 force = TruckDrag(velocity, Vec3(1, 0, 0), 0.1f, driveForce, wheelForce, dt) + wheelForce;
  Vec3 after = velocity + force * (dt / kTruckMass);
  after.y = 0;
  return after;
}

TEST(TruckDrag, AgainstTheMotionAndHarderTheFasterAndTheRougher) {
  const float dt = kFrame * kKitSecondsPerFrameStep / kSubStepsPerFrame;
  const Vec3 x(1, 0, 0);
  const Vec3 directions[] = {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(-0.6f, 0, 0.8f)};
  for (const Vec3& d : directions) {
    float previous[3] = {0, 0, 0};
    for (float speed : {1.5f, 5.0f, 10.0f, 20.0f, 30.0f}) {
      const float rolling[3] = {0.1f, 3.0f, 40.0f};  // road, verge, rough ground
      for (int r = 0; r < 3; ++r) {
        Vec3 drag = TruckDrag(d * speed, x, rolling[r], 0.0f, Vec3(), dt);
        SCOPED_TRACE(testing::Message() << "speed " << speed << " rolling " << rolling[r]);
        EXPECT_NEAR(drag.Normalized().Dot(d), -1.0f, 1e-5f);  // straight against the motion
        EXPECT_GT(drag.Length(), previous[r]);                // the faster, the harder
        if (r > 0) {
          EXPECT_GT(drag.Length(), TruckDrag(d * speed, x, rolling[r - 1], 0.0f, Vec3(), dt).Length());
        }
        previous[r] = drag.Length();
      }
    }
  }
  EXPECT_EQ(TruckDrag(Vec3(), x, 3.0f, 0.0f, Vec3(), dt).Length(), 0.0f);
}

// Below speed 1, with no command or a brake against the motion, the wheels hold the
// truck: it stops within the sub-step, neither creeping on nor rocking back, up to a
// push too large to hold. A drive along the motion is not held back.
TEST(TruckDrag, BelowSpeedOneTheWheelsStopTheTruckWithoutPushingItBack) {
  struct Case {
    const char* what;
    Vec3 velocity;
    float drive;
    Vec3 push;  // the other wheel forces
  } stops[] = {
      {"crawling, no command", Vec3(0.001f, 0, 0), 0.0f, Vec3(6, 500, 0)},
      {"crawling backwards, no command", Vec3(-0.002f, 0, 0.001f), 0.0f, Vec3()},
      {"a brake against the motion, its excess pushing back", Vec3(0.004f, 0, 0), -10.0f, Vec3(-20, 0, 0)},
      {"parked across a gentle slope", Vec3(), 0.0f, Vec3(0, 0, 30)},
  };
  for (const Case& c : stops) {
    Vec3 after = AfterOneSubStep(c.velocity, c.drive, c.push);
    EXPECT_LT(after.Length(), 1e-4f) << c.what;
  }
  // faster, the hold brakes it to a stop within a second and a half, never back
  for (Vec3 v : {Vec3(0.9f, 0, 0), Vec3(-0.3f, 0, 0.2f)}) {
    const Vec3 from = v;
    int subSteps = 0;
    while (v.Length() > 1e-4f && subSteps < 1000) {
      v = AfterOneSubStep(v, 0.0f, Vec3());
      EXPECT_GE(v.Dot(from), 0.0f) << subSteps;
      ++subSteps;
    }
    EXPECT_LT(float(subSteps) / kSubStepsPerFrame * kFrame * 0.01f, 1.5f) << from.x;
  }
  // a push no wheel holds: the truck moves along it, though slower than unheld
  Vec3 held = AfterOneSubStep(Vec3(0, 0, 0.01f), 0.0f, Vec3(0, 0, 300));
  Vec3 free = Vec3(0, 0, 0.01f) + Vec3(0, 0, 300) * (kFrame * kKitSecondsPerFrameStep / kSubStepsPerFrame / kTruckMass);
  EXPECT_GT(held.z, 0.0f);
  EXPECT_LT(held.z, free.z);
  // a drive along the motion, even the countdown's tiny one, is not held: only the
  // normal drag acts, a small part of the hold's
  for (float drive : {0.01f, 50.0f}) {
    Vec3 v(drive > 1 ? -0.5f : 0.5f, 0, 0);
    float along = drive > 1 ? -drive : drive;
    Vec3 drag = TruckDrag(v, Vec3(1, 0, 0), 0.1f, along, Vec3(), kFrame * kKitSecondsPerFrameStep / kSubStepsPerFrame);
    Vec3 hold = TruckDrag(v, Vec3(1, 0, 0), 0.1f, 0.0f, Vec3(), kFrame * kKitSecondsPerFrameStep / kSubStepsPerFrame);
    EXPECT_LT(drag.Length(), 0.02f * hold.Length()) << drive;
    EXPECT_NEAR(drag.Normalized().Dot(v.Normalized()), -1.0f, 1e-5f) << drive;
  }
  // the two regimes meet at speed 1: no lurch
  const float dt = kFrame * kKitSecondsPerFrameStep / kSubStepsPerFrame;
  for (float rolling : {0.1f, 3.0f, 40.0f}) {
    Vec3 below = TruckDrag(Vec3(0.9999f, 0, 0), Vec3(1, 0, 0), rolling, 0.0f, Vec3(), dt);
    Vec3 above = TruckDrag(Vec3(1.0001f, 0, 0), Vec3(1, 0, 0), rolling, 0.0f, Vec3(), dt);
    EXPECT_NEAR(below.x, above.x, 0.02f) << rolling;
  }
}

// On the real ground: a truck let roll at 10 slows a little on the road, more on the
// verge and most on rough ground.
TEST(TruckDrag, CoastingSlowsMoreOnTheVergeAndMostOnRoughGround) {
  soundOn = false;
  float speed[3];
  for (int surface = 0; surface < 3; ++surface) {
    FlatWorld scene;
    scene.Create(surface);
    PlaceTruck(0, Vec3(-350, 0.9f, 0), Vec3(1, 0, 0));
    for (int i = 0; i < 300; ++i) AdvanceFrame(kFrame);
    SetBodyVelocity(trucks[0].body, Vec3(10, 0, 0));
    for (int i = 0; i < 60; ++i) AdvanceFrame(kFrame);  // a second
    speed[surface] = GetBodyVelocity(trucks[0].body).Length();
    scene.Destroy();
  }
  EXPECT_LT(speed[0], 10.0f);
  EXPECT_GT(speed[0], 8.0f);  // the road lets a truck roll on
  EXPECT_LT(speed[1], speed[0] - 0.5f);
  EXPECT_LT(speed[2], speed[1] - 0.5f);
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

// The harder the knock, the heavier the sample; a gentle knock plays none, and
// neither does a spin no crash makes.
TEST(CrashSound, HeavierKnocksPlayHeavierSamples) {
  std::vector<int> order;  // the bands met from a standstill to a wild spin
  for (float momentum = 0; momentum <= 1e5f; momentum += 10.0f) {
    int band = CrashSoundBand(momentum);
    if (order.empty() || order.back() != band) order.push_back(band);
  }
  EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2, 3, -1}));
  EXPECT_EQ(CrashSoundBand(1e6f), -1);
}

// In real frames of four sub-steps: a truck that keeps crashing is heard again every
// quarter of a second of the game's clock, at any frame rate. Opponents play none.
TEST_F(TruckScene, CrashSoundsRepeatEveryQuarterSecondAtAnyFrameRate) {
  struct Knock {
    const char* what;
    float momentum;
    bool heard;
  } knocks[] = {{"a gentle knock", 300.0f, false},
                {"a knock", 900.0f, true},
                {"a crash", 5000.0f, true},
                {"a spin no crash makes", 1e5f, false}};
  PlaceTruck(0, Vec3(0, 30, 0), Vec3(1, 0, 0));  // in the air: nothing but the momentum acts
  PlaceTruck(1, Vec3(20, 30, 0), Vec3(1, 0, 0));
  for (float step : {1.67f, 4.0f, 6.5f}) {
    for (const Knock& k : knocks) {
      SCOPED_TRACE(testing::Message() << k.what << " at frameStep " << step);
      trucks[0].crashTimer = trucks[1].crashTimer = 2.0f;
      std::vector<float> heard;  // game seconds
      float clock = 0, previous = trucks[0].crashTimer;
      while (clock < 3.0f) {
        for (int i = 0; i < 2; ++i) {
          SetBodyPosition(trucks[i].body, Vec3(20.0f * float(i), 30, 0));
          SetBodyVelocity(trucks[i].body, Vec3());
          SetBodyAngularMomentum(trucks[i].body, Vec3(0, k.momentum, 0));
        }
        AdvanceFrame(step);
        clock += step * 0.01f;
        if (trucks[0].crashTimer < previous) heard.push_back(clock);
        previous = trucks[0].crashTimer;
        ASSERT_GT(trucks[1].crashTimer, 2.0f) << "an opponent's crash was heard";
      }
      if (!k.heard) {
        EXPECT_TRUE(heard.empty());
        continue;
      }
      ASSERT_FALSE(heard.empty());
      EXPECT_LE(heard[0], 0.01f * step);  // the first at once: the timer had run out
      for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_NEAR(heard[i] - heard[i - 1], 0.25f, 0.01f * step + 0.005f) << "after crash " << i;
      EXPECT_NEAR(float(heard.size()), 12.0f, 1.0f);
    }
  }
}

// A crash is published with its band, where the truck was and how fast it moved; the
// sim plays nothing itself, sound on or not (the game's cues do).
TEST_F(TruckScene, ACrashPublishesItsBandAndPlaysNothing) {
  const bool audio = OpenTestAudio();
  soundOn = true;
  PlaceTruck(0, Vec3(0, 30, 0), Vec3(1, 0, 0));
  Truck& t = trucks[0];
  const float momentum[4] = {800, 1300, 1800, 5000};
  for (int band = 0; band < 4; ++band) {
    if (audio) {
      for (SoundSample& c : crashSound) c.Stop();
    }
    t.crashTimer = 2;
    SetBodyPosition(t.body, Vec3(0, 30, 0));
    SetBodyVelocity(t.body, Vec3(3, 0, 0));
    SetBodyAngularMomentum(t.body, Vec3(momentum[band], 0, 0));
    TakeSimEvents();
    AdvanceWorld(physicsWorld, 0.001f, 1, nullptr);
    const SimEvents e = TakeSimEvents();
    EXPECT_LT(t.crashTimer, 0.1f);
    EXPECT_EQ(e.crashBand, band);
    ExpectVec(e.crashPosition, 0, 30, 0, 1e-3f);
    ExpectVec(e.crashVelocity, 3, 0, 0, 1e-2f);
    if (audio) {
      for (SoundSample& c : crashSound) EXPECT_FALSE(c.IsPlaying()) << "band " << band;
    }
  }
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

TEST_F(TruckScene, PlacedStandingFacesTheFlatDirectionAndStaysPut) {
  PlaceTruck(0, Vec3(0, 0.9f, 0), Vec3(1, 0, 0));
  Truck& t = trucks[0];
  const float r = std::sqrt(0.5f);
  struct Case {
    Vec3 direction;
    Vec3 forward;  // the body's x axis after it
  } cases[] = {{Vec3(0, 0, -1), Vec3(0, 0, -1)},
               {Vec3(1, 0, 1), Vec3(r, 0, r)},
               // a direction down a slope: only its horizontal counts, the truck upright
               {Vec3(-3, -2, 0), Vec3(-1, 0, 0)}};
  for (const Case& c : cases) {
    // tipped, flying and spinning, the engine pushing
    SetBodyRotation(t.body, Mat3::RotationX(2.0f));
    SetBodyVelocity(t.body, Vec3(6, 3, -2));
    SetBodyAngularMomentum(t.body, Vec3(40, -30, 10));
    t.driveForce = 90;
    t.steer = 0.5f;
    t.PlaceStanding(Vec3(10, 0.6f, -5), c.direction);
    Mat3 m = GetBodyRotation(t.body);
    ExpectVec(m.c[0], c.forward.x, c.forward.y, c.forward.z);
    ExpectVec(m.c[1], 0, 1, 0);
    ExpectVec(GetBodyPosition(t.body), 10, 0.6f, -5);
    ExpectVec(GetBodyVelocity(t.body), 0, 0, 0);
    ExpectVec(GetBodyAngularMomentum(t.body), 0, 0, 0);
    EXPECT_EQ(t.driveForce, 0.0f);
    EXPECT_EQ(t.steer, 0.0f);
    // it settles on its springs where it was put, facing the same way
    Frames(60);
    Vec3 p = GetBodyPosition(t.body);
    EXPECT_NEAR(p.x, 10, 0.05f);
    EXPECT_NEAR(p.z, -5, 0.05f);
    EXPECT_LT(GetBodyVelocity(t.body).Length(), 0.05f);
    EXPECT_GT(GetBodyRotation(t.body).c[0].Dot(c.forward), 0.999f);
  }
}

}  // namespace
