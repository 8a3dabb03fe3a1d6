// The menus from the keyboard, key messages through the window procedure as the
// window layer hands them over.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio.h"
#include "game/game.h"
#include "game/game_util.h"
#include "game/input.h"
#include "platform/platform.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

using namespace fronttest;

namespace {

void Press(int key, bool repeat = false) {
  WindowMessage m;
  m.type = MessageType::KeyDown;
  m.key = key;
  m.repeat = repeat;
  WindowProc(m);
  m.type = MessageType::KeyUp;
  WindowProc(m);
}

// the screen fades in whole, as several menu frames would bring it
void Settle() {
  shownMenu = gameState;
  menuFade = 1.0f;
}

class MenuKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrontState();
    startupPhase = false;
    Settle();
    menuItemCount = 4;
  }
  void TearDown() override { ResetFrontState(); }
};

TEST_F(MenuKeys, ArrowsMoveTheCarouselAndEnterOrSpaceSelects) {
  Press(kKeyRight);
  Press(kKeyRight);
  EXPECT_EQ(menuItem, 2);
  EXPECT_EQ(carouselOffset, 150.0f) << "glides like a click on the arrow";
  Press(kKeyLeft);
  Press(kKeyRight, true);  // a repeat of a held key moves nothing
  EXPECT_EQ(menuItem, 1);
  Press(kKeyRight);
  Press(kKeyRight);
  Press(kKeyRight);
  EXPECT_EQ(menuItem, 3) << "stops at the last item";
  Press(kKeyReturn);
  EXPECT_EQ(gameState, 90) << "\"     Quit\" asks first";
  // a screen still fading in takes no selection, as with the mouse
  menuItem = 1;
  Press(kKeySpace);
  EXPECT_EQ(gameState, 90);
  Settle();
  menuItem = 0;
  Press(kKeySpace);
  EXPECT_EQ(gameState, 1) << "\"     No\"";
}

TEST_F(MenuKeys, EscapePicksTheBackItemOfEachScreen) {
  struct Case {
    int from, to;
  };
  // the competitions screens and the options go back; the main menu asks to quit;
  // the quit question answers no; select car and select track go to the competition
  const Case cases[] = {{20, 1}, {2, 1}, {5, 1}, {1, 90}, {90, 1}, {21, 2}, {22, 2}};
  for (const Case& c : cases) {
    gameState = c.from;
    Settle();
    menuItem = 0;
    Press(kKeyEscape);
    EXPECT_EQ(gameState, c.to) << "from " << c.from;
    EXPECT_FALSE(quitRequested);
  }
  // the pause menu: Escape keeps its race meaning only
  gameState = 4;
  Settle();
  Press(kKeyEscape);
  EXPECT_EQ(gameState, 4);
}

TEST_F(MenuKeys, OptionsRowsByUpDownAndEnter) {
  gameState = 5;
  Settle();
  menuItemCount = 2;
  soundOn = true;
  Press(kKeyUp);
  EXPECT_EQ(optionsRow, kOptionsRows - 1) << "up from the carousel reaches the lowest row, music";
  Press(kKeyUp);
  EXPECT_EQ(optionsRow, 5);
  Press(kKeyReturn);
  EXPECT_FALSE(soundOn) << "Enter changes the row";
  EXPECT_EQ(gameState, 5);
  Press(kKeyReturn);
  EXPECT_TRUE(soundOn);
  for (int i = 0; i < kOptionsRows + 2; ++i) Press(kKeyUp);
  EXPECT_EQ(optionsRow, 0) << "stops at the top row";
  int depth = depthBits;
  Press(kKeyDown);
  Press(kKeyDown);
  Press(kKeyReturn);
  EXPECT_NE(depthBits, depth) << "the depth buffer row";
  for (int i = 2; i < kOptionsRows; ++i) Press(kKeyDown);
  EXPECT_EQ(optionsRow, -1) << "below the last row lies the carousel";
  Press(kKeyReturn);
  EXPECT_TRUE(optionsAccepted) << "\"    Accept\" on the carousel";
  Press(kKeyUp);
  Press(kKeyEscape);
  EXPECT_EQ(gameState, 1);
  EXPECT_EQ(optionsRow, -1);
}

