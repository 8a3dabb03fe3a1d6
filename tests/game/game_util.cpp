#include "game/game_util.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"
#include "common/wav.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"

namespace fronttest {

std::vector<std::string> boxTexts;

namespace {

std::string runDir;

MessageBoxAnswer RecordBox(const std::string&, const std::string& text, MessageBoxButtons, MessageBoxIcon) {
  boxTexts.push_back(text);
  return MessageBoxAnswer::Ok;
}

// A mono 16-bit tone, long enough to be still playing when a test looks.
bool WriteTone(const std::string& path, float frequency, float seconds) {
  const int rate = 22050;
  std::vector<int16_t> samples(size_t(int(seconds * rate)));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(8000.0 * std::sin(2 * M_PI * frequency * double(i) / rate));
  return testcommon::WriteMonoWav(path, samples, rate);
}

void LinkEntries(const std::string& from, const std::string& to) {
  DIR* dir = opendir(from.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || name == "menu.inf" || name == "career.inf" || name == "maps" ||
        name.find(".tmp") != std::string::npos)
      continue;
    symlink((from + "/" + name).c_str(), (to + "/" + name).c_str());
  }
  closedir(dir);
}

class FrontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/th_front.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runDir = pattern;
    std::string base = runDir + "/base";
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
    std::string buildBase = BuildDir() + "/base";
    LinkEntries(buildBase, base);
    // maps/ is a folder of its own so that a test can take a track away
    ASSERT_EQ(mkdir((base + "/maps").c_str(), 0755), 0);
    LinkEntries(buildBase + "/maps", base + "/maps");
    ASSERT_EQ(chdir(runDir.c_str()), 0);

    messageBoxHook = RecordBox;
    ASSERT_TRUE(OpenAudioDevice());
    // the game's sixteen samples, then longer tones in place of the two menu sounds
    // (a few hundredths of a second each) so that a busy machine still finds them playing
    LoadAllSamples();
    ASSERT_TRUE(WriteTone(runDir + "/click.wav", 700, 1.5f));
    ASSERT_TRUE(WriteTone(runDir + "/hover.wav", 900, 1.5f));
    soundOn = true;
    clickSound.Release();
    hoverSound.Release();
    clickSound.Load((runDir + "/click.wav").c_str(), false);
    hoverSound.Load((runDir + "/hover.wav").c_str(), false);
    ASSERT_NE(clickSound.source, 0u);
    ASSERT_NE(hoverSound.source, 0u);
    ASSERT_NE(rainSound.source, 0u);
  }
  void TearDown() override {
    UnloadTrack();
    menuMusic.Release();
    ReleaseAllSamples();
    CloseAudioDevice();
    messageBoxHook = nullptr;
    std::string command = "rm -rf '" + runDir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", runDir.c_str());
  }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new FrontEnvironment);

}  // namespace

const std::string& RunDir() { return runDir; }

std::string BuildDir() {
  const char* dir = std::getenv("TH_BUILD_DIR");
  if (dir) return dir;
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

bool ClickAt(int x, int y) {
  mouseX = x;
  mouseY = y;
  return MenuClick();
}

void WindowClickAt(int x, int y) {
  WindowMessage m;
  m.type = MessageType::LButtonDown;
  m.x = x;
  m.y = y;
  WindowProc(m);
}

void WindowMoveTo(int x, int y) {
  WindowMessage m;
  m.type = MessageType::MouseMove;
  m.x = x;
  m.y = y;
  WindowProc(m);
}

void SelectIn(int state, int item) {
  gameState = state;
  shownMenu = state;
  menuFade = 1.0f;  // shown whole: a screen still fading takes no select click
  menuItem = item;
  ClickAt(kSelectX, kSelectY);
}

void StopMenuSounds() {
  clickSound.Stop();
  hoverSound.Stop();
}

void ResetFrontState() {
  // no race, and the race's state as a start leaves it (tests set places and laps
  // without one): the game's own unload and the race's one reset
  UnloadTrack();
  ResetRaceState(0);
  boxTexts.clear();
  resolutionIndex = 1;
  screenWidth = 800;
  screenHeight = 600;
  gameState = 1;
  shownMenu = 1;
  menuFade = 1.0f;
  menuItem = 0;
  menuItemCount = 4;
  carouselOffset = 0.0f;
  optionsRow = -1;
  hoverLeft = hoverRight = hoverSelect = false;
  mouseX = mouseY = 0;
  frameStep = 1.0f;
  soundOn = true;
  musicOn = false;
  quitRequested = false;
  optionsAccepted = false;
  careerRace = careerAwardPending = false;
  newCarWon = false;
  selectedCar = 0;
  selectedTrack = 1;
  for (TrackRecord& r : trackRecords) r.flag = 0;
  SetNewCareerValues();
  RemovePref("last.vehicle");
  RemovePref("sound.level");
  RemovePref("music.level");
  RemovePref("difficulty");
  ReadVolumePrefs();
  opponentDifficulty = 1;
  StopMenuSounds();
  rainSound.Stop();
}

}  // namespace fronttest
