// Where the data is looked for and where the saves go, on real folders under /tmp.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "saves/saves.h"

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/th_paths_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::string command = "chmod -R u+w '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE();
  }
  void MakeDir(const std::string& path) { ASSERT_EQ(std::system(("mkdir -p '" + path + "'").c_str()), 0); }
  void Touch(const std::string& path) { std::ofstream(path) << "x"; }
  // a base/ with the files the game checks for
  void MakeBase(const std::string& folder, bool complete = true) {
    MakeDir(folder + "/base/shaders");
    MakeDir(folder + "/base/textures");
    Touch(folder + "/base/shaders/LightPS.glsl");
    if (complete) Touch(folder + "/base/textures/tex00.tga");
  }
  static bool IsDir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  std::string root;
};

TEST_F(PathsTest, DataFolderBesideTheExecutableFirstThenTheInstalledOne) {
  struct Case {
    const char* name;
    bool beside, besideComplete, installed;
    const char* expected;  // "beside", "installed" or ""
  };
  const Case cases[] = {
      {"build tree wins", true, true, true, "beside"},
      {"installed when the build tree has none", false, false, true, "installed"},
      {"a half-made base/ is not usable", true, false, true, "installed"},
      {"nothing anywhere", false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string beside = root + "/" + c.name + "/bin", installed = root + "/" + c.name + "/share";
    MakeDir(beside);
    MakeDir(installed);
    if (c.beside) MakeBase(beside, c.besideComplete);
    if (c.installed) MakeBase(installed);
    std::vector<std::string> looked;
    std::string found = FindDataFolder({beside, "", installed}, &looked);
    std::string expected = std::string(c.expected) == "beside"      ? beside
                           : std::string(c.expected) == "installed" ? installed
                                                                    : "";
    EXPECT_EQ(found, expected);
    // the empty candidate (no installed folder configured) is not reported
    if (expected.empty()) {
      EXPECT_EQ(looked, (std::vector<std::string>{beside, installed}));
    }
  }
}

TEST_F(PathsTest, CandidatesInOrderWithTheInstalledOnesLast) {
  size_t installedFrom = 99;
  std::vector<std::string> c = DataFolderCandidates("/named", "/opt/game/bin", &installedFrom);
  ASSERT_GE(c.size(), 3u);
  EXPECT_EQ(c[0], "/named");
  EXPECT_EQ(c[1], "/opt/game/bin");
  EXPECT_EQ(c[2], "/opt/game/share/thunderhaul");
  EXPECT_EQ(installedFrom, 2u);
  if (kInstalledDataFolder[0] && c.size() > 3) {
    EXPECT_EQ(c[3], kInstalledDataFolder);
  }
  c = DataFolderCandidates(nullptr, "/usr/bin", &installedFrom);
  EXPECT_EQ(c[0], "/usr/bin");
  EXPECT_EQ(installedFrom, 1u);
}

TEST_F(PathsTest, ExecutableFolderIsWhereThisTestRunsFrom) {
  std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(IsDir(folder));
}

TEST_F(PathsTest, SavesStayInAWritableBuildTree) {
  MakeBase(root + "/build");
  EXPECT_EQ(ChooseSaveFolder(root + "/build", false, nullptr, (root + "/home").c_str()), root + "/build/base");
  EXPECT_FALSE(IsDir(root + "/home/.local/share/thunderhaul")) << "a build-tree run made a home folder";
}

TEST_F(PathsTest, InstalledDataSavesInTheHomeEvenWhereItCouldWrite) {
  // root can write into the installed data folder; the saves still go home
  MakeBase(root + "/usr/share/thunderhaul");
  std::string home = root + "/home";
  MakeDir(home);
  EXPECT_EQ(ChooseSaveFolder(root + "/usr/share/thunderhaul", true, nullptr, home.c_str()),
            home + "/.local/share/thunderhaul");
  EXPECT_TRUE(IsDir(home + "/.local/share/thunderhaul"));
  // XDG_DATA_HOME wins when absolute, and its missing parents are made
  std::string xdg = root + "/xdg/deep/data";
  EXPECT_EQ(ChooseSaveFolder(root + "/usr/share/thunderhaul", true, xdg.c_str(), home.c_str()), xdg + "/thunderhaul");
  EXPECT_TRUE(IsDir(xdg + "/thunderhaul"));
  // a relative one is ignored, as the convention says
  EXPECT_EQ(HomeSaveFolder("relative/data", home.c_str()), home + "/.local/share/thunderhaul");
}

TEST_F(PathsTest, ReadOnlyBuildTreeSavesInTheHome) {
  MakeBase(root + "/build");
  std::string home = root + "/home";
  MakeDir(home);
  ASSERT_EQ(chmod((root + "/build/base").c_str(), 0555), 0);
  ASSERT_EQ(chmod(home.c_str(), 0777), 0);
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  auto choose = [&] { return ChooseSaveFolder(root + "/build", false, nullptr, home.c_str()); };
  if (getuid() != 0) {
    EXPECT_EQ(choose(), home + "/.local/share/thunderhaul");
    return;
  }
  // root writes through mode bits: the choice is made as an ordinary user
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(choose() == home + "/.local/share/thunderhaul" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become an ordinary user";
}

// Runs f as an ordinary user when this test runs as root (root writes through mode
// bits, so a read-only folder would not refuse it); true when f returned true.
bool AsOrdinaryUser(const std::function<bool()>& f) {
  if (getuid() != 0) return f();
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(f() ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PathsTest, SavesStayWhereThePlayersSavesAre) {
  struct Case {
    const char* name;
    const char* baseSave;  // a save file in the data folder's base/ ("" none)
    bool baseWritable;
    const char* homeSave;  // one in the home save folder ("" none)
    bool installed;
    bool wantBase;  // else the home save folder
  };
  const Case cases[] = {
      {"a build tree holding a career it can no longer write", "career.inf", false, "", false, true},
      {"a build tree holding only a ghost it cannot write", "ghost07.inf", false, "", false, true},
      {"saves in both", "menu.inf", true, "career.inf", false, true},
      {"saves already in the home", "", true, "records.inf", false, false},
      {"a read-only build tree without saves", "", false, "", false, false},
      {"a writable build tree without saves", "", true, "", false, true},
      {"installed data holding saves", "career.inf", true, "", true, false},
  };
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data = root + "/" + c.name, home = data + "/home", homeSaves = home + "/.local/share/thunderhaul";
    MakeBase(data);
    MakeDir(home);
    if (c.baseSave[0]) Touch(data + "/base/" + c.baseSave);
    if (c.homeSave[0]) {
      MakeDir(homeSaves);
      Touch(homeSaves + "/" + c.homeSave);
    }
    ASSERT_EQ(std::system(("chmod -R a+rwX '" + home + "'").c_str()), 0);
    ASSERT_EQ(chmod((data + "/base").c_str(), c.baseWritable ? 0777 : 0555), 0);
    std::string want = c.wantBase ? data + "/base" : homeSaves;
    EXPECT_TRUE(AsOrdinaryUser([&] { return ChooseSaveFolder(data, c.installed, nullptr, home.c_str()) == want; }))
        << "wanted " << want;
  }
}

TEST_F(PathsTest, AMoveToTheHomeCarriesEverySaveAndReadsTheRestFromTheData) {
  std::string data = root + "/data/base", saves = root + "/home/thunderhaul", other = root + "/other/thunderhaul";
  MakeDir(data);
  MakeDir(saves);
  MakeDir(other);
  // the data folder's records (track 3) and that lap's ghost, and a career
  for (TrackTimes& r : raceRecords) r = TrackTimes();
  raceRecords[2] = {61.5f, 2, 250.0f, 2};
  std::vector<unsigned char> records = EncodeRecords();
  GhostLap lap;
  lap.track = 3;
  lap.vehicle = 2;
  lap.lapTime = 61.5f;
  for (int i = 0; i < 3; ++i) {
    GhostSample sample;
    sample.time = 30.0f * float(i);
    sample.forward = Vec3(1, 0, 0);
    sample.up = Vec3(0, 1, 0);
    lap.samples.push_back(sample);
  }
  std::vector<unsigned char> ghost = EncodeGhost(lap);
  ASSERT_TRUE(testcommon::WriteFileBytes(data + "/records.inf", records));
  ASSERT_TRUE(testcommon::WriteFileBytes(data + "/ghost03.inf", ghost));
  std::ofstream(data + "/prefs.txt") << "ghost = 0\n";
  Touch(saves + "/prefs.txt");  // the home's own file is never replaced
  const char* oldSettings = kSettingsPath;
  const char* oldCareer = kCareerPath;

  // reads: each kind the save folder lacks comes from the data folder
  UseSaveFolder(other, data);
  ReadRecords();
  EXPECT_EQ(raceRecords[2].bestLap, 61.5f);
  LoadGhost(3);
  EXPECT_EQ(ghostReplay.samples.size(), 3u);

  // the move: every kind copied at the start, the data folder left as it was
  UseSaveFolder(saves, data);
  ASSERT_TRUE(LockSaveFolder());
  UnlockSaveFolder();
  EXPECT_EQ(testcommon::ReadFileBytes(saves + "/records.inf"), records);
  EXPECT_EQ(testcommon::ReadFileBytes(saves + "/ghost03.inf"), ghost);
  EXPECT_EQ(testcommon::ReadFileText(saves + "/prefs.txt"), "x");
  EXPECT_FALSE(std::ifstream(saves + "/career.inf").good()) << "the data folder had none";
  EXPECT_EQ(testcommon::ReadFileBytes(data + "/records.inf"), records);

  for (TrackTimes& r : raceRecords) r = TrackTimes();
  ghostReplay = GhostLap();
  UseSaveFolder("base", "base");
  ForgetSaveNotices();
  kSettingsPath = oldSettings;
  kCareerPath = oldCareer;
}

TEST_F(PathsTest, AHomeThatCannotHoldTheFolderGivesNone) {
  Touch(root + "/file");
  EXPECT_EQ(HomeSaveFolder(nullptr, (root + "/file").c_str()), "");
  EXPECT_EQ(HomeSaveFolder((root + "/file/data").c_str(), nullptr), "");
  EXPECT_FALSE(IsWritableFolder(root + "/missing"));
  EXPECT_TRUE(IsWritableFolder(root));
}

int boxCount = 0;
MessageBoxAnswer CountBox(const std::string&, const std::string&, MessageBoxButtons, MessageBoxIcon) {
  ++boxCount;
  return MessageBoxAnswer::Ok;
}

TEST_F(PathsTest, HomeSavesStartFromTheDataCopiesAndNeverWriteThem) {
  std::string data = root + "/data/base", saves = root + "/home/thunderhaul";
  MakeDir(data);
  MakeDir(saves);
  // the data folder's settings: 1024 x 768, 16 bits, 24, sound off, music on
  const int32_t values[6] = {2, 16, 24, 0, 1, 0};
  std::ofstream(data + "/menu.inf", std::ios::binary).write(reinterpret_cast<const char*>(values), 24);
  const std::string dataCopy = testcommon::ReadFileText(data + "/menu.inf");
  boxCount = 0;
  messageBoxHook = CountBox;
  const char* oldSettings = kSettingsPath;
  const char* oldCareer = kCareerPath;

  UseSaveFolder(saves, data);
  ReadSettings();
  EXPECT_FALSE(soundOn) << "the data folder's copy was not read";
  EXPECT_EQ(colorBits, 16);
  soundOn = true;
  EXPECT_TRUE(WriteSettings(false));
  EXPECT_EQ(testcommon::ReadFileText(saves + "/menu.inf").size(), 24u);
  EXPECT_EQ(testcommon::ReadFileText(data + "/menu.inf"), dataCopy);
  ReadSettings();  // the home's own file wins from now on
  EXPECT_TRUE(soundOn);

  // no save folder at all: the copies are read, nothing is written, nothing more is said
  UseSaveFolder("", data);
  EXPECT_TRUE(SavesWithoutFolder());
  ReadSettings();
  EXPECT_FALSE(soundOn);
  EXPECT_FALSE(WriteSettings(false));
  EXPECT_FALSE(WriteCareer());
  EXPECT_EQ(testcommon::ReadFileText(data + "/menu.inf"), dataCopy);
  EXPECT_FALSE(std::ifstream(data + "/career.inf").good());
  EXPECT_EQ(boxCount, 0);

  messageBoxHook = nullptr;
  UseSaveFolder("base", "base");
  EXPECT_FALSE(SavesWithoutFolder());
  EXPECT_STREQ(kSettingsPath, "base/menu.inf");
  ForgetSaveNotices();
  kSettingsPath = oldSettings;  // the other tests' files again
  kCareerPath = oldCareer;
}

}  // namespace