// On the sound and music rows left and right turn the level down and up, held at 0
// and 10, keys and the pad's cross alike; on the other rows they move the carousel.
TEST_F(MenuKeys, LevelRowsStepDownAndUpByLeftAndRight) {
  gameState = kOptionsState;
  Settle();
  menuItemCount = 2;
  ASSERT_EQ(SoundLevel(), 10);
  ASSERT_EQ(MusicLevel(), 0);
  auto pad = [](int button) {
    WindowMessage m;
    m.type = MessageType::PadButtonDown;
    m.key = button;
    WindowProc(m);
    m.type = MessageType::PadButtonUp;
    WindowProc(m);
  };
  struct Step {
    int row;
    int key;  // a key, or a pad button when pad is set
    bool pad;
    int sound, music;
  };
  const Step steps[] = {
      {kSoundRow, kKeyRight, false, 10, 0},    // held at the top
      {kSoundRow, kKeyLeft, false, 9, 0},      // one down
      {kSoundRow, kPadDpadLeft, true, 8, 0},   // the pad's cross
      {kMusicRow, kKeyLeft, false, 8, 0},      // held at off
      {kMusicRow, kKeyRight, false, 8, 1},     // off to the quietest level
      {kMusicRow, kPadDpadRight, true, 8, 2},  // up by the pad
      {kMusicRow, kKeyLeft, false, 8, 1},      // and down
      {kMusicRow, kKeyLeft, false, 8, 0},      // to off again
  };
  for (const Step& st : steps) {
    optionsRow = st.row;
    if (st.pad)
      pad(st.key);
    else
      Press(st.key);
    EXPECT_EQ(SoundLevel(), st.sound) << "row " << st.row << " key " << st.key;
    EXPECT_EQ(MusicLevel(), st.music) << "row " << st.row << " key " << st.key;
    EXPECT_EQ(menuItem, 0) << "the carousel stays";
    EXPECT_EQ(optionsRow, st.row);
  }
  const float s = 0.8f;
  EXPECT_FLOAT_EQ(SampleMasterGain(), s * s) << "the level reaches the mix";
  EXPECT_FALSE(musicOn);
  // a click still steps upward and comes round from 10 to off
  optionsRow = kSoundRow;
  for (int i = 0; i < 3; ++i) Press(kKeyRight);
  ASSERT_EQ(SoundLevel(), 10);
  EXPECT_TRUE(ClickAt(kRowX, kSoundRowY));
  EXPECT_EQ(SoundLevel(), 0);
  // elsewhere left and right are the carousel's
  optionsRow = 4;
  const int difficulty = opponentDifficulty;
  Press(kKeyRight);
  EXPECT_EQ(menuItem, 1);
  EXPECT_EQ(opponentDifficulty, difficulty);
  EXPECT_EQ(SoundLevel(), 0);
}

// The options reached with the keyboard mark their first row; the mouse's way in
// marks none; down from the carousel comes round to the rows.
TEST_F(MenuKeys, OptionsReachedByKeyboardMarkARowAndDownLeavesTheCarousel) {
  Press(kKeyRight);
  Press(kKeyRight);
  Press(kKeyReturn);  // "   Options"
  ASSERT_EQ(gameState, kOptionsState);
  EXPECT_EQ(optionsRow, 0) << "the marker on the resolution row";
  Settle();
  for (int i = 0; i < kOptionsRows; ++i) Press(kKeyDown);
  EXPECT_EQ(optionsRow, -1) << "the carousel";
  Press(kKeyDown);
  EXPECT_EQ(optionsRow, 0) << "down from the carousel reaches the top row";
  // back from the controls screen by Escape: the keyboard's way in again
  gameState = kControlsState;
  Settle();
  Press(kKeyEscape);
  ASSERT_EQ(gameState, kOptionsState);
  EXPECT_EQ(optionsRow, 0);
  // by the mouse, after the keyboard had left a row marked
  optionsRow = 3;
  SelectIn(kMainMenuState, 2);
  ASSERT_EQ(gameState, kOptionsState);
  EXPECT_EQ(optionsRow, -1);
}

