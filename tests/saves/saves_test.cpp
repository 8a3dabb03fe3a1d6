// The save files against hostile folders: odd file types, damaged files, planted
// links, a second game, folders that refuse the save. Real files in a scratch folder
// per test; the message boxes go through the window layer's hook.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/files.h"
#include "game/game.h"
#include "main.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"

namespace {

struct Box {
  std::string caption, text;
};
std::vector<Box> boxes;
int boxPipe = -1;  // in a child process: every box also goes down this pipe

MessageBoxAnswer RecordBox(const std::string& caption, const std::string& text, MessageBoxButtons, MessageBoxIcon) {
  boxes.push_back({caption, text});
  if (boxPipe >= 0) {
    std::string line = caption + ": " + text + "\n";
    if (write(boxPipe, line.data(), line.size()) < 0) _exit(99);
  }
  return MessageBoxAnswer::Ok;
}

using Bytes = std::vector<unsigned char>;

Bytes ReadAll(const std::string& path) { return testcommon::ReadFileBytes(path); }
bool WriteAll(const std::string& path, const Bytes& bytes) { return testcommon::WriteFileBytes(path, bytes); }

Bytes Ints(const std::vector<int32_t>& ints) {
  Bytes v(ints.size() * 4);
  std::memcpy(v.data(), ints.data(), v.size());
  return v;
}

// A career well under way: ten second places (750 points, vehicles 0-8), eleven
// tracks open, money earned.
Bytes CareerBytes(int32_t money = 5600) {
  std::vector<int32_t> ints(177, 0);
  for (int i = 0; i < 9; ++i) ints[size_t(i)] = 1;
  for (int t = 0; t < 10; ++t) ints[size_t(127 + 2 * t)] = 2;
  ints[174] = 11;
  ints[175] = 750;
  ints[176] = money;
  return Ints(ints);
}

Bytes SettingsBytes(int32_t sound = 0) { return Ints({0, 16, 16, sound, 1, 77}); }

bool IsRegular(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.insert(e->d_name);
  closedir(d);
  return names;
}

struct ChildResult {
  int status = -1;
  std::string boxes;  // "caption: text" lines
};

// Runs body in a child process (exit code = its result); its message boxes come back.
ChildResult RunChild(const std::function<int()>& body) {
  int fds[2];
  ChildResult r;
  if (pipe(fds) != 0) return r;
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    boxPipe = fds[1];
    alarm(20);  // a game that goes on instead of stopping ends here, as a failure
    _exit(body());
  }
  close(fds[1]);
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) r.boxes.append(buffer, size_t(n));
  close(fds[0]);
  waitpid(child, &r.status, 0);
  return r;
}

