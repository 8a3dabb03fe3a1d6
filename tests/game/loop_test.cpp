// The frame clock, the message loop's single-press keys, the window's focus and the
// window size on a smaller display.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/audio.h"
#include "common/files.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/window.h"
#include "race/race.h"
#include "saves/saves.h"

namespace {

// ---- frame clock -------------------------------------------------------------------

// Runs frames of the given lengths (milliseconds) and returns frameStep after each.
std::vector<float> RunFrames(const std::vector<float>& lengths, float start = 0.0f) {
  ResetFrameClock();
  std::vector<float> steps;
  float now = start;
  for (float len : lengths) {
    now += len;
    UpdateFrameClockAt(now);
    steps.push_back(frameStep);
  }
  return steps;
}

TEST(FrameClock, TenMillisecondFramesSettleAtNineTenths) {
  std::vector<float> steps = RunFrames(std::vector<float>(40, 10.0f));
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(steps[size_t(i)], 0.1f * float(i + 1), 1e-4f) << "frame " << i + 1;
  for (size_t i = 8; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 0.9f, 1e-4f) << "frame " << i + 1;
}

TEST(FrameClock, LongFrameMovesOnlyOneTenth) {
  std::vector<float> lengths(60, 1000.0f / 60.0f);
  lengths.push_back(1000.0f);
  std::vector<float> steps = RunFrames(lengths);
  EXPECT_NEAR(steps[58], 1.6f, 1e-3f);  // 60 frames per second settle at 1.6
  EXPECT_NEAR(steps[60] - steps[59], 0.1f, 1e-4f);
}

TEST(FrameClock, SubMillisecondFramesAreExact) {
  std::vector<float> steps = RunFrames(std::vector<float>(20, 0.5f));
  for (float s : steps) EXPECT_NEAR(s, 0.05f, 1e-4f);
}

TEST(FrameClock, FpsZeroUntilTenthFrame) {
  ResetFrameClock();
  for (int i = 1; i <= 9; ++i) {
    UpdateFrameClockAt(float(i) * 20.0f);
    EXPECT_EQ(fps, 0.0f) << "frame " << i;
  }
  UpdateFrameClockAt(200.0f);
  // ten frames divided by the time between the first and the tenth
  EXPECT_NEAR(fps, 10.0f / 0.18f, 0.01f);
}

// ---- single-press keys ---------------------------------------------------------------

class LoopKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(keys, 0, sizeof keys);
    gameState = 1;
    HandleLoopKeys();  // the key changes an earlier test left behind are read
    RestoreDefaultKeys();
    keyLatch = false;
    cameraMode = 0;
    showFps = false;
    gameState = 0;
    raceCountdown = false;
    raceFinished = false;
  }
  void TearDown() override { std::memset(keys, 0, sizeof keys); }
};

TEST_F(LoopKeys, HeldCameraKeyTogglesOnce) {
  keys['C'] = true;
  for (int i = 0; i < 5; ++i) HandleLoopKeys();
  EXPECT_EQ(cameraMode, 1);
  keys['C'] = false;
  HandleLoopKeys();
  keys['C'] = true;
  HandleLoopKeys();
  EXPECT_EQ(cameraMode, 0);
}

TEST_F(LoopKeys, TheLatchFollowsTheSinglePressKeysWhereverTheyAre) {
  // a driving key held (on whatever key the player put it) never holds the latch:
  // C and F fire at every press while the truck accelerates
  for (int key : {int('Z'), int('R'), kKeySpace, int('X'), int('Y'), int('U')}) {
    SetUp();
    BindKey(kActAccelerate, key);
    keys[key] = true;
    for (int press = 0; press < 2; ++press) {
      keys['C'] = true;
      HandleLoopKeys();
      keys['C'] = false;
      HandleLoopKeys();
      keys['F'] = true;
      HandleLoopKeys();
      keys['F'] = false;
      HandleLoopKeys();
    }
    EXPECT_EQ(cameraMode, 0) << "accelerate on " << KeyName(key) << ": the camera turned twice";
    EXPECT_FALSE(showFps) << "accelerate on " << KeyName(key) << ": the figure shown and hidden";
    keys[key] = false;
  }
  // the camera moved to K: K held keeps the latch for F, and C is a key like any other
  SetUp();
  BindKey(kActCamera, 'K');
  keys['K'] = true;
  HandleLoopKeys();
  EXPECT_EQ(cameraMode, 1);
  keys['F'] = true;
  HandleLoopKeys();
  EXPECT_FALSE(showFps) << "F waits while K is held";
  keys['K'] = keys['F'] = false;
  HandleLoopKeys();
  keys['C'] = true;
  HandleLoopKeys();
  keys['F'] = true;
  HandleLoopKeys();
  EXPECT_EQ(cameraMode, 1);
  EXPECT_TRUE(showFps) << "C, no longer the camera's, holds nothing";
  keys['C'] = keys['F'] = false;
  HandleLoopKeys();
  RestoreDefaultKeys();
}

