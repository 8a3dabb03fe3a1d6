// Loading real tracks of the generated content, and opponents driving on them in the
// real physics world.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <AL/al.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/race_step.h"
#include "platform/platform.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

std::vector<std::string> boxes;

MessageBoxAnswer RecordBox(const std::string& caption, const std::string& text, MessageBoxButtons, MessageBoxIcon) {
  boxes.push_back(caption + ": " + text);
  return MessageBoxAnswer::Ok;
}

class RealTrack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("ALSOFT_DRIVERS", "null", 0);  // a machine without a sound card
    OpenAudioDevice();
    LoadAllSamples();
    FillVehicleTable();
  }
  static void TearDownTestSuite() {
    ReleaseAllSamples();
    CloseAudioDevice();
  }
  void SetUp() override {
    messageBoxHook = RecordBox;
    boxes.clear();
    soundOn = false;
    musicOn = false;
    selectedCar = 0;
    carRating[0] = vehicleTable[0][0];
    frameStep = 1.67f;
  }
  void TearDown() override {
    UnloadTrack();
    messageBoxHook = nullptr;
  }
  // one frame of the race: the simulation step and the countdown, no drawing
  void Frame() {
    StepRaceWorld(RaceStep());
    if ((raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) {
      AdvanceCountdown(RaceStep());
    }
  }
  float Speed(int i) { return GetBodyVelocity(trucks[i].body).Length(); }
};

TEST_F(RealTrack, RefusedTrackLoadsNothingAndNamesTheTrack) {
  ASSERT_TRUE(LoadTrack(1));
  const int last = lastWaypoint;
  const Vec3 first = waypoints[0].position;
  UnloadTrack();
  gameState = 22;
  // tracks 21 to 30 have no waypoint file; 31 is out of every range
  for (int track : {25, 31, 0}) {
    boxes.clear();
    EXPECT_FALSE(LoadTrack(track));
    EXPECT_FALSE(TrackLoaded());
    EXPECT_EQ(physicsWorld, nullptr);
    ASSERT_EQ(boxes.size(), 1u) << track;
    EXPECT_NE(boxes[0].find("Track " + std::to_string(track) + " could not be loaded"), std::string::npos) << boxes[0];
    EXPECT_EQ(lastWaypoint, last);
    EXPECT_EQ(waypoints[0].position.x, first.x);
  }
  EXPECT_EQ(gameState, 22);  // the menus stay where they were
}