TEST_F(MenuKeys, NothingDuringTheRaceOrTheLoading) {
  gameState = 0;
  menuItem = 0;
  Press(kKeyRight);
  Press(kKeyReturn);
  EXPECT_EQ(menuItem, 0);
  EXPECT_EQ(gameState, 0);
  gameState = 1;
  startupPhase = true;
  Press(kKeyRight);
  Press(kKeyReturn);
  EXPECT_EQ(menuItem, 0);
  EXPECT_EQ(gameState, 1);
}

}  // namespace

namespace {

TEST_F(MenuKeys, ControlsScreenRebindsTakesOverAndRestores) {
  RestoreDefaultKeys();
  gameState = 5;
  Settle();
  menuItemCount = 3;
  menuItem = 2;
  Press(kKeyReturn);
  ASSERT_EQ(gameState, kControlsState) << "\"   Controls\" after Back on the options carousel";
  Settle();
  menuItemCount = 2;
  // the mouse on the accelerate row, then W
  ASSERT_TRUE(ClickAt(400, 600 - 470 - 7));
  EXPECT_EQ(controlsWaiting, kActAccelerate);
  Press('W');
  EXPECT_EQ(controlsWaiting, -1);
  EXPECT_EQ(keyBinding[kActAccelerate], 'W');
  EXPECT_EQ(gameState, kControlsState) << "the key was taken, not a menu key";
  // the keyboard on the left row: Left takes W over, accelerate stays unbound
  Press(kKeyUp);
  EXPECT_EQ(controlsRow, kActionCount - 1);
  for (int i = kActionCount - 1; i > kActLeft; --i) Press(kKeyUp);
  EXPECT_EQ(controlsRow, kActLeft);
  Press(kKeyReturn);
  EXPECT_EQ(controlsWaiting, kActLeft);
  Press('W');
  EXPECT_EQ(keyBinding[kActLeft], 'W');
  EXPECT_EQ(keyBinding[kActAccelerate], 0) << "one key, one action";
  EXPECT_STREQ(KeyName(keyBinding[kActAccelerate]), "-");
  // Escape cancels a wait and binds nothing
  Press(kKeyReturn);
  Press(kKeyEscape);
  EXPECT_EQ(keyBinding[kActLeft], 'W');
  EXPECT_EQ(gameState, kControlsState);
  // the bindings reach the settings file's text and come back from it
  std::string text = EncodePrefs();
  EXPECT_NE(text.find("key.left = 87"), std::string::npos) << text;
  EXPECT_NE(text.find("key.accelerate = 0"), std::string::npos) << text;
  RestoreDefaultKeys();
  DecodePrefs(text.data(), long(text.size()));
  ReadKeyBindings();
  EXPECT_EQ(keyBinding[kActLeft], 'W');
  EXPECT_EQ(keyBinding[kActAccelerate], 0);
  // "Defaults" on the carousel
  for (int i = 0; i < kActionCount; ++i) Press(kKeyDown);
  EXPECT_EQ(controlsRow, -1) << "below the last row lies the carousel";
  menuItem = 0;
  Press(kKeyReturn);
  EXPECT_EQ(keyBinding[kActAccelerate], kKeyUp);
  EXPECT_EQ(keyBinding[kActLeft], kKeyLeft);
  Press(kKeyEscape);
  EXPECT_EQ(gameState, 5) << "back to the options";
  ForgetPrefs();
}

TEST_F(MenuKeys, HandEditedBindingsOnOneKeyLeaveTheSecondUnbound) {
  const std::string text = "key.camera = 70\nkey.fps = 70\nkey.pause = 999\nkey.left = -3\n";
  DecodePrefs(text.data(), long(text.size()));
  ReadKeyBindings();
  EXPECT_EQ(keyBinding[kActCamera], 'F');
  EXPECT_EQ(keyBinding[kActFps], 0);
  EXPECT_EQ(keyBinding[kActPause], kKeyEscape) << "out of range: the default";
  EXPECT_EQ(keyBinding[kActLeft], kKeyLeft);
  ForgetPrefs();
  RestoreDefaultKeys();
}

}  // namespace
