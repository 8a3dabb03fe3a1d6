// The race HUD and the results panel drawn by the real race frame with the game's
// own content, on an offscreen GL context; pixels read back before the swap. With
// TH_FRONT_SHOTS set to a folder, the frames are also kept there as PPM pictures.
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
#include "game_gl/frame_util.h"
#include "platform/platform.h"
#include "race/race.h"
#include "render/drawing_area.h"
#include "render/gl.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

// Share of the pixels of a box (origin bottom left) that pass a test.
template <typename Test>
double Share(const Frame& f, int x0, int y0, int w, int h, Test test) {
  return double(CountPixels(f, x0, y0, w, h, test)) / double(w * h);
}

bool White(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Green(int r, int g, int b) { return g > 180 && r < 90 && b < 90; }
bool Red(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }

// A run folder whose base/ links to the build's content, so that the career the
// results save lands there and not in the build.
std::string MakeRunDir() {
  char pattern[] = "/tmp/th_game_gl.XXXXXX";
  if (!mkdtemp(pattern)) return "";
  std::string run = pattern;
  char cwd[4096];
  std::string build = std::getenv("TH_BUILD_DIR") ? std::getenv("TH_BUILD_DIR") : getcwd(cwd, sizeof cwd);
  mkdir((run + "/base").c_str(), 0755);
  if (DIR* dir = opendir((build + "/base").c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == ".." || name == "menu.inf" || name == "career.inf") continue;
      symlink((build + "/base/" + name).c_str(), (run + "/base/" + name).c_str());
    }
    closedir(dir);
  }
  return chdir(run.c_str()) == 0 ? run : "";
}

// No box may come up in these runs: one would wait for a click that never comes.
MessageBoxAnswer RefuseBox(const std::string& caption, const std::string& text, MessageBoxButtons, MessageBoxIcon) {
  ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
  return MessageBoxAnswer::Ok;
}

class Screens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    messageBoxHook = RefuseBox;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ready = false;
    runDir = MakeRunDir();
    if (runDir.empty()) return;
    // the race plays its music and samples on the real device (null output in tests)
    ready = StartGameWindow();
  }
  static void TearDownTestSuite() {
    StopGameWindow();
    if (!runDir.empty()) {
      std::string command = "rm -rf '" + runDir + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", runDir.c_str());
    }
  }
  void SetUp() override {
    if (!ready) GTEST_SKIP() << "no GL context";
    SetNewCareerValues();
    std::remove(kCareerPath);
  }
  void TearDown() override {
    UnloadTrack();
    gameState = shownMenu = 1;
    careerRace = careerAwardPending = false;
    driftScore = 0;
  }
  // A career race on track 1 past its countdown.
  static void StartRace() {
    selectedTrack = 1;
    ASSERT_TRUE(LoadTrack(1));
    gameState = 0;
    careerRace = careerAwardPending = true;
    raceCountdown = false;
    raceTimer = 0;
  }
  // A practice race past its countdown, standing still: the same moment drawn again
  // and again, at the safety net's level the test sets (held there); the end puts the
  // renderer back as it was.
  static void StartStillRace() {
    StartRace();
    careerRace = careerAwardPending = false;
    for (int i = 0; i < 3; ++i) DrawRaceFrame();
    frameStep = 0.0f;
    lightningPhase = 0.0f;
    renderCostLevelHeld = true;
  }
  static void EndStillRace() {
    renderTargetsAllowed = true;
    renderCostLevel = 0;
    renderCostLevelHeld = false;
  }
  // One race frame, read back before the swap.
  static Frame DrawRaceFrame() {
    EXPECT_TRUE(RenderFrame());
    return ReadFrame();
  }
  static bool ready;
  static std::string runDir;
};
bool Screens::ready = false;
std::string Screens::runDir;

TEST_F(Screens, HudShowsTheDriftScoreInItsColours) {
  StartRace();
  struct Drift {
    float score;
    bool (*colour)(int, int, int);
    const char* what;
  };
  const Drift drifts[] = {{30, Green, "30 green"}, {55, Red, "55 red"}, {12, White, "12 white"}};
  for (const Drift& d : drifts) {
    driftScore = d.score;
    Frame f = DrawRaceFrame();
    // "Drift +30" at (330, 380): 9 characters of 13 units, 27 high
    EXPECT_GT(Share(f, 330, 380, 130, 27, d.colour), 0.03) << d.what;
    EXPECT_EQ(textAlpha, 1.0f);
    EXPECT_EQ(textColor, 0);
    if (d.score == 30) KeepFrame(f, "race_hud_drift");
  }
  driftScore = 0.05f;
  Frame f = DrawRaceFrame();
  EXPECT_LT(Share(f, 330, 380, 130, 27, White), 0.005) << "0.05 and less is not shown";
  // lap and place stay white in the top bar
  EXPECT_GT(Share(f, 60, 566, 120, 27, White), 0.03);
  EXPECT_GT(Share(f, 610, 566, 150, 27, White), 0.03);
  KeepFrame(f, "race_hud_offscreen");
}