// The race's own part of a load takes a track only with its ground and its racing line,
// and says which of them it refused, with nothing changed.
TEST_F(RealTrack, TheRaceReadsATrackOnlyWithGroundAndRacingLine) {
  ASSERT_TRUE(LoadTrack(1));
  const int last = lastWaypoint;
  const Vec3 first = waypoints[0].position;
  UnloadTrack();
  char home[PATH_MAX];
  ASSERT_NE(getcwd(home, sizeof home), nullptr);
  char pattern[] = "/tmp/th_track.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern, real = std::string(home) + "/base/maps/4";
  ASSERT_EQ(mkdir((folder + "/base").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/base/maps").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/base/maps/4").c_str(), 0755), 0);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  struct Case {
    const char* what;
    bool ground, line;
    const char* refused;
  } cases[] = {{"neither", false, false, "map.ms3d"},
               {"no racing line", true, false, "points/level.ai"},
               {"no ground", false, true, "map.ms3d"},
               {"both", true, true, nullptr}};
  for (const Case& c : cases) {
    unlink("base/maps/4/map.ms3d");
    unlink("base/maps/4/points");
    if (c.ground) {
      ASSERT_EQ(symlink((real + "/map.ms3d").c_str(), "base/maps/4/map.ms3d"), 0);
    }
    if (c.line) {
      ASSERT_EQ(symlink((real + "/points").c_str(), "base/maps/4/points"), 0);
    }
    const char* refused = "";
    EXPECT_EQ(ReadTrack(4, &refused), c.refused == nullptr) << c.what;
    if (c.refused) {
      EXPECT_STREQ(refused, c.refused) << c.what;
      EXPECT_FALSE(TrackLoaded()) << c.what;
      EXPECT_EQ(lastWaypoint, last) << c.what << ": the table of the last track stays";
      EXPECT_EQ(waypoints[0].position.x, first.x) << c.what;
    } else {
      EXPECT_EQ(refused, nullptr);
      EXPECT_TRUE(TrackLoaded());
      EXPECT_GT(trackCollisionModel->triangleCount, 0);
      EXPECT_EQ(trackVisualModel, nullptr) << "the race reads no drawn model";
    }
  }
  EndRace();
  EXPECT_FALSE(TrackLoaded());
  ASSERT_EQ(chdir(home), 0);
  const std::string command = "rm -rf '" + folder + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(RealTrack, LoadResetsTheRaceAndUnloadReleasesIt) {
  raceFinished = true;
  raceTimer = 7.0f;
  playerPlace = 1;
  musicFade = 1.0f;
  newCarWon = true;
  cameraHeading[0] = cameraSmoothHeading[0] = 0.0f;  // the last race's camera, looking elsewhere
  cameraHeading[1] = cameraSmoothHeading[1] = -1.0f;
  ASSERT_TRUE(LoadTrack(7));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(TrackLoaded());
  EXPECT_GT(trackCollisionModel->triangleCount, 0);
  EXPECT_GT(trackVisualModel->triangleCount, 0);
  EXPECT_GT(trackTreeModel->triangleCount, 0);
  EXPECT_NE(physicsWorld, nullptr);
  EXPECT_GE(raceMusicIndex, 0);
  EXPECT_LE(raceMusicIndex, 3);
  // opened even with the music switched off (once the music files exist)
  char musicPath[32];
  std::snprintf(musicPath, sizeof musicPath, "./base/music/%d.maf", raceMusicIndex + 1);
  if (std::FILE* f = std::fopen(musicPath, "rb")) {
    std::fclose(f);
    EXPECT_TRUE(raceMusic.IsOpen());
  }
  EXPECT_EQ(lapsInRace, 4);
  EXPECT_EQ(playerPlace, 4);
  EXPECT_TRUE(raceCountdown);
  EXPECT_FALSE(raceFinished);
  EXPECT_EQ(raceTimer, 0.0f);
  EXPECT_FALSE(newCarWon);
  EXPECT_EQ(musicFade, -1.5f);
  // the camera looks down the racing line from far behind the grid
  Vec3 line = waypoints[1].position - waypoints[0].position;
  line.y = 0.0f;
  line.Normalize();
  EXPECT_NEAR(cameraHeading[0], line.x, 1e-5f);
  EXPECT_NEAR(cameraHeading[1], line.z, 1e-5f);
  EXPECT_NEAR(cameraSmoothHeading[0] * line.x + cameraSmoothHeading[1] * line.z, 3.0f, 1e-4f);

  raceTimer = 4.0f;
  UnloadTrack();
  EXPECT_FALSE(TrackLoaded());
  EXPECT_EQ(trackCollisionModel, nullptr);
  EXPECT_EQ(trackVisualModel, nullptr);
  EXPECT_EQ(trackTreeModel, nullptr);
  EXPECT_FALSE(raceMusic.IsOpen());
  EXPECT_EQ(raceTimer, 0.0f);
  EXPECT_TRUE(raceCountdown);
}

TEST_F(RealTrack, OpponentsHeldOnTheGridAlreadyCountTheLineAndTargetWaypointOne) {
  ASSERT_TRUE(LoadTrack(3));
  Frame();
  for (int i = 1; i < 4; ++i) EXPECT_EQ(trucks[i].aiWaypoint, 1) << i;
  for (int f = 0; f < 60; ++f) Frame();
  ASSERT_TRUE(raceCountdown);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(trucks[i].laps, 1) << i;
    EXPECT_EQ(trucks[i].checkpointsPassed, 1) << i;
    EXPECT_FLOAT_EQ(trucks[i].driveForce, 0.01f) << i;
    EXPECT_EQ(trucks[i].steer, 0.0f) << i;
    EXPECT_LT(Speed(i), 0.05f) << i;
  }
  // the player stands 15.1 from the line, just outside it
  EXPECT_EQ(trucks[0].laps, 0);
}

TEST_F(RealTrack, ReleasedOpponentsDriveAwayThroughTheGears) {
  ASSERT_TRUE(LoadTrack(3));
  while (raceCountdown) Frame();
  // held at an exact rest until now, they pull away at once
  for (int f = 0; f < 30; ++f) Frame();
  for (int i = 1; i < 4; ++i) EXPECT_GT(Speed(i), 1.0f) << i;
  for (int f = 0; f < 270; ++f) Frame();  // five seconds of race
  for (int i = 1; i < 4; ++i) {
    EXPECT_GT(Speed(i), 8.0f) << i;
    EXPECT_GE(trucks[i].gear, 2) << i;
    EXPECT_GT(trucks[i].aiWaypoint, 5) << i;
    EXPECT_GT(trucks[i].aiLookahead, trucks[i].aiWaypoint) << i;
  }
}