class Saves : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/thsavesXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir_ = tmpl;
    ASSERT_EQ(getcwd(old_, sizeof old_), old_);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_EQ(mkdir("base", 0755), 0);
    boxes.clear();
    messageBoxHook = RecordBox;
    ForgetSaveNotices();
  }
  void TearDown() override {
    if (mounted_) umount2((dir_ + "/base").c_str(), MNT_DETACH);
    struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    unlimited.rlim_cur = unlimited.rlim_max;
    setrlimit(RLIMIT_FSIZE, &unlimited);
    chmod((dir_ + "/base").c_str(), 0755);
    UnlockSaveFolder();
    ForgetSaveNotices();
    messageBoxHook = nullptr;
    ASSERT_EQ(chdir(old_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  // base/ refuses new files: a read-only mount (root ignores permissions) or mode 0555
  void MakeBaseReadOnly() {
    if (geteuid() != 0) {
      ASSERT_EQ(chmod("base", 0555), 0);
      return;
    }
    if (mount("base", "base", nullptr, MS_BIND, nullptr) != 0) {
      GTEST_SKIP() << "root without the right to mount: " << std::strerror(errno);
    }
    mounted_ = true;
    ASSERT_EQ(mount(nullptr, "base", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  }
  // base/ has no room left: a full tiny file system (root), else a file-size limit
  void FillBase(const Bytes& career) {
    if (geteuid() == 0 && mount("th_full", "base", "tmpfs", 0, "size=16k") == 0) {
      mounted_ = true;
      ASSERT_TRUE(WriteAll("base/career.inf", career));
      FILE* filler = std::fopen("base/filler", "wb");
      ASSERT_TRUE(filler);
      std::vector<char> block(4096, 'x');
      while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
      }
      std::fclose(filler);
    } else {
      ASSERT_TRUE(WriteAll("base/career.inf", career));
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit;
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
      limit.rlim_cur = 100;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
  }

  std::string dir_;
  char old_[4096];
  bool mounted_ = false;
};

// ---- reading: odd and damaged files -----------------------------------------------------

enum class Hostile { Fifo, Directory, Device, Short };

struct HostileCase {
  const char* name;
  Hostile kind;
  bool moved;      // kept aside as <file>.damaged
  bool saveWorks;  // the save at the end of the run replaces it with a regular file
};

const HostileCase kHostile[] = {
    {"FIFO", Hostile::Fifo, false, true},
    {"directory", Hostile::Directory, false, false},
    {"link to a device", Hostile::Device, false, false},
    {"short file", Hostile::Short, true, true},
};

// Makes the hostile thing at path; for a short file, returns its bytes.
Bytes MakeHostile(Hostile kind, const std::string& path, const Bytes& whole) {
  Bytes shortFile(whole.begin(), whole.end() - 1);
  switch (kind) {
    case Hostile::Fifo:
      EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Hostile::Directory:
      EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
      break;
    case Hostile::Device:
      EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0);
      break;
    case Hostile::Short:
      EXPECT_TRUE(WriteAll(path, shortFile));
      return shortFile;
  }
  return {};
}

TEST_F(Saves, HostileCareerFilesStartANewCareerAndLoseNothing) {
  alarm(20);  // a read that waits for a FIFO's writer fails here instead of hanging
  for (const HostileCase& c : kHostile) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    ForgetSaveNotices();
    Bytes old = MakeHostile(c.kind, "base/career.inf", CareerBytes());
    careerMoney = 9;
    tracksOpen = 9;
    ReadCareer();
    // a new career (device zeros would read as money 0)
    EXPECT_EQ(careerMoney, 350);
    EXPECT_EQ(tracksOpen, 1);
    if (c.moved) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Career");
      EXPECT_NE(boxes[0].text.find("base/career.inf.damaged"), std::string::npos) << boxes[0].text;
      EXPECT_EQ(ReadAll("base/career.inf.damaged"), old);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_FALSE(IsRegular("base/career.inf.damaged"));
    }
    boxes.clear();
    EXPECT_EQ(WriteCareer(), c.saveWorks);
    if (c.saveWorks) {
      EXPECT_TRUE(IsRegular("base/career.inf"));
      EXPECT_EQ(ReadAll("base/career.inf").size(), 708u);
      EXPECT_TRUE(boxes.empty());
    } else {
      // the directory or the link stays; the player hears the career was not saved
      struct stat st;
      EXPECT_TRUE(lstat("base/career.inf", &st) == 0 && (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)));
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Save");
      EXPECT_NE(boxes[0].text.find("base/career.inf"), std::string::npos) << boxes[0].text;
    }
    EXPECT_EQ(std::system("rm -rf base/career.inf base/career.inf.damaged"), 0);
  }
  alarm(0);
}

TEST_F(Saves, HostileSettingsFilesReadAsDefaultsWithoutAWord) {
  alarm(20);
  for (const HostileCase& c : kHostile) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    ForgetSaveNotices();
    Bytes old = MakeHostile(c.kind, kSettingsPath, SettingsBytes());
    colorBits = depthBits = 16;
    soundOn = false;
    ReadSettings();
    EXPECT_EQ(colorBits, 32);
    EXPECT_EQ(depthBits, 24);
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadAll("base/menu.inf.damaged"), old);  // empty when nothing was moved
    EXPECT_EQ(IsRegular("base/menu.inf.damaged"), c.moved);
    EXPECT_EQ(WriteSettings(false), c.saveWorks);
    if (c.saveWorks) {
      EXPECT_EQ(ReadAll(kSettingsPath).size(), 24u);
    }
    EXPECT_EQ(boxes.size(), c.saveWorks ? 0u : 1u);
    EXPECT_EQ(std::system("rm -rf base/menu.inf base/menu.inf.damaged"), 0);
  }
  alarm(0);
}