TEST_F(Screens, ResultsPanelAwardOnceThenBackToTheMenus) {
  StartRace();
  raceFinished = true;
  playerPlace = 1;
  raceTimer = 0.2f;
  Frame before = DrawRaceFrame();
  EXPECT_EQ(careerPoints, 0) << "no award in the first second";
  EXPECT_TRUE(careerAwardPending);

  // the results' picture alone gives nothing, however often it is drawn
  raceTimer = 1.05f;
  for (int i = 0; i < 2; ++i) DrawRaceResults();
  EXPECT_EQ(careerPoints, 0);
  EXPECT_TRUE(careerAwardPending);
  EXPECT_EQ(raceTimer, 1.05f);

  // the race frame's step gives it, and the next frame shows what it won
  DrawRaceFrame();
  EXPECT_EQ(careerPoints, 100);
  EXPECT_EQ(tracksOpen, 2);
  EXPECT_TRUE(carUnlocked[4]);
  EXPECT_TRUE(newCarWon);
  EXPECT_FALSE(careerAwardPending);
  Frame f = DrawRaceFrame();
  // "1st place!" and "You won a new vehicle!" centred on the panel at heights 290 and
  // 250, large font: 10 and 22 characters of 13 units
  EXPECT_GT(Share(f, 335, 290, 130, 27, White), 0.05);
  EXPECT_GT(Share(f, 257, 250, 286, 27, White), 0.05);
  EXPECT_LT(Share(before, 257, 250, 286, 27, White), 0.01) << "nothing there before the second";
  KeepFrame(f, "results");
  EXPECT_EQ(careerPoints, 100) << "the award comes once";
  EXPECT_EQ(careerMoney, 350 + 750);

  // the results wait for the player; an idle one is taken back
  raceTimer = kResultsIdleSeconds - 0.001f;
  for (int i = 0; i < 50 && gameState == 0; ++i) RenderFrame();
  EXPECT_EQ(gameState, 2);
  EXPECT_EQ(selectedTrack, 2) << "the track list starts on the newest track";
  EXPECT_FALSE(TrackLoaded());
}

// Mean of |a - k b| over a box's colour values, and the mean of b there.
double MeanDarkened(const Frame& a, const Frame& b, float k, int x0, int y0, int w, int h, double* meanB) {
  double diff = 0, sumB = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) {
        diff += std::fabs(double(a.At(x, y)[c]) - k * double(b.At(x, y)[c]));
        sumB += b.At(x, y)[c];
      }
  *meanB = sumB / (3.0 * w * h);
  return diff / (3.0 * w * h);
}

// The pause menu lies over the race as it stands, darkened, not over the garage; the
// race under it moves on no frame, however long.
TEST_F(Screens, PauseShowsTheStillRaceUnderADarkLayer) {
  StartRace();
  careerRace = careerAwardPending = false;
  for (int i = 0; i < 3; ++i) DrawRaceFrame();
  const Vec3 before = GetBodyPosition(trucks[0].body);
  gameState = shownMenu = kPauseState;
  menuFade = 1.0f;
  frameStep = 2.0f;
  ASSERT_TRUE(DrawFrame());
  const Frame paused = ReadFrame();
  KeepFrame(paused, "pause_over_race");
  frameStep = 40.0f;
  ASSERT_TRUE(DrawFrame());
  const Frame later = ReadFrame();
  const Vec3 after = GetBodyPosition(trucks[0].body);
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.z, after.z);
  // the race's own picture of this moment: a race frame at a step of nothing
  gameState = kRaceState;
  frameStep = 0.0f;
  ASSERT_TRUE(DrawFrame());
  const Frame race = ReadFrame();
  // the view between the top bar and the carousel, clear of the dial and the map
  double meanRace = 0, meanPaused = 0;
  const double darkened = MeanDarkened(paused, race, 0.45f, 200, 180, 400, 360, &meanRace);
  EXPECT_GT(meanRace, 12.0) << "a race picture to compare with";
  EXPECT_LT(darkened, 4.0) << "the race under a layer that keeps 45 % of it";
  EXPECT_LT(MeanDarkened(later, paused, 1.0f, 200, 180, 400, 360, &meanPaused), 1.0) << "a still picture";
}