TEST_F(RealTrack, OpponentAboveItsLimitBrakesWithoutShifting) {
  ASSERT_TRUE(LoadTrack(3));
  while (raceCountdown) Frame();
  for (int f = 0; f < 120; ++f) Frame();
  Truck& t = trucks[2];
  // look at a waypoint behind the truck: the limit drops to 3
  t.aiLookahead = t.aiWaypoint > 10 ? t.aiWaypoint - 10 : lastWaypoint - 10;
  Vec3 forward = GetBodyRotation(t.body).c[0];
  SetBodyVelocity(t.body, forward * 20.0f);
  const int gear = t.gear, wanted = t.wantedGear;
  UpdateOpponent(t, frameStep, carRating[0]);
  const float limit = OpponentPacedLimit(kPi, opponentDrivers[2].pace);  // 3 at today's pace
  EXPECT_NEAR(t.driveForce, -(10.0f * (20.0f - limit) + 120.0f), 0.5f);
  EXPECT_EQ(t.gear, gear);
  EXPECT_EQ(t.wantedGear, wanted);
}

TEST_F(RealTrack, BlockedOpponentReversesThenIsRightedTwoHigherInItsStartRotation) {
  ASSERT_TRUE(LoadTrack(3));
  while (raceCountdown) Frame();
  Truck& t = trucks[1];
  const float power = OpponentPower(opponentDrivers[1].pace, carRating[0]);
  // a wall in front: the truck cannot move at all
  int frames = 0;
  int reversingFrom = -1;
  Vec3 before;
  while (frames < 600) {
    SetBodyVelocity(t.body, Vec3());
    SetBodyAngularMomentum(t.body, Vec3());
    before = GetBodyPosition(t.body);
    UpdateOpponent(t, frameStep, carRating[0]);
    ++frames;
    if (reversingFrom < 0 && t.aiReversing) {
      reversingFrom = frames;
      EXPECT_FLOAT_EQ(t.driveForce, -160.0f * power);
    }
    if (GetBodyPosition(t.body).y > before.y + 1.0f) break;
  }
  const float perFrame = 0.01f * frameStep;
  EXPECT_NEAR(reversingFrom * perFrame, 3.0f, 2 * perFrame);
  EXPECT_NEAR(frames * perFrame, 4.5f, 2 * perFrame);
  EXPECT_NEAR(GetBodyPosition(t.body).y, before.y + 2.0f, 1e-3f);
  Mat3 r = GetBodyRotation(t.body);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR((r.c[k] - t.startRotation.c[k]).Length(), 0.0f, 1e-4f) << k;
  }
  EXPECT_EQ(t.aiStuckTimer, 0.0f);
}

// An opponent blocked when one race ends starts the next one fresh: it neither backs
// out right after the release nor is righted before it could have been stuck.
TEST_F(RealTrack, SecondRaceInARowStartsTheOpponentsFresh) {
  ASSERT_TRUE(LoadTrack(3));
  while (raceCountdown) Frame();
  Truck& blocked = trucks[1];
  // held still for 3.5 s: backing out, and a second from being righted
  for (int i = 0; i < int(3.5f / (0.01f * frameStep)); ++i) {
    SetBodyVelocity(blocked.body, Vec3());
    SetBodyAngularMomentum(blocked.body, Vec3());
    UpdateOpponent(blocked, frameStep, carRating[0]);
  }
  ASSERT_TRUE(blocked.aiReversing);
  ASSERT_GT(blocked.aiStuckTimer, 3.0f);
  UnloadTrack();

  ASSERT_TRUE(LoadTrack(3));
  for (const Truck& t : trucks) {
    EXPECT_EQ(t.aiStuckTimer, 0.0f) << "truck " << t.index;
    EXPECT_EQ(t.aiReverseTimer, 0.0f) << "truck " << t.index;
    EXPECT_FALSE(t.aiReversing) << "truck " << t.index;
  }
  while (raceCountdown) Frame();
  const Vec3 start = GetBodyPosition(blocked.body);
  for (int i = 0; i < int(2.0f / (0.01f * frameStep)); ++i) {
    Frame();
    ASSERT_FALSE(trucks[1].aiReversing) << "backing out " << i << " frames after the release";
  }
  EXPECT_GT((GetBodyPosition(blocked.body) - start).Length(), 10.0f) << "drove off the grid";
}

