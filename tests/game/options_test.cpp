// The options rows: what each click changes at once, and what reaches the file.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "common/bytes.h"
#include "game/game.h"
#include "game/game_util.h"
#include "platform/platform.h"
#include "saves/saves.h"

using namespace fronttest;

namespace {

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrontState();
    gameState = shownMenu = 5;
    menuItemCount = 2;
  }
  void TearDown() override {
    if (videoUp) PlatformQuitVideo();
    unsetenv("SDL_VIDEODRIVER");
    ResetFrontState();
  }
  // SDL's dummy display offers exactly one mode, 1024 x 768
  void DummyDisplay() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(PlatformInitVideo());
    videoUp = true;
    ASSERT_TRUE(IsDisplayModeAvailable(1024, 768));
    ASSERT_FALSE(IsDisplayModeAvailable(800, 600));
  }
  int SavedResolutionIndex() {
    EXPECT_TRUE(WriteSettings(optionsAccepted));
    std::vector<unsigned char> bytes = ReadFileBytes(kSettingsPath);
    EXPECT_EQ(bytes.size(), 24u);
    return bytes.size() < 4 ? -1 : testcommon::GetI32(bytes.data());
  }
  bool videoUp = false;
};

bool MusicPlaying() {
  if (menuMusic.source == 0) return false;
  ALint state = AL_INITIAL;
  alGetSourcei(menuMusic.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

TEST_F(Options, DepthRowsToggleTheirValues) {
  struct Toggle {
    int rowY;
    int* value;
    int before, after;
  };
  const Toggle toggles[] = {
      {kColorRowY, &colorBits, 16, 32}, {kColorRowY, &colorBits, 32, 16}, {kColorRowY, &colorBits, 24, 24},
      {kDepthRowY, &depthBits, 16, 24}, {kDepthRowY, &depthBits, 24, 16}, {kDepthRowY, &depthBits, 32, 32},
  };
  for (const Toggle& t : toggles) {
    colorBits = 32;
    depthBits = 24;
    *t.value = t.before;
    StopMenuSounds();
    hoverLeft = true;
    EXPECT_TRUE(ClickAt(kRowX, t.rowY));
    EXPECT_EQ(*t.value, t.after) << "row at " << t.rowY << " from " << t.before;
    EXPECT_TRUE(hoverSound.IsPlaying());
    EXPECT_FALSE(clickSound.IsPlaying());
    EXPECT_FALSE(hoverLeft) << "the hover flags are reset";
  }
  // the band's edges belong to it, one unit beyond does not
  colorBits = 16;
  EXPECT_TRUE(ClickAt(241, 181));
  EXPECT_TRUE(ClickAt(559, 209));
  EXPECT_FALSE(ClickAt(240, 195));
  EXPECT_FALSE(ClickAt(560, 195));
  EXPECT_FALSE(ClickAt(kRowX, 210));
  EXPECT_FALSE(ClickAt(kRowX, 270)) << "between depth buffer and display";
  EXPECT_FALSE(ClickAt(kRowX, 320)) << "between display and sound";
  EXPECT_EQ(colorBits, 16);
  // outside the options screen the rows are not there
  gameState = 1;
  EXPECT_FALSE(ClickAt(kRowX, kColorRowY));
  EXPECT_EQ(colorBits, 16);
}

TEST_F(Options, SoundOffStopsTheRainAtOnce) {
  rainSound.Play();
  ASSERT_TRUE(rainSound.IsPlaying());
  EXPECT_TRUE(ClickAt(kRowX, kSoundRowY));
  EXPECT_FALSE(soundOn);
  EXPECT_FALSE(rainSound.IsPlaying());
  EXPECT_FALSE(clickSound.IsPlaying());
  EXPECT_FALSE(hoverSound.IsPlaying()) << "no click sound for the sound switch";
  EXPECT_TRUE(ClickAt(kRowX, kSoundRowY));
  EXPECT_TRUE(soundOn);
  EXPECT_FALSE(hoverSound.IsPlaying());
}

TEST_F(Options, MusicOnStartsSilentAndFadesIn) {
  if (!menuMusic.IsOpen() && !menuMusic.Open("./base/music/menu.maf", true, true))
    GTEST_SKIP() << "no base/music/menu.maf in the build";
  musicOn = false;
  musicFade = 1.0f;
  EXPECT_TRUE(ClickAt(kRowX, kMusicRowY));
  EXPECT_TRUE(musicOn);
  EXPECT_TRUE(MusicPlaying());
  EXPECT_FLOAT_EQ(musicFade, -1.5f) << "silent for a while, then the menu frame ramps it up";
  EXPECT_TRUE(ClickAt(kRowX, kMusicRowY));
  EXPECT_FALSE(musicOn);
  EXPECT_FALSE(MusicPlaying());
}

TEST_F(Options, ResolutionRowSearchesTheDisplayModes) {
  // no display modes at all: five tries, then everything stays as it was
  optionsResolution = 1;
  EXPECT_TRUE(ClickAt(kRowX, kResolutionRowY));
  EXPECT_EQ(optionsResolution, 1);
  EXPECT_EQ(screenWidth, 800);
  EXPECT_EQ(screenHeight, 600);

  DummyDisplay();
  struct Search {
    int from;
    int to;
  };
  // every start finds the one mode there is, the last one after four misses
  const Search searches[] = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}};
  for (const Search& s : searches) {
    optionsResolution = s.from;
    screenWidth = 800;
    screenHeight = 600;
    StopMenuSounds();
    EXPECT_TRUE(ClickAt(kRowX, kResolutionRowY));
    EXPECT_EQ(optionsResolution, s.to) << "from " << s.from;
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
    EXPECT_TRUE(hoverSound.IsPlaying());
  }
  EXPECT_EQ(resolutionIndex, 1) << "the resolution in use stays until the next start";
}

TEST_F(Options, AcceptDecidesTheSavedResolution) {
  DummyDisplay();
  // changed and left with "     Back": the file keeps the index read at start
  SelectIn(1, 2);
  ASSERT_EQ(gameState, 5);
  ClickAt(kRowX, kResolutionRowY);
  ASSERT_EQ(screenWidth, 1024);
  SelectIn(5, 1);
  EXPECT_EQ(gameState, 1);
  EXPECT_EQ(SavedResolutionIndex(), 1);

  // "    Accept" stays on the screen and stores the resolution shown
  resolutionIndex = 1;
  SelectIn(1, 2);
  SelectIn(5, 0);
  EXPECT_EQ(gameState, 5);
  EXPECT_TRUE(optionsAccepted);
  EXPECT_EQ(SavedResolutionIndex(), 2);

  // accepted without a change: the resolution in use is stored
  ResetFrontState();
  resolutionIndex = 1;
  SelectIn(1, 2);
  SelectIn(5, 0);
  EXPECT_EQ(SavedResolutionIndex(), 1);
}

}  // namespace
