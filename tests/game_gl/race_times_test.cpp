// Lap times, the course map, the ghost, the results' times and the track records,
// drawn by the real race and menu frames with the game's content on an offscreen GL
// context; a whole race simulated between the pictures. With TH_FRONT_SHOTS set to a
// folder, the pictures are kept there as PPM files.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_gaps.h"
#include "game/race_step.h"
#include "game_gl/frame_util.h"
#include "math/random.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/gl.h"
#include "render/race_overlay.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

bool White(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Green(int r, int g, int b) { return g > 180 && r < 90 && b < 90; }
bool Red(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }
// the player's dot on the map
bool PlayerDot(int r, int g, int b) { return r > 230 && g > 210 && b > 130 && b < 210; }

MessageBoxAnswer NoBox(const std::string& caption, const std::string& text, MessageBoxButtons, MessageBoxIcon) {
  ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
  return MessageBoxAnswer::Ok;
}

// The player's truck by the keys along the racing line, taking the bends `bold`
// times as fast as the opponents.
void DriveByKeys(Truck& t, float bold) {
  for (int k : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) keys[k] = false;
  const Vec3 p = GetBodyPosition(t.body);
  const float speed = GetBodyVelocity(t.body).Length();
  float steerAngle = 0, lookAngle = 0;
  OpponentRouteAngles(p, t.flatForward, t.aiWaypoint, t.aiLookahead, &steerAngle, &lookAngle);
  AdvanceOpponentRoute(p, speed, &t.aiWaypoint, &t.aiLookahead);
  keys[speed < bold * OpponentSpeedLimit(lookAngle) ? kKeyUp : kKeyDown] = true;
  const float wanted = OpponentSteer(steerAngle);
  if (wanted > t.steer + 0.02f) keys[kKeyLeft] = true;
  if (wanted < t.steer - 0.02f) keys[kKeyRight] = true;
}

class RaceTimes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    messageBoxHook = NoBox;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ready = false;
    // a run folder whose base/ links to the build's content: the records land there
    char pattern[] = "/tmp/th_race_times.XXXXXX";
    if (!mkdtemp(pattern)) return;
    runDir = pattern;
    char cwd[4096];
    std::string build = std::getenv("TH_BUILD_DIR") ? std::getenv("TH_BUILD_DIR") : getcwd(cwd, sizeof cwd);
    mkdir((runDir + "/base").c_str(), 0755);
    if (DIR* dir = opendir((build + "/base").c_str())) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || name.find(".inf") != std::string::npos) continue;
        symlink((build + "/base/" + name).c_str(), (runDir + "/base/" + name).c_str());
      }
      closedir(dir);
    }
    if (!getcwd(startDir, sizeof startDir) || chdir(runDir.c_str()) != 0) return;
    ready = StartGameWindow();
  }
  static void TearDownTestSuite() {
    StopGameWindow();
    if (startDir[0] && chdir(startDir) != 0) std::fprintf(stderr, "could not go back to %s\n", startDir);
    if (!runDir.empty()) {
      std::string command = "rm -rf '" + runDir + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", runDir.c_str());
    }
  }
  void SetUp() override {
    if (!ready) GTEST_SKIP() << "no GL context";
    SetNewCareerValues();
    ReadRecords();  // this folder's: none yet
    raceMemorySaved = true;
    ghostShown = true;
  }
  void TearDown() override {
    UnloadTrack();
    for (int k = 0; k < 256; ++k) keys[k] = false;
    gameState = shownMenu = 1;
    careerRace = careerAwardPending = false;
  }
  // Frames of the race without drawing, at 60 a second, until `until` holds.
  template <typename Until>
  static void Simulate(Until until, float bold = 1.0f, int limit = 20000) {
    for (int f = 0; f < limit && !until(); ++f) {
      frameStep = 1.67f;
      DriveByKeys(trucks[0], bold);
      StepRaceWorld(RaceStep());
      if ((raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) AdvanceCountdown(RaceStep());
    }
  }
  // A frame as the game draws it, after two that let the glow settle; the race
  // stands in them (a step of nothing), so that pictures can be compared.
  static Frame Draw() {
    frameStep = 0.0f;
    // no lightning in these pictures: they are compared with each other
    thunderTimer = 0.0f;
    lightningPhase = 0.0f;
    for (int k = 0; k < 2; ++k) {
      DrawFrame();
      PlatformSwapBuffers();
    }
    DrawFrame();
    Frame p = ReadFrame();
    PlatformSwapBuffers();
    return p;
  }
  static bool ready;
  // Truck 3 on track 1, the race on the grid. The opponents draw their paces from the
  // game's random numbers: seeded, the same race each run.
  static bool StartSeededRace() {
    selectedCar = 2;
    carRating[0] = vehicleTable[selectedCar][0];
    SeedGameRandom(1);
    if (!LoadTrack(1)) return false;
    gameState = 0;
    return true;
  }
  static std::string runDir;
  static char startDir[4096];
};
char RaceTimes::startDir[4096];
bool RaceTimes::ready = false;
std::string RaceTimes::runDir;