TEST_F(LoopKeys, CameraAndEscapeOnlyInTheRace) {
  gameState = 1;
  keys['C'] = true;
  keys[kKeyEscape] = true;
  HandleLoopKeys();
  EXPECT_EQ(cameraMode, 0);
  EXPECT_EQ(gameState, 1);
  keys['C'] = false;
  HandleLoopKeys();
  keys['F'] = true;  // the FPS key works in menus too
  HandleLoopKeys();
  EXPECT_TRUE(showFps);
}

TEST_F(LoopKeys, EscapePausesOnlyARunningRace) {
  keys[kKeyEscape] = true;
  raceCountdown = true;
  HandleLoopKeys();
  EXPECT_EQ(gameState, 0);
  raceCountdown = false;
  raceFinished = true;
  HandleLoopKeys();
  EXPECT_EQ(gameState, 0);
  raceFinished = false;
  menuItem = 2;
  menuFade = 0.7f;
  HandleLoopKeys();
  EXPECT_EQ(gameState, 4);
  EXPECT_EQ(shownMenu, 4);
  EXPECT_EQ(menuItem, 0);
  EXPECT_EQ(menuFade, 0.0f);
}

// A key change as the window layer hands it to the window procedure.
void KeyMessage(int key, bool down) {
  WindowMessage m;
  m.type = down ? MessageType::KeyDown : MessageType::KeyUp;
  m.key = key;
  WindowProc(m);
}

TEST_F(LoopKeys, TapsBetweenTwoFramesCountOnceEach) {
  // each case: the key changes that arrive between two frames, then the frame's read
  struct Change {
    int key;
    bool down;
  };
  struct Case {
    const char* name;
    std::vector<Change> changes;
    int cameraMode;
    bool showFps;
    int gameState;
  };
  const Case cases[] = {
      {"C tapped", {{'C', true}, {'C', false}}, 1, false, 0},
      {"F tapped", {{'F', true}, {'F', false}}, 0, true, 0},
      {"Escape tapped", {{kKeyEscape, true}, {kKeyEscape, false}}, 0, false, 4},
      {"C and F tapped one after the other", {{'C', true}, {'C', false}, {'F', true}, {'F', false}}, 1, true, 0},
      {"C tapped twice", {{'C', true}, {'C', false}, {'C', true}, {'C', false}}, 0, false, 0},
      // the latch still holds within the frame: F pressed while C is down waits
      {"F tapped while C is held", {{'C', true}, {'F', true}, {'F', false}}, 1, false, 0},
      {"C held with the keyboard's repeats", {{'C', true}, {'C', true}, {'C', true}}, 1, false, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Change& change : c.changes) KeyMessage(change.key, change.down);
    HandleLoopKeys();
    EXPECT_EQ(cameraMode, c.cameraMode) << c.name;
    EXPECT_EQ(showFps, c.showFps) << c.name;
    EXPECT_EQ(gameState, c.gameState) << c.name;
    HandleLoopKeys();  // a later frame counts nothing again
    EXPECT_EQ(cameraMode, c.cameraMode) << c.name << ", next frame";
    EXPECT_EQ(showFps, c.showFps) << c.name << ", next frame";
  }
}

TEST_F(LoopKeys, HeldKeysThroughTheWindowProcedureStillFireOnce) {
  KeyMessage('F', true);
  for (int frame = 0; frame < 4; ++frame) {
    KeyMessage('F', true);  // the keyboard's repeats
    HandleLoopKeys();
  }
  EXPECT_TRUE(showFps);
  EXPECT_TRUE(keys['F']);
  KeyMessage('F', false);
  HandleLoopKeys();
  KeyMessage('F', true);
  HandleLoopKeys();
  EXPECT_FALSE(showFps);
  KeyMessage(kKeyUp, true);  // driving reads the held keys as they are
  HandleLoopKeys();
  EXPECT_TRUE(keys[kKeyUp]);
  KeyMessage(kKeyUp, false);
  EXPECT_FALSE(keys[kKeyUp]);
}