TEST_F(Saves, DamagedCareersNeverReplaceEarlierOnes) {
  const char* const expected[] = {"base/career.inf.damaged", "base/career.inf.damaged.1", "base/career.inf.damaged.2"};
  for (int round = 0; round < 3; ++round) {
    Bytes bytes = CareerBytes(1000 + round);
    bytes.resize(size_t(300 + round));
    ASSERT_TRUE(WriteAll("base/career.inf", bytes));
    boxes.clear();
    ReadCareer();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(std::string(expected[round]) + "."), std::string::npos) << boxes[0].text;
  }
  for (int round = 0; round < 3; ++round) EXPECT_EQ(ReadAll(expected[round]).size(), size_t(300 + round));
  EXPECT_FALSE(IsRegular("base/career.inf"));  // nothing left in the way of the next save
}

// ---- reading: values the game never writes --------------------------------------------

TEST_F(Saves, SettingsOutsideTheOptionsScreenReadAsDefaultsValueByValue) {
  struct Case {
    int32_t color, depth;
    int32_t wantColor, wantDepth;
  };
  const Case cases[] = {
      {99, 24, 32, 24}, {16, 99, 16, 24}, {0, 0, 32, 24},   {-16, 32, 32, 24},
      {24, 16, 32, 16}, {16, 16, 16, 16}, {32, 24, 32, 24}, {INT_MIN, INT_MAX, 32, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.color << " " << c.depth);
    ASSERT_TRUE(WriteAll(kSettingsPath, Ints({2, c.color, c.depth, 0, 1, 55})));
    ReadSettings();
    EXPECT_EQ(colorBits, c.wantColor);
    EXPECT_EQ(depthBits, c.wantDepth);
    // the other values stay as stored
    EXPECT_EQ(resolutionIndex, 2);
    EXPECT_FALSE(soundOn);
    EXPECT_TRUE(musicOn);
    EXPECT_EQ(reservedSetting, 55);
  }
}

// ---- reading: careers play could or could not have reached ---------------------------

// Plays careers through the game's own award (tracks among the open ones, random
// places, now and then a new career): every career it saves reads back whole.
TEST_F(Saves, EveryCareerPlayReachesIsKept) {
  std::mt19937 random(26);
  for (TrackRecord& r : trackRecords) r.flag = 0;
  SetNewCareerValues();
  int races = 0, mostOpen = 0, mostPoints = 0;
  for (; races < 400; ++races) {
    if (random() % 90 == 0) {
      StartNewCareer();
    } else {
      // the newest track half the time, so that careers also get far
      selectedTrack = random() % 2 ? tracksOpen : 1 + int(random() % unsigned(tracksOpen));
      playerPlace = 1 + int(random() % 4);
      careerAwardPending = true;
      GiveCareerAward();  // saved at once
    }
    mostOpen = std::max(mostOpen, tracksOpen);
    mostPoints = std::max(mostPoints, careerPoints);
    Bytes played(708);
    EncodeCareer(played.data());
    ReadCareer();
    Bytes read(708);
    EncodeCareer(read.data());
    ASSERT_EQ(read, played) << "race " << races;
    ASSERT_TRUE(boxes.empty()) << "race " << races << ": " << boxes[0].text;
  }
  // the walk went all the way: every track open, every vehicle won
  EXPECT_EQ(mostOpen, 15);
  EXPECT_GE(mostPoints, 1050);
}