TEST_F(RaceTimes, LapTimesMapGhostResultsAndRecords) {
  ASSERT_TRUE(StartSeededRace());

  // lap 1 and the start of lap 2: the best lap appears and flashes green
  Simulate([] { return truckLaps[0].lapCount >= 1; });
  ASSERT_EQ(truckLaps[0].lapCount, 1);
  ASSERT_GT(newBestFlash, 0.0f);
  // "Best m:ss.hh" in the small font at (318, 546)
  newBestFlash = 2.2f;  // in the lit half of its blink
  Frame flash = Draw();
  EXPECT_GT(CountPixels(flash, 318, 546, 130, 16, Green), 40) << "a new best lap flashes green";
  newBestFlash = 0.0f;
  Frame steady = Draw();
  KeepFrame(steady, "race_laps_map");
  EXPECT_EQ(CountPixels(steady, 318, 546, 130, 16, Green), 0);
  EXPECT_GT(CountPixels(steady, 368, 546, 80, 16, White), 40) << "the best lap's figures";
  // the running lap in the large font, between the lap and the place
  EXPECT_GT(CountPixels(steady, 282, 566, 180, 27, White), 150);
  // the map in the bottom-left corner: the racing line and the player's dot
  EXPECT_GT(CountPixels(steady, 6, 6, 160, 160, [](int r, int g, int b) { return r > 150 && g > 150 && b > 140; }), 200)
      << "the racing line";
  EXPECT_GE(CountPixels(steady, 6, 6, 160, 160, PlayerDot), 20) << "the player's dot";
  EXPECT_GT(CountPixels(steady, 600, 0, 200, 200, White), 400) << "the dashboard is still there";

  // lap 2, taken boldly, is the ghost that lap 3 races
  Simulate([] { return truckLaps[0].lapCount >= 2; }, 1.2f);
  ASSERT_EQ(truckLaps[0].lapCount, 2);
  ASSERT_LT(truckLaps[0].lapTimes[1], truckLaps[0].lapTimes[0]);
  ASSERT_FALSE(ghostReplay.samples.empty());
  EXPECT_FLOAT_EQ(ghostReplay.lapTime, truckLaps[0].lapTimes[1]);
  // lap 3 begins with the foot off the pedal: the ghost draws ahead
  Simulate([] { return PlayerCurrentLap() > 1.8f; }, 0.0f);
  Simulate([] { return PlayerCurrentLap() > 4.5f; });
  GhostSample ghost;
  ASSERT_TRUE(GhostVisible(&ghost));
  // hidden, shown, hidden, hidden, hidden: the picture's slow drift (the exposure
  // settling) lies between the neighbours of each picture
  std::vector<Frame> pictures;
  // the chase camera comes to rest behind the standing truck first
  ghostShown = false;
  for (int k = 0; k < 15; ++k) Draw();
  for (bool shown : {false, true, false, false, false}) {
    ghostShown = shown;
    pictures.push_back(Draw());
  }
  ghostShown = true;
  KeepFrame(pictures[1], "race_ghost");
  KeepFrame(pictures[0], "race_no_ghost");

  // where the ghost stands on the screen: the race view's projection and camera
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  Vec3 eye, centre;
  ChaseCameraView(0, RaceStep(), &eye, &centre);
  LookFromTo(eye, centre);
  GLdouble modelView[16], projection[16], sx = 0, sy = 0, sz = 0;
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  ASSERT_TRUE(gluProject(ghost.position.x, ghost.position.y + 1.0, ghost.position.z, modelView, projection, viewport,
                         &sx, &sy, &sz));
  glLoadIdentity();
  std::printf("the ghost at (%.0f, %.0f) on the screen\n", sx, sy);
  ASSERT_TRUE(sx > 40 && sx < 760 && sy > 30 && sy < 570 && sz < 1.0) << "the ghost is in view";
  // it lightens the picture there, and only while shown: pixels lighter than in
  // both neighbouring pictures
  auto lighter = [&](int k) {
    int n = 0;
    for (int y = int(sy) - 30; y < int(sy) + 30; ++y)
      for (int x = int(sx) - 40; x < int(sx) + 40; ++x) {
        auto sum = [&](int i) {
          const unsigned char* p = pictures[size_t(i)].At(x, y);
          return p[0] + p[1] + p[2];
        };
        if (sum(k) > std::max(sum(k - 1), sum(k + 1)) + 24) ++n;
      }
    return n;
  };
  std::printf("ghost: %d pixels lighter, %d without it\n", lighter(1), lighter(3));
  // (130 pixels in this race, none without it)
  EXPECT_GT(lighter(1), 100) << "the ghost is drawn";
  EXPECT_LT(lighter(3) * 3, lighter(1)) << "G hides it";

  // the rest of the race; the results a second after the finish
  Simulate([] { return raceFinished; });
  ASSERT_TRUE(raceFinished);
  EXPECT_EQ(truckLaps[0].lapCount, 4);
  EXPECT_GT(truckLaps[0].raceTime, 0.0f);
  raceTimer = 1.5f;
  Frame results = Draw();
  KeepFrame(results, "results_times");
  // four rows of times under the panel, and the new records announced in green
  for (int row = 0; row < 4; ++row) {
    EXPECT_GT(CountPixels(results, 330, 186 - 20 * row, 200, 16,
                          [](int r, int g, int b) { return White(r, g, b) || Green(r, g, b); }),
              40)
        << "row " << row + 1;
  }
  EXPECT_TRUE(newLapRecord && newRaceRecord);
  EXPECT_GT(CountPixels(results, 250, 96, 200, 16, Green), 40) << "the records are announced";
  UnloadTrack();

  // the track selection shows the records of track 1 and none of track 2
  std::vector<unsigned char> file;
  ASSERT_TRUE(ReadBoundedFile(RecordsFilePath(), 1000, &file)) << "saved at the finish";
  ReadRecords();
  EXPECT_EQ(raceRecords[0].lapVehicle, 2);
  tracksOpen = 2;
  gameState = shownMenu = 22;
  menuFade = 1.0f;
  menuItem = 0;
  Frame first = Draw();
  KeepFrame(first, "select_track_records");
  menuItem = 1;
  carouselOffset = 0;
  Frame second = Draw();
  // "car  3" after each record's time, over the menu panel
  EXPECT_GT(CountPixels(first, 425, 166, 120, 36, White), 60) << "track 1's records and their vehicle";
  EXPECT_LT(CountPixels(second, 425, 166, 120, 36, White), 10) << "track 2 has none";
  EXPECT_GT(CountPixels(second, 245, 166, 170, 36, White), 60) << "but says so";
}