// The scene drawn straight into the frame texture (turned over, in the rows that stand
// for the window's) is the picture of the scene drawn into the window and copied: at
// the full size, and scaled down, where the composite filters it up. A still race's
// frames fall a level apart from one to the next (the glow keeps a little of the frame
// before), and the texture's filter may round a level the other way where it reads the
// picture turned over; the reflection image, drawn upright into its own texture,
// rasterises a few of its edges the other way, and on a busy machine a few hundred
// values come out further apart; a scene drawn smaller has its top row and right
// column filtered with texels beyond it, which hold an older picture either way.
TEST_F(Screens, SceneIntoTheFrameTextureIsThePictureOfTheCopy) {
  ASSERT_TRUE(RenderTargetsOn()) << "the window has 8 bits a channel and the driver framebuffer objects";
  StartStillRace();
  for (int level : {0, RenderCostLevelForPercent(75), kRenderCostLevels - 1}) {
    renderCostLevel = level;
    Frame drawn[2];
    for (int copied = 0; copied < 2; ++copied) {
      renderTargetsAllowed = copied == 0;
      // the glow keeps a little of the frame before: a few frames to settle
      for (int i = 0; i < 4; ++i) ASSERT_TRUE(DrawFrame());
      drawn[copied] = ReadFrame();
    }
    const int edge = level == 0 ? 0 : 1;
    int largest = 0, differing = 0, apart = 0;
    double mean = 0;
    for (int y = 0; y < 600 - edge; ++y)
      for (int x = 0; x < 800 - edge; ++x)
        for (int c = 0; c < 3; ++c) {
          int d = std::abs(int(drawn[0].At(x, y)[c]) - int(drawn[1].At(x, y)[c]));
          largest = std::max(largest, d);
          differing += d > 0;
          apart += d > 2;
          mean += drawn[1].At(x, y)[c];
        }
    // a scene turned the wrong way or in the wrong rows differs in over a million
    EXPECT_LT(differing, 800 * 600 * 3 / 100) << "level " << level << ", largest difference " << largest;
    EXPECT_LT(apart, 800 * 600 * 3 / 1000) << "level " << level << ": values more than two levels apart";
    EXPECT_GT(mean / (800.0 * 600.0 * 3.0), 12.0) << "a race picture to compare, level " << level;
    if (level == 0) KeepFrame(drawn[0], "race_into_frame_texture");
  }
  EndStillRace();
}