// ---- activation and the music -------------------------------------------------------

// The real OpenAL device (silent output) and the real menu music stream.
class Activation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    audioOpen = OpenAudioDevice();
    if (audioOpen) menuMusic.Open("./base/music/menu.maf", true, true);
  }
  static void TearDownTestSuite() {
    menuMusic.Release();
    if (audioOpen) CloseAudioDevice();
  }
  void SetUp() override {
    ASSERT_TRUE(audioOpen);
    ASSERT_TRUE(menuMusic.IsOpen());
    fullscreen = false;
    startupPhase = false;
    musicOn = true;
  }
  void TearDown() override {
    menuMusic.StopRewind();
    gameState = 1;
    startupPhase = true;
  }
  static bool MenuMusicPlaying() {
    ALint state = 0;
    alGetSourcei(menuMusic.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  static void SwitchTo(bool active) {
    WindowMessage m;
    m.type = MessageType::Activate;
    m.active = active;
    WindowProc(m);
  }
  static bool audioOpen;
};
bool Activation::audioOpen = false;

TEST_F(Activation, MenuMusicComesBackOnlyInTheMenus) {
  struct Case {
    int gameState;
    bool menuMusic;  // playing after switching away and back
    bool pending;    // to be started again by the menu frames
  };
  const Case cases[] = {{1, true, true}, {2, true, true}, {4, false, false}, {0, false, false}};
  for (const Case& c : cases) {
    menuMusic.StopRewind();
    menuMusicPending = false;
    gameState = c.gameState;
    SwitchTo(false);
    EXPECT_FALSE(MenuMusicPlaying()) << "state " << c.gameState << " inactive";
    SwitchTo(true);
    EXPECT_TRUE(windowActive);
    EXPECT_EQ(MenuMusicPlaying(), c.menuMusic) << "state " << c.gameState;
    EXPECT_EQ(menuMusicPending, c.pending) << "state " << c.gameState;
  }
  menuMusicPending = false;
}

TEST_F(Activation, LosingTheFocusPausesOnlyARunningRace) {
  struct Case {
    int gameState;
    bool countdown, finished, minimised;
    int after;  // gameState when the window is active again
  };
  const Case cases[] = {{0, false, false, false, 4}, {0, false, false, true, 4},  {0, true, false, false, 0},
                        {0, false, true, false, 0},  {1, false, false, false, 1}, {4, false, false, false, 4}};
  for (const Case& c : cases) {
    gameState = c.gameState;
    raceCountdown = c.countdown;
    raceFinished = c.finished;
    menuItem = 2;
    WindowMessage m;
    m.type = MessageType::Activate;
    m.active = c.minimised;
    m.minimized = c.minimised;
    WindowProc(m);
    SwitchTo(true);
    EXPECT_EQ(gameState, c.after) << "state " << c.gameState << " countdown " << c.countdown << " finished "
                                  << c.finished << " minimised " << c.minimised;
    if (c.after == 4 && c.gameState == 0) {
      EXPECT_EQ(shownMenu, 4) << "the pause menu shows at once";
      EXPECT_EQ(menuItem, 0) << "on Continue";
    }
  }
  raceCountdown = raceFinished = false;
  // during the loading phase nothing pauses
  startupPhase = true;
  gameState = 0;
  SwitchTo(false);
  EXPECT_EQ(gameState, 0);
  SwitchTo(true);
}

// ---- the window size on a smaller display ----------------------------------------------

TEST(DisplayFit, LargestOfTheFiveThatFits) {
  struct Case {
    int stored, displayWidth, displayHeight, want;
  };
  const Case cases[] = {
      {1, 800, 600, 1},   {1, 640, 480, 0}, {4, 1024, 768, 2}, {4, 1280, 1023, 2}, {3, 1920, 1080, 3},
      {2, 1000, 1000, 1}, {1, 320, 200, 0}, {0, 640, 480, 0},  {2, 1366, 768, 2},  {9, 640, 480, 9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FittingResolutionIndex(c.stored, c.displayWidth, c.displayHeight), c.want)
        << c.stored << " on " << c.displayWidth << " x " << c.displayHeight;
}

}  // namespace