TEST_F(RaceTimes, GearBesideTheSpeedGapsUnderThePlace) {
  ASSERT_TRUE(StartSeededRace());
  RaceGaps gaps;
  EXPECT_FALSE(CurrentRaceGaps(&gaps)) << "no gaps on the grid";

  // half a minute behind the opponents' wheels: the gap to a neighbour moves with the
  // race, never by a jump while the neighbour stays the same
  RaceGaps last;
  float lastClock = -1.0f, biggestStep = 0.0f;
  int seen = 0, between = 0;
  Simulate(
      [&] {
        if (!CurrentRaceGaps(&gaps)) return false;
        ++seen;
        // from the release on a standing truck's record is sparse: the start's first
        // seconds are left out
        if (lastClock >= 5.0f && raceClock > lastClock) {
          if (gaps.ahead >= 0 && gaps.ahead == last.ahead)
            biggestStep = std::max(biggestStep, std::fabs(gaps.toAhead - last.toAhead));
          if (gaps.behind >= 0 && gaps.behind == last.behind)
            biggestStep = std::max(biggestStep, std::fabs(gaps.toBehind - last.toBehind));
        }
        last = gaps;
        lastClock = raceClock;
        if (gaps.ahead >= 0 && gaps.behind >= 0) ++between;
        return raceClock > 30.0f;
      },
      1.25f);
  std::printf(
      "gaps over %d steps (%d between two trucks): ahead %d %.2f s, behind %d %.2f s, largest change in a "
      "step %.3f s\n",
      seen, between, gaps.ahead, gaps.toAhead, gaps.behind, gaps.toBehind, biggestStep);
  ASSERT_GT(seen, 1000);
  // a step is a sixtieth of a second, by which a gap moves as the two trucks' speeds
  // there differ
  EXPECT_LT(biggestStep, 0.05f);
  ASSERT_TRUE(gaps.ahead >= 0 || gaps.behind >= 0);
  ASSERT_GE(trucks[0].wantedGear, 1);

  Frame f = Draw();
  KeepFrame(f, "race_hud_gear_gaps");
  // the gear's figure in its box left of the dial, "gear" under it
  EXPECT_GT(CountPixels(f, 580, 26, 16, 24, White), 15) << "the gear";
  EXPECT_GT(CountPixels(f, 569, 10, 40, 14, White), 20) << "\"gear\"";
  // one or two lines of gaps under the place, the figures after the words
  EXPECT_GT(CountPixels(f, 680, 528, 60, 32, [](int r, int g, int b) { return White(r, g, b) || Green(r, g, b); }), 30)
      << "the gaps' figures";

  // to a stop on the brake, off the pedals, the brake again: reverse, in red
  auto press = [](bool down, int frames) {
    for (int k = 0; k < frames; ++k) {
      for (int key : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) keys[key] = false;
      keys[kKeyDown] = down;
      frameStep = 1.67f;
      StepRaceWorld(RaceStep());
    }
  };
  for (int k = 0; k < 600 && GetBodyVelocity(trucks[0].body).Length() >= 1.0f; ++k) press(true, 1);
  press(false, 10);
  press(true, 30);
  ASSERT_EQ(trucks[0].wantedGear, -1);
  Frame reverse = Draw();
  KeepFrame(reverse, "race_hud_reverse");
  EXPECT_GT(CountPixels(reverse, 580, 26, 16, 24, Red), 15) << "R in red";
  EXPECT_EQ(CountPixels(reverse, 580, 26, 16, 24, White), 0);

  // past the finish line the clock runs on, the gaps stand as they ended
  raceFinished = true;
  ASSERT_TRUE(CurrentRaceGaps(&last));
  press(false, 120);
  ASSERT_TRUE(CurrentRaceGaps(&gaps));
  EXPECT_EQ(gaps.ahead, last.ahead);
  EXPECT_EQ(gaps.behind, last.behind);
  EXPECT_EQ(gaps.toAhead, last.toAhead);
  EXPECT_EQ(gaps.toBehind, last.toBehind);
}

}  // namespace