// A scene drawn smaller than the window fills a corner of the frame texture and its
// glow a corner of the glow's; the rest of them holds whatever was drawn there before.
// Filtered up to the window, the picture's top row and right column must not take any
// of it: the same still race with red or with blue beyond the scene is one picture.
TEST_F(Screens, WhatLiesBeyondAScaledSceneStaysOutOfThePicture) {
  StartStillRace();
  renderCostLevel = RenderCostLevelForPercent(75);
  int width, height, sceneWidth, sceneHeight;
  DrawingAreaSize(&width, &height);
  const int glow = GlowImageSize(blurWidth);
  for (bool targets : {true, false}) {
    renderTargetsAllowed = targets;
    Frame drawn[2];
    for (int fill = 0; fill < 2; ++fill) {
      const unsigned char colour[3] = {static_cast<unsigned char>(fill == 0 ? 255 : 0), 0,
                                       static_cast<unsigned char>(fill == 0 ? 0 : 255)};
      for (int i = 0; i < 4; ++i) {
        SceneSize(&sceneWidth, &sceneHeight);
        ASSERT_LT(sceneWidth, width) << "the scene drawn smaller";
        // the whole frame texture, and the glow's last image beyond its corner
        std::vector<unsigned char> frame(size_t(width) * size_t(height) * 4), band(size_t(blurWidth) * 256 * 4);
        for (size_t p = 0; p < frame.size(); p += 4) std::copy(colour, colour + 3, &frame[p]);
        for (size_t p = 0; p < band.size(); p += 4) std::copy(colour, colour + 3, &band[p]);
        glBindTexture(GL_TEXTURE_2D, screenCopyTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        glBindTexture(GL_TEXTURE_2D, blurTextureB);
        glTexSubImage2D(GL_TEXTURE_2D, 0, glow, 0, blurWidth - glow, blurWidth, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, glow, glow, blurWidth - glow, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        ASSERT_TRUE(DrawFrame());
      }
      drawn[fill] = ReadFrame();
    }
    int largest = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        for (int c = 0; c < 3; ++c) {
          int d = std::abs(int(drawn[0].At(x, y)[c]) - int(drawn[1].At(x, y)[c]));
          if (d > largest) largest = d, worstX = x, worstY = y;
        }
    // the old filter took an eighth of the texel beyond: 30 levels and more at the edge
    EXPECT_LE(largest, 3) << (targets ? "render targets" : "copies") << ": at " << worstX << ", " << worstY;
  }
  EndStillRace();
}

// A missed checkpoint's message is the race's to show: the still race under the
// pause menu has none (the recovery's dark would stay), and the race shows it again.
TEST_F(Screens, PauseHidesTheGuideMessage) {
  StartRace();
  careerRace = careerAwardPending = false;
  for (int i = 0; i < 3; ++i) DrawRaceFrame();
  auto missed = [] {
    ResetPlayerGuide();
    playerGuide.state = GuideState::kMissed;
  };
  // "Checkpoint missed" in red, large font, centred at height 330: 17 glyphs of 16
  const int x0 = 264, y0 = 330, w = 272, h = 27;
  missed();
  const Frame racing = DrawRaceFrame();
  EXPECT_GT(Share(racing, x0, y0, w, h, Red), 0.03) << "the message in the race";
  KeepFrame(racing, "race_guide_missed");

  gameState = shownMenu = kPauseState;
  menuFade = 1.0f;
  frameStep = 0.0f;
  missed();
  ASSERT_TRUE(DrawFrame());
  const Frame paused = ReadFrame();
  KeepFrame(paused, "pause_guide_hidden");
  ResetPlayerGuide();
  ASSERT_TRUE(DrawFrame());
  const Frame none = ReadFrame();
  double meanNone = 0;
  EXPECT_LT(MeanDarkened(paused, none, 1.0f, x0, y0 - 60, w, h + 70, &meanNone), 0.5)
      << "the paused picture is that of a race with nothing to tell";

  gameState = kRaceState;
  frameStep = 1.0f;
  missed();
  EXPECT_GT(Share(DrawRaceFrame(), x0, y0, w, h, Red), 0.03) << "back in the race, back on the screen";
  ResetPlayerGuide();
}

}  // namespace

namespace {

bool Orange(int r, int g, int b) { return r > 200 && g > 90 && g < 180 && b < 60; }
bool Pale(int r, int g, int b) { return r > 150 && g > 150 && b > 130; }

// A menu screen at rest on an item, drawn by the real frame.
Frame DrawMenuAt(int state, int item) {
  gameState = shownMenu = state;
  menuFade = 1.0f;
  menuItem = item;
  carouselOffset = 0;
  EXPECT_TRUE(RenderFrame());
  return ReadFrame();
}

TEST_F(Screens, SelectCarShowsEachTrucksFiguresAsBars) {
  FillVehicleTable();
  // the first truck is the weakest of the four a career starts with, the fourth the
  // strongest; all weigh and grip the same
  Frame weak = DrawMenuAt(21, 0);
  Frame strong = DrawMenuAt(21, 3);
  KeepFrame(strong, "select_car_figures");
  auto bar = [](const Frame& f, int row) { return CountPixels(f, 128, 566 - 24 * row, 130, 8, Orange); };
  for (int row = 0; row < 4; ++row) EXPECT_GT(bar(weak, row), 8 * 90) << "row " << row << " filled";
  EXPECT_GT(bar(strong, 0), bar(weak, 0) + 8 * 6) << "power";
  EXPECT_GT(bar(strong, 1), bar(weak, 1) + 8 * 6) << "top speed";
  EXPECT_NEAR(bar(strong, 2), bar(weak, 2), 8) << "mass";
  EXPECT_NEAR(bar(strong, 3), bar(weak, 3), 8) << "grip";
}

TEST_F(Screens, SelectTrackMapsTheCourseOfTheTrackOnShowAndLeavesTheRaceAlone) {
  StartRace();
  const int raceLast = lastWaypoint;
  const Vec3 raceFirst = waypoints[0].position;
  tracksOpen = 3;
  Frame first = DrawMenuAt(22, 0);
  Frame third = DrawMenuAt(22, 2);
  KeepFrame(first, "select_track_map");
  // the racing line in the panel beside the records, a different one per track
  const int x0 = 586, y0 = 166, side = 100;
  EXPECT_GT(CountPixels(first, x0, y0, side, side, Pale), 150);
  EXPECT_GT(CountPixels(third, x0, y0, side, side, Pale), 150);
  int differ = 0;
  for (int y = y0; y < y0 + side; ++y)
    for (int x = x0; x < x0 + side; ++x)
      differ += Pale(first.At(x, y)[0], first.At(x, y)[1], first.At(x, y)[2]) !=
                Pale(third.At(x, y)[0], third.At(x, y)[1], third.At(x, y)[2]);
  EXPECT_GT(differ, 100) << "track 3's course is not track 1's";
  // the lap length over the records
  EXPECT_GT(CountPixels(first, 245, 206, 200, 12, White), 40);
  // the loaded race kept its own line
  EXPECT_EQ(lastWaypoint, raceLast);
  EXPECT_EQ(waypoints[0].position.x, raceFirst.x);
  EXPECT_EQ(waypoints[0].position.z, raceFirst.z);
}

}  // namespace
