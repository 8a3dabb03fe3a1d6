// The game's side of the race step: the sounds of what the simulation published, and
// the headlights and wheel dust handed to the renderer. The test program's audio
// device is open with the game's samples (game_util.cpp).
#include <AL/al.h>
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/input.h"
#include "game/race_step.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

constexpr float kFrame = 1.67f;

float Gain(const SoundSample& s) {
  float g = -1;
  alGetSourcef(s.source, AL_GAIN, &g);
  return g;
}

float Pitch(const SoundSample& s) {
  float p = -1;
  alGetSourcef(s.source, AL_PITCH, &p);
  return p;
}

Vec3 Position(const SoundSample& s) {
  float x = 0, y = 0, z = 0;
  alGetSource3f(s.source, AL_POSITION, &x, &y, &z);
  return Vec3(x, y, z);
}

void StopAll() {
  StopRaceSounds();
  gearSound.Stop();
  for (SoundSample& c : crashSound) c.Stop();
}

// Four trucks in the air over no ground, nothing driving them.
class SoundCues : public ::testing::Test {
 protected:
  void SetUp() override {
    raceCountdown = raceFinished = false;
    SetUpRacePhysics(StartGrid{Vec3(0, 50, 0), Vec3(10, 50, 0), 0}, TrackGround());
    TakeSimEvents();
    StopAll();
  }
  void TearDown() override {
    StopAll();
    DestroyRacePhysics();
    soundOn = true;
  }
};

// The loops run from the grid on: the engines silent until driven (the player's
// coasting loop at once at full, as nothing is under load), no skid.
TEST_F(SoundCues, AStartGridStartsEveryLoopWhenSoundIsOn) {
  SimEvents grid;
  grid.gridPlaced = true;
  soundOn = false;
  PlaySimCues(grid);
  for (const SoundSample& e : engineSound) EXPECT_FALSE(e.IsPlaying());
  EXPECT_FALSE(stSound.IsPlaying());
  soundOn = true;
  PlaySimCues(grid);
  for (const SoundSample& e : engineSound) {
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_EQ(Gain(e), 0.0f);
  }
  EXPECT_TRUE(enginePassSound.IsPlaying());
  EXPECT_EQ(Gain(enginePassSound), 1.0f);
  EXPECT_TRUE(stSound.IsPlaying());
  EXPECT_EQ(Gain(stSound), 0.0f);
}

// The player's engine loops, the skid, a gear click and a crash: their gains, pitches
// and places set whatever the sound switch says, the plays only with sound on.
TEST_F(SoundCues, ThePlayersEngineSkidGearAndCrashFollowWhatTheStepPublished) {
  Truck& player = trucks[0];
  player.engineGain = 0.3f;
  player.enginePitch = 1.2f;
  player.skidPosition = Vec3(4, 5, 6);
  player.skidVelocity = Vec3(100, 0, 0);  // heard no faster than the sound's limit
  skidVolume = 0.6f;
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    soundOn = sound;
    for (int band = 0; band < 4; ++band) {
      StopAll();
      SimEvents e;
      e.gearChanged = true;
      e.crashBand = band;
      e.crashPosition = Vec3(7, 8, 9);
      PlaySimCues(e);
      EXPECT_NEAR(Gain(engineSound[0]), 0.3f, 1e-6f);
      EXPECT_NEAR(Gain(enginePassSound), 0.7f, 1e-6f);
      EXPECT_NEAR(Pitch(engineSound[0]), 1.2f, 1e-6f);
      EXPECT_NEAR(Pitch(enginePassSound), 1.2f, 1e-6f);
      EXPECT_NEAR(Gain(stSound), 0.6f, 1e-6f);
      EXPECT_NEAR((Position(stSound) - Vec3(4, 5, 6)).Length(), 0.0f, 1e-5f);
      EXPECT_EQ(gearSound.IsPlaying(), sound);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(crashSound[k].IsPlaying(), sound && k == band) << "band " << band;
      EXPECT_NEAR((Position(crashSound[band]) - Vec3(7, 8, 9)).Length(), 0.0f, 1e-5f);
    }
  }
  // no events, no click and no crash
  StopAll();
  PlaySimCues(SimEvents());
  EXPECT_FALSE(gearSound.IsPlaying());
  for (const SoundSample& c : crashSound) EXPECT_FALSE(c.IsPlaying());
}

TEST_F(SoundCues, TheRendererGetsEveryTrucksHeadlightsAndDust) {
  struct Case {
    float level;
    bool respawn;
  } cases[] = {{0.0f, false}, {0.0005f, false}, {0.002f, true}, {1.0f, true}};
  for (int a = 0; a < 4; ++a) {
    trucks[a].headlightPos = Vec3(float(a), 1, 2);
    trucks[a].headlightDir = Vec3(0, 0, 1);
    trucks[a].dustLevel = cases[a].level;
  }
  HandSimToRenderer();
  for (int a = 0; a < 4; ++a) {
    EXPECT_NEAR((headlightPos[a] - Vec3(float(a), 1, 2)).Length(), 0.0f, 1e-6f) << a;
    EXPECT_NEAR((headlightDir[a] - Vec3(0, 0, 1)).Length(), 0.0f, 1e-6f) << a;
    EXPECT_EQ(dustEffects[a].spawnAlpha, cases[a].level) << a;
    EXPECT_EQ(dustEffects[a].respawn, cases[a].respawn) << a;
  }
}

// The whole chain in a race step: the player's truck spinning into a crash is heard,
// an opponent's is not; its headlights reach the renderer.
TEST_F(SoundCues, ARaceStepPlaysItsCrashAndHandsOnItsHeadlights) {
  soundOn = true;
  for (int a = 0; a < 2; ++a) {
    trucks[a].crashTimer = 2;
    SetBodyAngularMomentum(trucks[a].body, Vec3(0, 5000, 0));
  }
  headlightPos[0] = Vec3();
  StepRaceWorld(kFrame);
  EXPECT_TRUE(crashSound[3].IsPlaying());
  EXPECT_GT(trucks[1].crashTimer, 2.0f) << "an opponent's crash is not heard";
  EXPECT_NEAR((headlightPos[0] - trucks[0].headlightPos).Length(), 0.0f, 1e-6f);
  EXPECT_GT(headlightPos[0].y, 40.0f);
}

}  // namespace
