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
#include "race/race.h"
#include "saves/prefs.h"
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
  EXPECT_TRUE(ClickAt(241, 171));
  EXPECT_TRUE(ClickAt(559, 199));
  EXPECT_FALSE(ClickAt(240, 185));
  EXPECT_FALSE(ClickAt(560, 185));
  EXPECT_FALSE(ClickAt(kRowX, 200));
  EXPECT_FALSE(ClickAt(kRowX, 245)) << "between depth buffer and display";
  EXPECT_FALSE(ClickAt(kRowX, 285)) << "between display and difficulty";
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
  EXPECT_EQ(MusicLevel(), 1) << "from off the first click gives the quietest level";
  // louder up to 10 without starting the music again
  musicFade = 1.0f;
  for (int level = 2; level <= 10; ++level) {
    EXPECT_TRUE(ClickAt(kRowX, kMusicRowY));
    EXPECT_EQ(MusicLevel(), level);
    EXPECT_TRUE(musicOn);
    EXPECT_TRUE(MusicPlaying());
  }
  EXPECT_FLOAT_EQ(musicFade, 1.0f);
  EXPECT_TRUE(ClickAt(kRowX, kMusicRowY)) << "after 10 comes off";
  EXPECT_FALSE(musicOn);
  EXPECT_EQ(MusicLevel(), 0);
  EXPECT_FALSE(MusicPlaying());
}

TEST_F(Options, DifficultyRowStepsRoundAndIsKept) {
  ASSERT_EQ(opponentDifficulty, 1);
  const int order[] = {2, 0, 1};  // Normal, then Hard, Easy and Normal again
  const char* const saved[] = {"hard", "easy", "normal"};
  for (int i = 0; i < 3; ++i) {
    StopMenuSounds();
    EXPECT_TRUE(ClickAt(kRowX, kDifficultyRowY));
    EXPECT_EQ(opponentDifficulty, order[i]);
    EXPECT_EQ(PrefText("difficulty", ""), saved[i]);
    EXPECT_TRUE(hoverSound.IsPlaying());
  }
  // Enter on the keyboard's row does the same
  EXPECT_TRUE(OptionsRowAction(4));
  EXPECT_EQ(opponentDifficulty, 2);
}

float SourceGain(const SoundSample& sample) {
  float gain = -1.0f;
  alGetSourcef(sample.source, AL_GAIN, &gain);
  return gain;
}

// Each level row steps 10 -> 0 (off) -> 1 ... 10; the level scales every sample
// (or the music) and sits in prefs.txt while menu.inf keeps the switch.
TEST_F(Options, LevelsScaleTheGainAndAreReadBack) {
  ASSERT_NE(rainSound.source, 0u) << "the samples are loaded";
  rainSound.SetGain(0.5f);
  EXPECT_FLOAT_EQ(SourceGain(rainSound), 0.5f) << "full level: the sample's own gain";
  EXPECT_TRUE(ClickAt(kRowX, kSoundRowY));
  EXPECT_EQ(SoundLevel(), 0);
  EXPECT_FALSE(soundOn);
  EXPECT_EQ(PrefInt("sound.level", -1, -1, 10), 0);
  // level 0 is silence: nothing starts, whatever gain the game sets
  rainSound.SetGain(1.0f);
  rainSound.Play();
  EXPECT_FALSE(rainSound.IsPlaying());
  EXPECT_FLOAT_EQ(SourceGain(rainSound), 0.0f);

  for (int level = 1; level <= 5; ++level) EXPECT_TRUE(ClickAt(kRowX, kSoundRowY));
  EXPECT_EQ(SoundLevel(), 5);
  EXPECT_TRUE(soundOn);
  rainSound.Play();
  EXPECT_TRUE(rainSound.IsPlaying());
  const float half = SourceGain(rainSound);
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 0.5f) << "level 5 is clearly quieter than 10";
  rainSound.SetGain(0.5f);
  EXPECT_FLOAT_EQ(SourceGain(rainSound), 0.5f * half) << "the game's gain times the level's";
  rainSound.Stop();

  struct Start {
    const char* prefs;
    bool soundOnInFile, musicOnInFile;
    int sound, music;
  } starts[] = {
      {"sound.level = 5\nmusic.level = 3\n", true, true, 5, 3},
      {"sound.level = 5\nmusic.level = 3\n", false, true, 0, 3},    // menu.inf says off
      {"sound.level = 0\nmusic.level = 11\n", true, true, 10, 10},  // on, but no usable level
      {"", true, false, 10, 0},
  };
  for (const Start& st : starts) {
    DecodePrefs(st.prefs, long(std::string(st.prefs).size()));
    soundOn = st.soundOnInFile;
    musicOn = st.musicOnInFile;
    ReadVolumePrefs();
    EXPECT_EQ(SoundLevel(), st.sound) << st.prefs;
    EXPECT_EQ(MusicLevel(), st.music) << st.prefs;
    const float s = float(st.sound) / 10.0f, m = float(st.music) / 10.0f;
    EXPECT_FLOAT_EQ(SampleMasterGain(), s * s) << st.prefs;
    EXPECT_FLOAT_EQ(MusicMasterGain(), m * m) << st.prefs;
  }
  // what the rows saved is what the next start reads
  soundOn = musicOn = true;
  ReadVolumePrefs();
  for (int i = 0; i < 3; ++i) ClickAt(kRowX, kSoundRowY);  // 10 -> 0 -> 1 -> 2
  for (int i = 0; i < 8; ++i) ClickAt(kRowX, kMusicRowY);  // 10 -> 0 -> ... -> 7
  const std::string text = EncodePrefs();
  DecodePrefs(text.data(), long(text.size()));
  ReadVolumePrefs();
  EXPECT_EQ(SoundLevel(), 2);
  EXPECT_EQ(MusicLevel(), 7);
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