TEST_F(Saves, CareersPlayCannotReachAreKeptAsideAndANewOneBegins) {
  // edits of a career well under way (CareerBytes: ten second places, 750 points,
  // vehicles 0-8, eleven tracks, 5600 money): value index, new value
  struct Case {
    const char* name;
    std::vector<std::pair<int, int32_t>> edits;
    bool kept;
  };
  const int kPlace = 127, kFlag = 126, kTracks = 174, kPoints = 175, kMoney = 176;
  const Case cases[] = {
      {"as played", {}, true},
      {"flags of 1, fourth places on tracks without a podium",
       {{kFlag, 1}, {kPlace + 2 * 12, 4}, {kFlag + 40, 1}},
       true},
      {"a new career",
       {{kPlace, 0},
        {kPlace + 2, 0},
        {kPlace + 4, 0},
        {kPlace + 6, 0},
        {kPlace + 8, 0},
        {kPlace + 10, 0},
        {kPlace + 12, 0},
        {kPlace + 14, 0},
        {kPlace + 16, 0},
        {kPlace + 18, 0},
        {4, 0},
        {5, 0},
        {6, 0},
        {7, 0},
        {8, 0},
        {kTracks, 1},
        {kPoints, 0},
        {kMoney, 350}},
       true},
      {"money at the limit where it stops", {{kMoney, kCareerMoneyLimit}}, true},
      {"money past the limit", {{kMoney, kCareerMoneyLimit + 250}}, false},
      {"money no race gives", {{kMoney, 4321}}, false},
      {"less money than the podiums paid", {{kMoney, 5100}}, false},
      {"negative money", {{kMoney, -150}}, false},
      {"a boolean of 9", {{3, 9}}, false},
      {"a starting vehicle locked", {{2, 0}}, false},
      {"a vehicle the points do not reach", {{9, 1}}, false},
      {"a vehicle the points reached still locked", {{8, 0}}, false},
      {"a vehicle that does not exist", {{12, 1}}, false},
      {"an upgrade", {{18 + 6 * 2 + 3, 1}}, false},
      {"a flag of 7", {{kFlag + 6, 7}}, false},
      {"a best place of 5", {{kPlace + 2 * 3, 5}}, false},
      {"a negative best place", {{kPlace + 2 * 3, -1}}, false},
      {"a podium on a track never opened", {{kPlace + 2 * 13, 1}}, false},
      {"a podium after a gap", {{kPlace + 2 * 4, 0}}, false},
      {"a podium on track 16", {{kPlace + 2 * 15, 3}}, false},
      {"more tracks open than podiums", {{kTracks, 12}}, false},
      {"sixteen tracks open", {{kTracks, 16}}, false},
      {"no track open", {{kTracks, 0}}, false},
      {"points the places do not add up to", {{kPoints, 760}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::vector<int32_t> ints(177);
    Bytes base = CareerBytes();
    std::memcpy(ints.data(), base.data(), 708);
    for (const auto& edit : c.edits) ints[size_t(edit.first)] = edit.second;
    const Bytes stored = Ints(ints);
    ASSERT_TRUE(WriteAll("base/career.inf", stored));
    careerMoney = 9;
    ReadCareer();
    Bytes read(708);
    EncodeCareer(read.data());
    if (c.kept) {
      EXPECT_EQ(read, stored);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(careerMoney, 350);
      EXPECT_EQ(tracksOpen, 1);
      EXPECT_FALSE(carUnlocked[4]);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Career");
      EXPECT_NE(boxes[0].text.find("kept as base/career.inf.damaged."), std::string::npos) << boxes[0].text;
      EXPECT_EQ(ReadAll("base/career.inf.damaged"), stored);
      EXPECT_FALSE(IsRegular("base/career.inf"));
    }
    EXPECT_EQ(std::system("rm -f base/career.inf base/career.inf.damaged"), 0);
  }
}

// ---- saving -------------------------------------------------------------------------------

TEST_F(Saves, PlantedTemporaryLinksAreNeverWrittenThrough) {
  ASSERT_TRUE(WriteAll("victim", {'v'}));
  ASSERT_EQ(symlink("../victim", "base/career.inf.tmp"), 0);
  ASSERT_EQ(symlink("../victim", "base/menu.inf.tmp"), 0);
  careerMoney = 777;
  ASSERT_TRUE(WriteCareer());
  ASSERT_TRUE(WriteSettings(false));
  EXPECT_EQ(ReadAll("victim"), Bytes{'v'});
  EXPECT_TRUE(IsRegular("base/career.inf"));
  Bytes career = ReadAll("base/career.inf");
  ASSERT_EQ(career.size(), 708u);
  int32_t money;
  std::memcpy(&money, &career[176 * 4], 4);
  EXPECT_EQ(money, 777);
  // no temporary file is left behind, the planted links stay untouched
  EXPECT_EQ(Names("base"), (std::set<std::string>{"career.inf", "career.inf.tmp", "menu.inf", "menu.inf.tmp"}));
}

std::string LinkAt(const std::string& path) {
  char target[4096];
  ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n < 0 ? std::string() : std::string(target, size_t(n));
}

TEST_F(Saves, ASaveReachedThroughALinkWritesWhereItPoints) {
  struct Case {
    const char* name;
    const char* link;    // what base/career.inf links to
    const char* target;  // the file the save must end in, "" when it must fail
  };
  const std::string synced = dir_ + "/synced/career.inf";
  const Case cases[] = {
      {"into another folder", "../synced/career.inf", "synced/career.inf"},
      {"through a second link", "../hop", "synced/career.inf"},
      {"to a file not made yet", "../synced/new.inf", "synced/new.inf"},
      {"into a folder that is not there", "../missing/career.inf", ""},
      {"to a folder", "../synced", ""},
      {"to itself", "career.inf", ""},
  };
  careerMoney = 6100;
  Bytes saved(708);
  EncodeCareer(saved.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    ForgetSaveNotices();
    ASSERT_EQ(std::system("rm -rf base/* synced hop && mkdir synced"), 0);
    ASSERT_TRUE(WriteAll("synced/career.inf", CareerBytes()));
    ASSERT_EQ(chmod("synced/career.inf", 0640), 0);
    ASSERT_EQ(symlink(synced.c_str(), "hop"), 0);
    ASSERT_EQ(symlink(c.link, "base/career.inf"), 0);
    bool works = c.target[0] != 0;
    EXPECT_EQ(WriteCareer(), works);
    EXPECT_EQ(LinkAt("base/career.inf"), c.link) << "the link itself stays";
    EXPECT_EQ(LinkAt("hop"), synced);
    EXPECT_EQ(Names("base"), std::set<std::string>{"career.inf"});
    if (works) {
      EXPECT_EQ(ReadAll(c.target), saved);
      EXPECT_TRUE(IsRegular(c.target));
      EXPECT_TRUE(boxes.empty());
      struct stat st;
      ASSERT_EQ(stat(c.target, &st), 0);
      if (std::string(c.target) == "synced/career.inf") {
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file replaced keeps its mode";
      }
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Save");
      EXPECT_NE(boxes[0].text.find("career could not be saved to base/career.inf"), std::string::npos) << boxes[0].text;
    }
    EXPECT_EQ(ReadAll("synced/career.inf"), std::string(c.target) == "synced/career.inf" ? saved : CareerBytes());
    std::set<std::string> inSynced = Names("synced");
    inSynced.erase("new.inf");
    EXPECT_EQ(inSynced, std::set<std::string>{"career.inf"}) << "no temporary left beside the target";
  }

  // a link to a file that is no career (the password file, say) is moved aside as a
  // link: the file it points to is never touched
  ASSERT_EQ(std::system("rm -rf base/* synced hop"), 0);
  const Bytes text(900, 'x');
  ASSERT_TRUE(WriteAll("text", text));
  ASSERT_EQ(symlink("../text", "base/career.inf"), 0);
  boxes.clear();
  ReadCareer();
  EXPECT_EQ(tracksOpen, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(LinkAt("base/career.inf.damaged"), "../text");
  EXPECT_TRUE(WriteCareer());
  EXPECT_TRUE(IsRegular("base/career.inf"));
  EXPECT_EQ(ReadAll("text"), text);
}

TEST_F(Saves, TwoGamesSavingAtOnceNeverTearTheFile) {
  // two writers of different settings and a reader: the file is always one whole version
  Bytes versions[2];
  for (int k = 0; k < 2; ++k) {
    soundOn = k == 1;
    versions[k].resize(24);
    EncodeSettings(versions[k].data());
  }
  ASSERT_TRUE(WriteAll(kSettingsPath, versions[0]));
  pid_t writers[2];
  for (int k = 0; k < 2; ++k) {
    writers[k] = fork();
    ASSERT_GE(writers[k], 0);
    if (writers[k] == 0) {
      alarm(20);
      soundOn = k == 1;
      for (int i = 0; i < 400; ++i) WriteSettings(false);
      _exit(0);
    }
  }
  int torn = 0, reads = 0;
  for (int alive = 2; alive > 0;) {
    Bytes now = ReadAll(kSettingsPath);
    ++reads;
    if (now != versions[0] && now != versions[1]) ++torn;
    alive = 0;
    for (pid_t w : writers) alive += waitpid(w, nullptr, WNOHANG) == 0 ? 1 : 0;
  }
  for (pid_t w : writers) waitpid(w, nullptr, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_EQ(Names("base"), std::set<std::string>{"menu.inf"});
}

enum class Refusal { ReadOnlyFolder, FullFolder };

TEST_F(Saves, RefusedSavesKeepTheOldFileAndTellOnce) {
  const struct {
    const char* name;
    Refusal kind;
  } cases[] = {{"full folder", Refusal::FullFolder}, {"read-only folder", Refusal::ReadOnlyFolder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes old = CareerBytes();
    if (c.kind == Refusal::ReadOnlyFolder) {
      ASSERT_TRUE(WriteAll("base/career.inf", old));
      ASSERT_TRUE(WriteAll(kSettingsPath, SettingsBytes()));
      MakeBaseReadOnly();
    } else {
      FillBase(old);
    }
    if (HasFatalFailure() || IsSkipped()) return;
    std::set<std::string> before = Names("base");
    ReadCareer();
    careerMoney = 1;  // progress that cannot be kept
    boxes.clear();
    EXPECT_FALSE(WriteCareer());  // at a new career or an award
    EXPECT_FALSE(WriteCareer());  // and again at the exit
    if (c.kind == Refusal::ReadOnlyFolder) {
      EXPECT_FALSE(WriteSettings(false));
    }
    EXPECT_EQ(ReadAll("base/career.inf"), old);
    EXPECT_EQ(Names("base"), before);  // no temporary file left
    // once per file: the career once however often it failed, the settings once
    ASSERT_EQ(boxes.size(), c.kind == Refusal::ReadOnlyFolder ? 2u : 1u);
    EXPECT_EQ(boxes[0].caption, "Save");
    EXPECT_NE(boxes[0].text.find("career could not be saved to base/career.inf"), std::string::npos) << boxes[0].text;
    if (boxes.size() > 1) {
      EXPECT_NE(boxes[1].text.find("settings"), std::string::npos) << boxes[1].text;
    }
    TearDown();
    SetUp();
  }
}

TEST_F(Saves, DamagedCareerThatCannotBeMovedIsNeverSavedOver) {
  Bytes shortCareer = CareerBytes();
  shortCareer.resize(707);
  ASSERT_TRUE(WriteAll("base/career.inf", shortCareer));
  MakeBaseReadOnly();
  if (HasFatalFailure() || IsSkipped()) return;
  ReadCareer();
  EXPECT_EQ(careerMoney, 350);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Career");
  EXPECT_NE(boxes[0].text.find("left as it is"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(WriteCareer());
  EXPECT_EQ(boxes.size(), 1u);  // told once, at the start
  EXPECT_EQ(ReadAll("base/career.inf"), shortCareer);
}

// A lap record on track 1 with its ghost, as the lap clock keeps it.
void SetLapRecord() {
  lapClockTrack = 1;
  truckLaps[0] = TruckLaps();
  raceRecords[0] = TrackTimes();
  GhostStartLap();
  for (int i = 0; i < 5; ++i) GhostRecordStep(Vec3(float(i), 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), 0.04f * float(i));
  raceClock = 50.0f;
  LapLinePassed(0, 1);
}

TEST_F(Saves, FailedRecordAndGhostSavesAreToldOnce) {
  // neither can be saved: a folder stands in each one's place
  ASSERT_EQ(mkdir("base/records.inf", 0755), 0);
  ASSERT_EQ(mkdir("base/ghost01.inf", 0755), 0);
  raceMemorySaved = true;
  for (int race = 0; race < 2; ++race) {
    SetLapRecord();
    ASSERT_EQ(raceRecords[0].bestLap, 50.0f);
    EXPECT_FALSE(SaveRaceMemory());
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Save");
  EXPECT_NE(boxes[0].text.find("records could not be saved to base/ghost01.inf"), std::string::npos) << boxes[0].text;

  // with no save folder at all nothing is tried, nothing more is said, and the data
  // folder gets no records
  ASSERT_EQ(std::system("rm -rf base/*"), 0);
  const char* oldSettings = kSettingsPath;
  const char* oldCareer = kCareerPath;
  UseSaveFolder("", "base");
  SetLapRecord();
  EXPECT_FALSE(SaveRaceMemory());
  EXPECT_EQ(Names("base"), std::set<std::string>{});
  EXPECT_EQ(boxes.size(), 1u);
  // nothing kept for a save at the exit of this test program
  raceMemorySaved = false;
  SaveRaceMemory();
  raceMemorySaved = true;
  lapClockTrack = 0;
  UseSaveFolder("base", "base");
  kSettingsPath = oldSettings;
  kCareerPath = oldCareer;
}

// ---- two games ------------------------------------------------------------------------------

TEST_F(Saves, SecondGameOnTheSameSavesStopsBeforeTouchingAnyFile) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the program entry needs an X server (tests/with_display.sh)";
  ASSERT_TRUE(WriteAll("base/career.inf", CareerBytes()));
  ASSERT_TRUE(WriteAll(kSettingsPath, SettingsBytes()));
  struct stat careerBefore, settingsBefore;
  ASSERT_EQ(stat("base/career.inf", &careerBefore), 0);
  ASSERT_EQ(stat(kSettingsPath, &settingsBefore), 0);

  // the first game holds the lock until told to save and end
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    alarm(30);
    char c = LockSaveFolder() ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
    ReadCareer();
    careerMoney = 5850;
    _exit(WriteCareer() && LockSaveFolder() ? 0 : 4);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  // the second game is the real program entry
  ChildResult second = RunChild([] {
    setenv("THUNDERHAUL_DATA_DIR", ".", 1);  // the test's folder, not the one beside this executable
    return ProgramMain();
  });
  ASSERT_TRUE(WIFEXITED(second.status)) << "status " << second.status << " boxes " << second.boxes;
  EXPECT_EQ(WEXITSTATUS(second.status), 1);
  EXPECT_NE(second.boxes.find("ERROR: Thunderhaul is already running"), std::string::npos) << second.boxes;
  struct stat careerAfter, settingsAfter;
  ASSERT_EQ(stat("base/career.inf", &careerAfter), 0);
  ASSERT_EQ(stat(kSettingsPath, &settingsAfter), 0);
  EXPECT_EQ(careerAfter.st_mtim.tv_nsec, careerBefore.st_mtim.tv_nsec);
  EXPECT_EQ(careerAfter.st_ino, careerBefore.st_ino);
  EXPECT_EQ(settingsAfter.st_ino, settingsBefore.st_ino);
  EXPECT_EQ(ReadAll("base/career.inf"), CareerBytes());
  EXPECT_EQ(Names("base"), (std::set<std::string>{"career.inf", "menu.inf"}));

  // the first game plays on and saves as usual; its end frees the folder
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadAll("base/career.inf"), CareerBytes(5850));
  EXPECT_TRUE(LockSaveFolder());
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

TEST_F(Saves, TemporariesOfAKilledSaveGoWhenTheLockIsTaken) {
  const char* const stale[] = {"base/career.inf.Ab3dE9.tmp",  "base/menu.inf.x1Y2z3.tmp",
                               "base/prefs.txt.Qq1Ww2.tmp",   "base/records.inf.a1B2c3.tmp",
                               "base/ghost01.inf.Zz9Yy8.tmp", "base/ghost20.inf.k3Lm4N.tmp"};
  const char* const kept[] = {"base/career.inf",
                              "base/career.inf.tmp",
                              "base/career.inf.damaged",
                              "base/notes.Ab3dE9.tmp",
                              "base/career.inf.Ab-dE9.tmp",
                              "base/career.inf.Ab3dE9.tmp.1",
                              "base/ghost1.inf.Zz9Yy8.tmp",
                              "base/ghost21.inf.Zz9Yy8.tmp"};
  for (const char* name : stale) ASSERT_TRUE(WriteAll(name, {'s'}));
  for (const char* name : kept) ASSERT_TRUE(WriteAll(name, {'k'}));
  ASSERT_TRUE(LockSaveFolder());
  for (const char* name : stale) EXPECT_FALSE(IsRegular(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(IsRegular(name)) << name;
}

}  // namespace