TEST_F(RealTrack, VehicleModelsOfAllTwelveVehicles) {
  LoadVehicleModels();
  for (int v = 0; v < 12; ++v) {
    ASSERT_NE(carModels[v], nullptr) << v;
    ASSERT_NE(wheelModels[v], nullptr) << v;
    EXPECT_GT(carModels[v]->triangleCount, 0) << "base/cars/" << v + 1 << "/car.ms3d";
    EXPECT_GT(wheelModels[v]->triangleCount, 0) << "base/cars/" << v + 1 << "/wheel.ms3d";
  }
}

TEST_F(RealTrack, ChaseViewBehindAndAboveTheTruckModeZeroEyeForTheLights) {
  ASSERT_TRUE(LoadTrack(3));
  Frame();  // held: the truck stands, so the heading stays as set
  const Vec3 p = GetBodyPosition(trucks[0].body);
  const float hx = 0.6f, hz = 0.8f;
  struct Case {
    int mode;
    Vec3 eye, centre;
  } cases[] = {
      {0, Vec3(p.x - 8 * hx, p.y + 3.2f, p.z - 8 * hz), Vec3(p.x + 30 * hx, p.y - 1, p.z + 30 * hz)},
      {1, Vec3(p.x - 9 * hx, p.y + 4.2f, p.z - 9 * hz), Vec3(p.x + 30 * hx, p.y - 2, p.z + 30 * hz)},
  };
  for (const Case& c : cases) {
    cameraMode = c.mode;
    cameraHeading[0] = cameraSmoothHeading[0] = hx;
    cameraHeading[1] = cameraSmoothHeading[1] = hz;
    Vec3 eye, centre;
    ChaseCameraView(0, RaceStep(), &eye, &centre);
    EXPECT_NEAR((eye - c.eye).Length(), 0.0f, 1e-4f) << c.mode;
    EXPECT_NEAR((centre - c.centre).Length(), 0.0f, 1e-4f) << c.mode;
    // the lights and the world passes always get the nearer eye
    EXPECT_NEAR((cameraEye - cases[0].eye).Length(), 0.0f, 1e-4f) << c.mode;
    EXPECT_NEAR((viewerPoint - Vec3(p.x - 6 * hx, p.y + 2.5f, p.z - 6 * hz)).Length(), 0.0f, 1e-4f);
  }
  cameraMode = 0;
}

TEST_F(RealTrack, ListenerBehindThePlayerAndEnginesOnTheirTrucks) {
  ASSERT_TRUE(LoadTrack(3));
  while (raceCountdown) Frame();
  for (int f = 0; f < 120; ++f) Frame();
  PlaceRaceListener(0);
  const Vec3 p = GetBodyPosition(trucks[0].body);
  const float hx = cameraSmoothHeading[0], hz = cameraSmoothHeading[1];
  float lx, ly, lz;
  alGetListener3f(AL_POSITION, &lx, &ly, &lz);
  EXPECT_NEAR(lx, p.x - 12 * hx, 1e-3f);
  EXPECT_NEAR(ly, p.y + 5, 1e-3f);
  EXPECT_NEAR(lz, p.z - 12 * hz, 1e-3f);
  float at[6];
  alGetListenerfv(AL_ORIENTATION, at);
  Vec3 look = Vec3(27 * hx, -5, 27 * hz).Normalized();
  EXPECT_NEAR(at[0], look.x, 1e-4f);
  EXPECT_NEAR(at[1], look.y, 1e-4f);
  EXPECT_NEAR(at[4], 1.0f, 1e-6f);
  for (int j = 0; j < 4; ++j) {
    Vec3 q = GetBodyPosition(trucks[j].body);
    Vec3 v = GetBodyVelocity(trucks[j].body);
    float x, y, z, vx, vy, vz;
    alGetSource3f(engineSound[j].source, AL_POSITION, &x, &y, &z);
    alGetSource3f(engineSound[j].source, AL_VELOCITY, &vx, &vy, &vz);
    EXPECT_NEAR((Vec3(x, y, z) - q).Length(), 0.0f, 1e-3f) << j;
    EXPECT_NEAR((Vec3(vx, vy, vz) - v).Length(), 0.0f, 1e-3f) << j;  // below 25: as it is
  }
  float rx, ry, rz;
  alGetSource3f(rainSound.source, AL_POSITION, &rx, &ry, &rz);
  EXPECT_NEAR((Vec3(rx, ry, rz) - p).Length(), 0.0f, 1e-3f);

  // a fast truck's sounds move at 25 at most
  Vec3 forward = GetBodyRotation(trucks[1].body).c[0];
  SetBodyVelocity(trucks[1].body, forward * 40.0f);
  PlaceRaceListener(0);
  float vx, vy, vz;
  alGetSource3f(engineSound[1].source, AL_VELOCITY, &vx, &vy, &vz);
  EXPECT_NEAR(Vec3(vx, vy, vz).Length(), 25.0f, 1e-3f);
}

