// The lap clock and the ghost in a real race: a real track, the real physics world
// and the race step of the game, at 60 and at 20 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

MessageBoxAnswer NoBox(const std::string&, const std::string&, MessageBoxButtons, MessageBoxIcon) {
  ADD_FAILURE() << "unexpected message box";
  return MessageBoxAnswer::Ok;
}

// The waypoint loop as a path: the point at a distance along it from waypoint 0.
struct Loop {
  std::vector<float> at;  // distance of each waypoint from waypoint 0
  float length = 0;
  Loop() {
    for (int i = 0; i <= lastWaypoint; ++i) {
      at.push_back(length);
      length += (waypoints[i == lastWaypoint ? 0 : i + 1].position - waypoints[i].position).Length();
    }
  }
  Vec3 Point(float s) const {
    s = std::fmod(s, length);
    if (s < 0) s += length;
    int i = int(std::upper_bound(at.begin(), at.end(), s) - at.begin()) - 1;
    const Vec3& a = waypoints[i].position;
    const Vec3& b = waypoints[i == lastWaypoint ? 0 : i + 1].position;
    float span = (i == lastWaypoint ? length : at[size_t(i) + 1]) - at[size_t(i)];
    return a + (b - a) * ((s - at[size_t(i)]) / span);
  }
};

// One race frame's simulation and countdown, as the frame driver runs them.
void Frame(float step) {
  frameStep = step;
  StepRaceWorld(RaceStep());
  if ((raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) AdvanceCountdown(RaceStep());
}

class LapClock : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    OpenAudioDevice();
    LoadAllSamples();
    FillVehicleTable();
  }
  static void TearDownTestSuite() {
    ReleaseAllSamples();
    CloseAudioDevice();
  }
  void SetUp() override {
    messageBoxHook = NoBox;
    soundOn = musicOn = false;
    selectedCar = 0;
    carRating[0] = vehicleTable[0][0];
    raceMemorySaved = false;  // the build's base/ gets no records from a test
  }
  void TearDown() override {
    UnloadTrack();
    for (int k = 0; k < 256; ++k) keys[k] = false;
    // nothing of these laps is left to be saved by a later test's race: the records
    // as the saves hold them (none of these laps was written)
    ReadRecords();
    raceMemorySaved = true;
    messageBoxHook = nullptr;
  }
};

// The player's truck carried along the racing line at a fixed speed of game time,
// through the real race step, at a frame rate; every 40th frame stalls (0.07 s, of
// which the race runs the capped 0.065). Returns the player's lap times from the game's
// clock.
std::vector<float> CarriedLaps(float step, float speed, float* raceTime, float* clockAtFinish) {
  EXPECT_TRUE(LoadTrack(1));
  const Loop loop;
  // the player's grid place lies 15.1 behind the line, on the way into it
  float s = loop.length - 15.2f;
  long frame = 0;
  while (!raceFinished && frame < 200000) {
    const bool stall = ++frame % 40 == 0;
    const bool running = !raceCountdown;
    if (running) s += speed * 0.01f * (stall ? kMaxRaceStep : step);
    Vec3 p = loop.Point(s);
    p.y += 1.0f;
    SetBodyPosition(trucks[0].body, p);
    SetBodyVelocity(trucks[0].body, Vec3());
    Frame(stall ? 7.0f : step);
  }
  EXPECT_TRUE(raceFinished);
  *raceTime = truckLaps[0].raceTime;
  *clockAtFinish = raceClock;
  std::vector<float> laps(truckLaps[0].lapTimes, truckLaps[0].lapTimes + truckLaps[0].lapCount);
  UnloadTrack();
  return laps;
}

TEST_F(LapClock, ALapTakesTheSameGameTimeAtTwentyAndSixtyFramesASecond) {
  const float speed = 40.0f;
  float race60 = 0, race20 = 0, clock60 = 0, clock20 = 0;
  const std::vector<float> at60 = CarriedLaps(1.67f, speed, &race60, &clock60);
  const std::vector<float> at20 = CarriedLaps(5.0f, speed, &race20, &clock20);
  ASSERT_EQ(at60.size(), 4u);
  ASSERT_EQ(at20.size(), 4u);
  ASSERT_TRUE(LoadTrack(1));
  const float lap = Loop().length / speed;
  UnloadTrack();
  for (int k = 0; k < 4; ++k) {
    // within one frame of the slower rate of each other, and of the course at that speed
    EXPECT_NEAR(at60[k], at20[k], 0.05f) << "lap " << k + 1;
    EXPECT_NEAR(at60[k], lap, k == 0 ? 0.0167f + 0.5f / speed : 0.0167f) << "lap " << k + 1;
    EXPECT_NEAR(at20[k], lap, k == 0 ? 0.05f + 0.5f / speed : 0.05f) << "lap " << k + 1;
  }
  // the race time is the four laps from the release, and the clock stands at the finish
  EXPECT_NEAR(race60, at60[0] + at60[1] + at60[2] + at60[3], 0.001f);
  EXPECT_NEAR(race20, at20[0] + at20[1] + at20[2] + at20[3], 0.001f);
  EXPECT_NEAR(race60, race20, 0.1f);
}

