// The settings and career files: their bytes, their defaults, and saves that never
// tear them, on real files in a scratch folder.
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

// ---- settings and career files ---------------------------------------------------------

// Each file test runs in a scratch directory with its own base/.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the six X's in place, so the template has to be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/thfilesXXXXXX";
    dir_ = mkdtemp(tmpl);
    ASSERT_EQ(getcwd(old_, sizeof old_), old_);
    // The tests and the code they call use paths relative to the working directory, so moving here
    // keeps their saves inside the scratch folder.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    mkdir("base", 0755);
  }
  void TearDown() override {
    // Step out before deleting: the working directory belongs to the whole process, and the next
    // test saves it again as its own way back.
    ASSERT_EQ(chdir(old_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static std::vector<unsigned char> Read(const char* path) { return testcommon::ReadFileBytes(path); }
  static void Write(const char* path, const std::vector<int32_t>& ints) {
    ASSERT_TRUE(testcommon::WriteFileBytes(path, ints.data(), ints.size() * 4)) << path;
  }
  std::string dir_;
  char old_[4096];
};

// index counts four-byte values, not bytes. There is no bounds check, so v must hold at least
// (index + 1) * 4 bytes. The memcpy avoids reading an int through a byte pointer.
int32_t IntAt(const std::vector<unsigned char>& v, size_t index) {
  int32_t x;
  std::memcpy(&x, &v[index * 4], 4);
  return x;
}

TEST_F(Files, SettingsRoundTripAtTheByteLevel) {
  // Slot 0 is the resolution index, slot 3 the sound and slot 4 the music. The last value is an
  // odd number so that its unchanged return can be seen.
  Write("base/menu.inf", {2, 16, 16, 7, 0, -12345});
  ReadSettings();
  EXPECT_EQ(resolutionIndex, 2);
  EXPECT_EQ(screenWidth, 1024);
  EXPECT_EQ(screenHeight, 768);
  EXPECT_EQ(colorBits, 16);
  EXPECT_TRUE(soundOn);
  EXPECT_FALSE(musicOn);
  ASSERT_TRUE(WriteSettings(false));
  std::vector<unsigned char> v = Read("base/menu.inf");
  ASSERT_EQ(v.size(), 24u);
  const int32_t expected[] = {2, 16, 16, 1, 0, -12345};  // sound 7 is written back as 1
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(IntAt(v, i), expected[i]) << "value " << i;
}

TEST_F(Files, ResolutionIsSavedOnlyWhenAccepted) {
  Write("base/menu.inf", {1, 32, 24, 1, 1, 0});
  ReadSettings();
  // Only the size changes here, not resolutionIndex. So the 3 expected after WriteSettings(true)
  // has to come from 1280 x 1024, while WriteSettings(false) still writes the 1 that was read.
  screenWidth = 1280;  // cycled on the options screen
  screenHeight = 1024;
  ASSERT_TRUE(WriteSettings(false));
  EXPECT_EQ(IntAt(Read("base/menu.inf"), 0), 1);
  ASSERT_TRUE(WriteSettings(true));
  EXPECT_EQ(IntAt(Read("base/menu.inf"), 0), 3);
}

TEST_F(Files, MissingOrShortFilesGiveDefaults) {
  // Two values are 8 bytes of the 24. The 16 must not survive as a half-read setting: colorBits is
  // expected at 32.
  Write("base/menu.inf", {3, 16});  // short
  ReadSettings();
  EXPECT_EQ(colorBits, 32);
  EXPECT_EQ(depthBits, 24);
  EXPECT_TRUE(soundOn && musicOn);
  int w = 0, h = 0;
  ASSERT_TRUE(ResolutionSize(resolutionIndex, &w, &h));
  EXPECT_EQ(screenWidth, w);
  Write("base/menu.inf", {9, 32, 24, 1, 1, 0});  // resolution outside 0..4
  ReadSettings();
  EXPECT_GE(resolutionIndex, 0);
  EXPECT_LE(resolutionIndex, 4);
  EXPECT_GT(screenWidth, 0);

  // Dirty the globals first, or the checks below could pass without ReadCareer resetting anything.
  carUnlocked[7] = true;
  careerPoints = 99;
  ReadCareer();  // no file: a new career
  EXPECT_TRUE(carUnlocked[3]);
  EXPECT_FALSE(carUnlocked[7]);
  EXPECT_EQ(tracksOpen, 1);
  EXPECT_EQ(careerPoints, 0);
  EXPECT_EQ(careerMoney, 350);
}

TEST_F(Files, CareerRoundTripAtTheByteLevel) {
  // five podiums (375 points: vehicles up to 6), flags as stored, fourth places kept
  std::vector<int32_t> ints(177, 0);
  // Vehicles 0 to 6 are unlocked. The tracks follow from value 126 as 24 pairs of flag and best
  // place, which end at 173; the last three values are open tracks, points and money.
  for (size_t i = 0; i < 7; ++i) ints[i] = 1;
  const int32_t places[5] = {1, 2, 3, 1, 3};
  for (size_t t = 0; t < 24; ++t) {
    ints[126 + 2 * t] = int32_t(t % 2);
    // Tracks 0 to 4 take the podiums; after them 6, 9, 12, 15, 18 and 21 get a fourth place and
    // the rest 0.
    ints[127 + 2 * t] = t < 5 ? places[t] : t % 3 == 0 ? 4 : 0;
  }
  ints[174] = 6;
  ints[175] = 375;
  ints[176] = 350 + 250 * 37;
  Write("base/career.inf", ints);
  ReadCareer();
  EXPECT_TRUE(carUnlocked[6]);
  EXPECT_FALSE(carUnlocked[7]);
  EXPECT_EQ(trackRecords[1].flag, 1);
  EXPECT_EQ(trackRecords[2].bestPlace, 3);
  EXPECT_EQ(trackRecords[9].bestPlace, 4);
  EXPECT_EQ(tracksOpen, 6);
  EXPECT_EQ(careerPoints, 375);
  EXPECT_EQ(careerMoney, 9600);
  ASSERT_TRUE(WriteCareer());
  std::vector<unsigned char> v = Read("base/career.inf");
  ASSERT_EQ(v.size(), 708u);
  for (size_t i = 0; i < 177; ++i) EXPECT_EQ(IntAt(v, i), ints[i]) << "value " << i;
}

TEST_F(Files, SavesKilledAtRandomMomentsNeverTearTheFile) {
  careerMoney = 1000;
  // One whole save must exist before the first kill, since a child may die before finishing any of
  // its own.
  ASSERT_TRUE(WriteCareer());
  std::vector<unsigned char> versions[2];
  for (int k = 0; k < 2; ++k) {
    careerMoney = 1000 + k;
    versions[k].resize(708);
    // Encodes the current globals in memory, giving the two byte images that the file may match.
    EncodeCareer(versions[k].data());
  }
  for (int round = 0; round < 25; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no exit, so the child never returns into the test runner; only the kill ends
      // it. Its changes to careerMoney stay in its own copy of the memory.
      for (int i = 0;; ++i) {
        careerMoney = 1000 + (i & 1);
        WriteCareer();
      }
    }
    // The delays run from 200 to 3199 microseconds and repeat on every run: round 1 waits 200 +
    // 7919 % 3000 = 2119.
    usleep(useconds_t(200 + (round * 7919) % 3000));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure that no writer is still running when the file is
    // read.
    waitpid(child, &status, 0);
    std::vector<unsigned char> now = Read("base/career.inf");
    // whatever moment the writer died at, the file is one whole version
    EXPECT_TRUE(now == versions[0] || now == versions[1]) << "round " << round << " size " << now.size();
  }
}

TEST_F(Files, FailedSaveKeepsTheOldFile) {
  Write("base/menu.inf", {1, 32, 24, 1, 1, 0});
  std::vector<unsigned char> before = Read("base/menu.inf");
  // a file-size limit below the file's size: the save cannot write its bytes
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit, tiny;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  tiny = limit;
  // Only the soft limit drops, so it can be raised again afterwards. Ten bytes is less than the 24
  // of a save, and with SIGXFSZ ignored the write fails instead of ending the process.
  tiny.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  messageBoxHook = [](const std::string&, const std::string&, MessageBoxButtons, MessageBoxIcon) {
    return MessageBoxAnswer::Ok;  // the failure is told in a box
  };
  // Makes the new bytes differ from the old in slot 3; otherwise an unchanged file would prove
  // little.
  soundOn = false;
  EXPECT_FALSE(WriteSettings(false));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  messageBoxHook = nullptr;
  EXPECT_EQ(Read("base/menu.inf"), before);
  // The same save now succeeds, so the limit caused the failure and the failed attempt does not
  // block a later one.
  EXPECT_TRUE(WriteSettings(false));
  EXPECT_EQ(IntAt(Read("base/menu.inf"), 3), 0);
}

}  // namespace
