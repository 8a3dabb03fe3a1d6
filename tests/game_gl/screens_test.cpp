// The race HUD and the results panel drawn by the real race frame with the game's
// own content, on an offscreen GL context; pixels read back before the swap. With
// TH_FRONT_SHOTS set to a folder, the frames are also kept there as PPM pictures.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/game.h"
#include "game_gl/frame_util.h"
#include "platform/platform.h"
#include "race/race.h"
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

  raceTimer = 9.999f;
  for (int i = 0; i < 50 && gameState == 0; ++i) RenderFrame();
  EXPECT_EQ(gameState, 2);
  EXPECT_EQ(selectedTrack, 2) << "the track list starts on the newest track";
  EXPECT_FALSE(TrackLoaded());
}

}  // namespace