TEST_F(LapClock, TheClockStandsInTheCountdownAndAStallOnlySlowsIt) {
  ASSERT_TRUE(LoadTrack(2));
  for (int f = 0; f < 300 && raceCountdown; ++f) Frame(1.67f);
  EXPECT_EQ(raceClock, 0.0f) << "the countdown is not race time";
  for (int f = 0; f < 600 && raceCountdown; ++f) Frame(1.67f);
  ASSERT_FALSE(raceCountdown);
  for (int f = 0; f < 120; ++f) Frame(1.67f);
  const float before = raceClock;
  EXPECT_NEAR(before, 120 * 0.0167f, 0.0168f);
  // a stalled frame moves the clock by the capped step only
  Frame(8.0f);
  EXPECT_NEAR(raceClock, before + 0.065f, 1e-4f);
  // the opponents started inside the line's radius: lap 1 began at the release
  for (int f = 0; f < 2000; ++f) Frame(1.67f);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(truckLaps[i].lapCount, std::max(0, trucks[i].laps - 1)) << i;
    EXPECT_GT(PlayerCurrentLap(), 0.0f);
  }
}

// The player driving truck 0 by the keys, towards the racing line's next waypoints.
void DriveByKeys(Truck& t) {
  for (int k : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) keys[k] = false;
  const Vec3 p = GetBodyPosition(t.body);
  const float speed = GetBodyVelocity(t.body).Length();
  float steerAngle = 0, lookAngle = 0;
  OpponentRouteAngles(p, t.flatForward, t.aiWaypoint, t.aiLookahead, &steerAngle, &lookAngle);
  AdvanceOpponentRoute(p, speed, &t.aiWaypoint, &t.aiLookahead);
  keys[speed < OpponentSpeedLimit(lookAngle) ? kKeyUp : kKeyDown] = true;
  const float wanted = OpponentSteer(steerAngle);
  if (wanted > t.steer + 0.02f) keys[kKeyLeft] = true;
  if (wanted < t.steer - 0.02f) keys[kKeyRight] = true;
}

TEST_F(LapClock, TheGhostReplaysTheDrivenLapAtEverySample) {
  for (float step : {1.67f, 5.0f}) {
    ASSERT_TRUE(LoadTrack(1));
    // records a game run left in the build's base/ play no part
    for (TrackTimes& r : raceRecords) r = TrackTimes();
    ghostReplay = GhostLap();
    // the truck's pose after every frame of lap 2, with the lap's time
    struct Pose {
      float time;
      Vec3 position, forward;
    };
    std::vector<Pose> driven;
    int frames = 0;
    while (truckLaps[0].lapCount < 2 && frames++ < 40000) {
      DriveByKeys(trucks[0]);
      Frame(step);
      if (truckLaps[0].lapCount == 1) {
        Mat3 r = GetBodyRotation(trucks[0].body);
        driven.push_back({PlayerCurrentLap(), GetBodyPosition(trucks[0].body), r.c[0]});
      }
    }
    ASSERT_EQ(truckLaps[0].lapCount, 2) << step;
    // lap 2, flying, beats lap 1 from the grid: it is the ghost
    ASSERT_LT(truckLaps[0].lapTimes[1], truckLaps[0].lapTimes[0]) << step;
    ASSERT_FALSE(ghostReplay.samples.empty()) << step;
    EXPECT_FLOAT_EQ(ghostReplay.lapTime, truckLaps[0].lapTimes[1]);
    // 25 a second at 60 frames a second; at 20 every frame is one
    const float perSecond = step < 2.0f ? 24.0f : 19.9f;
    EXPECT_GE(float(ghostReplay.samples.size()), perSecond * ghostReplay.lapTime) << step;
    float largestGap = 0;
    for (size_t i = 1; i < ghostReplay.samples.size(); ++i) {
      largestGap = std::max(largestGap, ghostReplay.samples[i].time - ghostReplay.samples[i - 1].time);
    }
    // a sample on every 0.04 s of the lap: the first frame past each
    EXPECT_LE(largestGap, kGhostSampleSeconds + 0.0101f * step) << step;

    float worst = 0, worstAngle = 0;
    for (const Pose& d : driven) {
      GhostSample g;
      ASSERT_TRUE(GhostPoseAt(ghostReplay, d.time, &g)) << d.time;
      worst = std::max(worst, (g.position - d.position).Length());
      worstAngle = std::max(worstAngle, std::acos(std::min(1.0f, g.forward.Dot(d.forward))));
    }
    // between samples the replay runs on straight lines: a few centimetres off in a bend
    EXPECT_LT(worst, 0.1f) << step;
    EXPECT_LT(worstAngle, 0.05f) << step;

    // lap 3 races it from the line: the ghost stands where the lap began
    GhostSample start;
    EXPECT_TRUE(GhostVisible(&start));
    EXPECT_LT((start.position - ghostReplay.samples.front().position).Length(), 1.0f);
    ghostShown = false;
    EXPECT_FALSE(GhostVisible(&start));
    ghostShown = true;
    UnloadTrack();
  }
}

}  // namespace