// The race's step sounds nothing itself: it leaves the checkpoint pass, the engine
// speeds and the speeds for the dust, and the game plays and shows them after it.
TEST_F(RealTrack, TheGamePlaysWhatTheRaceStepLeft) {
  soundOn = true;
  ASSERT_TRUE(LoadTrack(3));
  while (raceCountdown) Frame();
  for (int f = 0; f < 300; ++f) Frame();  // the opponents well under way
  pointSound.Stop();

  Truck& player = trucks[0];
  const Vec3 at = waypoints[player.nextCheckpoint].position + Vec3(0, 1, 0);
  PassCheckpoints(player, at);
  ASSERT_TRUE(raceCues.checkpointPassed);
  EXPECT_FALSE(pointSound.IsPlaying()) << "the race played the checkpoint sound itself";
  PlayRaceCues();
  EXPECT_TRUE(pointSound.IsPlaying());
  EXPECT_FALSE(raceCues.checkpointPassed) << "played once";
  float x, y, z;
  alGetSource3f(pointSound.source, AL_POSITION, &x, &y, &z);
  EXPECT_NEAR((Vec3(x, y, z) - at).Length(), 0.0f, 1e-3f) << "sounded where the truck passed";

  for (int i = 1; i < 4; ++i) {
    // the start grid set the engines silent; the game's cue made them heard, at the
    // pitch of each truck's own engine speed
    float pitch = 0, gain = 0;
    alGetSourcef(engineSound[i].source, AL_PITCH, &pitch);
    alGetSourcef(engineSound[i].source, AL_GAIN, &gain);
    EXPECT_NEAR(pitch, EnginePitch(trucks[i].rpm), 1e-5f) << i;
    EXPECT_GT(gain, 0.1f) << i;
  }
  // (the wheel dust is the sim's: tests/sim and tests/game/sound_cues_test.cpp)
}

// ---- the chase camera against the track's ground -------------------------------------

// Puts the player's truck standing over a waypoint of the loaded track, the camera
// looking along heading (x, z), its reach at rest.
void StandPlayer(const Vec3& at, float hx, float hz) {
  SetBodyPosition(trucks[0].body, at);
  SetBodyVelocity(trucks[0].body, Vec3());
  cameraHeading[0] = cameraSmoothHeading[0] = hx;
  cameraHeading[1] = cameraSmoothHeading[1] = hz;
  cameraMode = 0;
  cameraReach = 1.0f;
  raceFinished = false;
}

// Where the eye would stand without the ground, and the sight point over the truck.
Vec3 WantedEye(const Vec3& p, float hx, float hz) { return Vec3(p.x - 8.0f * hx, p.y + 3.2f, p.z - 8.0f * hz); }
Vec3 Sight(const Vec3& p) { return Vec3(p.x, p.y + 1.6f, p.z); }

struct Spot {
  Vec3 at;
  float hx = 0, hz = 0;
};

// A truck's height over the ground below x, z (searched from high up), NaN-free: false
// where there is no ground.
bool StandOnGround(float x, float z, Vec3* at) {
  const Vec3 top(x, 200.0f, z), bottom(x, -200.0f, z);
  const float hit = CastTerrainRay(physicsWorld, top, bottom);
  if (hit >= 1.0f) return false;
  *at = Vec3(x, 200.0f - 400.0f * hit + 1.0f, z);
  return true;
}

// Beside the racing line, out to the banks: the first spot with a heading whose wanted
// eye lies well inside the ground behind the truck, and one with the whole way round
// open.
void FindSpots(Spot* walled, bool* foundWalled, Spot* open, bool* foundOpen) {
  *foundWalled = *foundOpen = false;
  for (int w = 0; w < lastWaypoint && !(*foundWalled && *foundOpen); w += 3) {
    Vec3 along = waypoints[w + 1].position - waypoints[w].position;
    along.y = 0.0f;
    along.Normalize();
    for (float d = -40.0f; d <= 40.0f; d += 2.0f) {
      Vec3 at;
      const Vec3 base = waypoints[w].position;
      if (!StandOnGround(base.x - along.z * d, base.z + along.x * d, &at)) continue;
      bool allClear = true;
      for (int a = 0; a < 36; ++a) {
        const float hx = std::cos(a * 0.1745329f), hz = std::sin(a * 0.1745329f);
        const float hit = CastTerrainRay(physicsWorld, Sight(at), WantedEye(at, hx, hz));
        if (hit < 1.0f) allClear = false;
        if (hit < 0.6f && !*foundWalled) {
          *walled = Spot{at, hx, hz};
          *foundWalled = true;
        }
      }
      if (allClear && !*foundOpen) {
        *open = Spot{at, 1.0f, 0.0f};
        *foundOpen = true;
      }
    }
  }
}

TEST_F(RealTrack, ChaseCameraEasesOutOfTheGroundAndStaysPutInTheOpen) {
  ASSERT_TRUE(LoadTrack(1));
  Spot walled, open;
  bool foundWalled = false, foundOpen = false;
  FindSpots(&walled, &foundWalled, &open, &foundOpen);
  ASSERT_TRUE(foundWalled) << "no bank near the racing line of track 1";
  ASSERT_TRUE(foundOpen) << "no open ground on track 1";
  const float step = 1.67f;

  // beside a bank: the eye starts where it wants to be and is drawn in over frames,
  // each frame a little, until the line from the truck to it is clear of the ground
  StandPlayer(walled.at, walled.hx, walled.hz);
  const Vec3 p = GetBodyPosition(trucks[0].body);
  const Vec3 wanted = WantedEye(p, walled.hx, walled.hz);
  ASSERT_LT(CastTerrainRay(physicsWorld, Sight(p), wanted), 0.6f);
  Vec3 eye, centre;
  float lastReach = 1.0f;
  for (int f = 0; f < 120; ++f) {
    ChaseCameraView(0, step, &eye, &centre);
    EXPECT_LT(cameraReach, lastReach + 1e-6f) << f;
    EXPECT_LT(lastReach - cameraReach, 0.2f) << f;  // no jump from one frame to the next
    lastReach = cameraReach;
    if (f == 0) {
      EXPECT_GT(cameraReach, 0.75f);
    }
  }
  EXPECT_FLOAT_EQ(CastTerrainRay(physicsWorld, Sight(p), eye), 1.0f) << "the eye is still inside the ground";
  EXPECT_LT((eye - Sight(p)).Length(), (wanted - Sight(p)).Length() * 0.6f);
  EXPECT_GE((eye - Sight(p)).Length(), 1.5f - 1e-3f);
  EXPECT_NEAR((cameraEye - eye).Length(), 0.0f, 1e-4f);  // the lights see the same eye
  // the look-at stays where it was
  EXPECT_NEAR(centre.x, p.x + 30.0f * walled.hx, 1e-3f);
  EXPECT_NEAR(centre.z, p.z + 30.0f * walled.hz, 1e-3f);

  // a paused frame moves nothing
  const float held = cameraReach;
  ChaseCameraView(0, 0.0f, &eye, &centre);
  EXPECT_EQ(cameraReach, held);

  // once the truck stands in the open the eye eases back out, more slowly than it came
  StandPlayer(open.at, open.hx, open.hz);
  cameraReach = held;
  ChaseCameraView(0, step, &eye, &centre);
  EXPECT_GT(cameraReach, held);
  EXPECT_LT(cameraReach - held, 0.1f);
  for (int f = 0; f < 600; ++f) ChaseCameraView(0, step, &eye, &centre);
  EXPECT_NEAR(cameraReach, 1.0f, 1e-3f);

  // in the open, at rest, the eye is exactly the wanted one
  StandPlayer(open.at, open.hx, open.hz);
  ChaseCameraView(0, step, &eye, &centre);
  const Vec3 q = GetBodyPosition(trucks[0].body);
  const Vec3 free = WantedEye(q, open.hx, open.hz);
  EXPECT_EQ(cameraReach, 1.0f);
  EXPECT_FLOAT_EQ(eye.x, free.x);
  EXPECT_FLOAT_EQ(eye.y, free.y);
  EXPECT_FLOAT_EQ(eye.z, free.z);
}

}  // namespace
