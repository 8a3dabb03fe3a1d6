// The records file and the ghost files: round trips, hostile and truncated files, and
// the records the player's laps set, in a folder of their own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/files.h"
#include "game/saving.h"
#include "platform/files.h"
#include "race/laps.h"
#include "race/race.h"
#include "sim/sim.h"

namespace {

std::vector<unsigned char> ReadAll(const std::string& path) { return testcommon::ReadFileBytes(path); }

void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
  ASSERT_TRUE(testcommon::WriteFileBytes(path, bytes)) << path;
}

void PutFloat(std::vector<unsigned char>& bytes, size_t at, float value) { std::memcpy(&bytes[at], &value, 4); }
void PutInt(std::vector<unsigned char>& bytes, size_t at, int value) { std::memcpy(&bytes[at], &value, 4); }

bool NoRecords() {
  for (const TrackTimes& r : raceRecords) {
    if (r.bestLap != 0.0f || r.bestRace != 0.0f || r.lapVehicle != -1 || r.raceVehicle != -1) return false;
  }
  return true;
}

// Each test runs in a fresh folder with an empty base/, where the records land.
class RecordsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    char pattern[] = "/tmp/th_records.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    ASSERT_EQ(mkdir((folder + "/base").c_str(), 0755), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // a run with no records file and no race yet, as the game starts one
    ReadRecords();
    ResetRaceState(0);
    raceMemorySaved = true;
  }
  void TearDown() override {
    // the same for the tests that follow: this folder's files gone, nothing left to save
    const std::string files = "rm -rf '" + folder + "/base'";
    ASSERT_EQ(std::system(files.c_str()), 0);
    ReadRecords();
    ResetRaceState(0);
    ASSERT_EQ(chdir(home), 0);
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder.c_str());
  }
  // A file with two tracks' records, as the game writes it.
  std::vector<unsigned char> TwoRecords() {
    raceRecords[0] = {41.25f, 3, 170.5f, 3};
    raceRecords[19] = {55.0f, 11, 0.0f, -1};
    std::vector<unsigned char> bytes = EncodeRecords();
    for (TrackTimes& r : raceRecords) r = TrackTimes();
    return bytes;
  }
  char home[PATH_MAX];
  std::string folder;
};

TEST_F(RecordsFile, RoundTripThroughTheFileBesideTheCareer) {
  EXPECT_EQ(RecordsFilePath(), "base/records.inf");
  raceRecords[0] = {41.25f, 3, 170.5f, 3};
  raceRecords[6] = {38.0f, 0, 160.0f, 7};
  raceRecords[19] = {55.0f, 11, 0.0f, -1};
  recordsChanged = true;
  ASSERT_TRUE(SaveRecordsIfChanged());
  EXPECT_FALSE(recordsChanged);
  EXPECT_EQ(ReadAll("base/records.inf").size(), 332u);

  for (TrackTimes& r : raceRecords) r = TrackTimes{1, 1, 1, 1};
  ReadRecords();
  EXPECT_FLOAT_EQ(raceRecords[0].bestLap, 41.25f);
  EXPECT_EQ(raceRecords[0].lapVehicle, 3);
  EXPECT_FLOAT_EQ(raceRecords[6].bestRace, 160.0f);
  EXPECT_EQ(raceRecords[6].raceVehicle, 7);
  EXPECT_EQ(raceRecords[19].lapVehicle, 11);
  EXPECT_EQ(raceRecords[19].bestRace, 0.0f);
  EXPECT_EQ(raceRecords[19].raceVehicle, -1);
  EXPECT_EQ(raceRecords[3].bestLap, 0.0f);
  EXPECT_EQ(raceRecords[3].lapVehicle, -1);

  // nothing new: nothing written (a missing file stays missing)
  std::remove("base/records.inf");
  EXPECT_TRUE(SaveRecordsIfChanged());
  EXPECT_TRUE(ReadAll("base/records.inf").empty());
}

TEST_F(RecordsFile, DamagedFilesGiveNoRecordsAndAreReplacedWholeByTheNext) {
  const std::vector<unsigned char> good = TwoRecords();
  ASSERT_EQ(good.size(), 332u);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    std::vector<unsigned char> b = good;
    change(b);
    cases.push_back({what, b});
  };
  for (size_t cut : {size_t(0), size_t(3), size_t(12), size_t(27), size_t(331)}) {
    cases.push_back({"truncated", std::vector<unsigned char>(good.begin(), good.begin() + long(cut))});
  }
  with("one byte more", [](auto& b) { b.push_back(0); });
  with("wrong magic", [](auto& b) { b[0] = 'X'; });
  with("a later version", [](auto& b) { PutInt(b, 4, 2); });
  with("more tracks than the game has", [](auto& b) { PutInt(b, 8, 21); });
  with("a huge track count", [](auto& b) { PutInt(b, 8, -1); });
  with("NaN lap", [&](auto& b) { PutFloat(b, 12, nan); });
  with("endless race", [&](auto& b) { PutFloat(b, 20, inf); });
  with("negative lap", [](auto& b) { PutFloat(b, 12, -4.0f); });
  with("a lap of ten hours", [](auto& b) { PutFloat(b, 12, 36000.0f); });
  with("vehicle 12", [](auto& b) { PutInt(b, 16, 12); });
  with("vehicle -2", [](auto& b) { PutInt(b, 16, -2); });
  with("a time without its vehicle", [](auto& b) { PutInt(b, 16, -1); });
  with("a vehicle without its time", [](auto& b) { PutInt(b, 12 + 16 * 5 + 4, 2); });
  with("a race faster than its best lap", [](auto& b) { PutFloat(b, 20, 30.0f); });

  for (const Case& c : cases) {
    WriteAll("base/records.inf", c.bytes);
    for (TrackTimes& r : raceRecords) r = TrackTimes{9, 9, 9, 9};
    ReadRecords();
    EXPECT_TRUE(NoRecords()) << c.what;
    EXPECT_FALSE(DecodeRecords(c.bytes.data(), long(c.bytes.size()))) << c.what;
  }
  // the good file reads, and a damaged one then leaves nothing of it
  WriteAll("base/records.inf", good);
  ReadRecords();
  EXPECT_FLOAT_EQ(raceRecords[0].bestLap, 41.25f);
  WriteAll("base/records.inf", cases[4].bytes);
  ReadRecords();
  EXPECT_TRUE(NoRecords());

  // the next record replaces the damaged file whole: only that record is in it
  raceRecords[4] = {47.5f, 2, 0.0f, -1};
  recordsChanged = true;
  ASSERT_TRUE(SaveRecordsIfChanged());
  ReadRecords();
  EXPECT_FLOAT_EQ(raceRecords[4].bestLap, 47.5f);
  EXPECT_EQ(raceRecords[0].bestLap, 0.0f);
  EXPECT_EQ(ReadAll("base/records.inf").size(), 332u);
}

TEST_F(RecordsFile, TheReaderNeitherWaitsOnAFifoNorReadsAHugeFile) {
  ASSERT_EQ(mkfifo("base/records.inf", 0644), 0);
  ReadRecords();  // would block for ever on the FIFO if it were opened
  EXPECT_TRUE(NoRecords());
  std::remove("base/records.inf");

  std::vector<unsigned char> huge(10 << 20, 0);
  WriteAll("base/ghost01.inf", huge);
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(ReadBoundedFile("base/ghost01.inf", 400000, &bytes));
  EXPECT_TRUE(bytes.empty());
  ASSERT_EQ(mkdir("base/ghost02.inf", 0755), 0);
  EXPECT_FALSE(ReadBoundedFile("base/ghost02.inf", 400000, &bytes));
}

GhostLap StraightGhost(int track, float lapTime) {
  GhostLap lap;
  lap.track = track;
  lap.vehicle = 4;
  lap.lapTime = lapTime;
  for (float t = 0.0f; t <= lapTime; t += kGhostSampleSeconds) {
    GhostSample s;
    s.time = t;
    s.position = Vec3(10.0f * t, 1.0f, -3.0f);
    s.forward = Vec3(1, 0, 0);
    s.up = Vec3(0, 1, 0);
    lap.samples.push_back(s);
  }
  return lap;
}

TEST_F(RecordsFile, GhostFilesRoundTripAndHostileOnesAreRefused) {
  const GhostLap lap = StraightGhost(3, 20.0f);
  std::vector<unsigned char> good = EncodeGhost(lap);
  GhostLap back;
  ASSERT_TRUE(DecodeGhost(good.data(), long(good.size()), &back));
  ASSERT_EQ(back.samples.size(), lap.samples.size());
  EXPECT_EQ(back.track, 3);
  EXPECT_EQ(back.vehicle, 4);
  EXPECT_FLOAT_EQ(back.samples[100].position.x, lap.samples[100].position.x);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    std::vector<unsigned char> b = good;
    change(b);
    cases.push_back({what, b});
  };
  with("cut inside a sample", [](auto& b) { b.resize(b.size() - 7); });
  with("cut in the header", [](auto& b) { b.resize(20); });
  with("a count beyond the bytes", [](auto& b) { PutInt(b, 20, 100000); });
  with("a count of minus one", [](auto& b) { PutInt(b, 20, -1); });
  with("track 0", [](auto& b) { PutInt(b, 8, 0); });
  with("track 21", [](auto& b) { PutInt(b, 8, 21); });
  with("vehicle 12", [](auto& b) { PutInt(b, 12, 12); });
  with("NaN position", [&](auto& b) { PutFloat(b, 24 + 40 * 10 + 8, nan); });
  with("time running back", [](auto& b) { PutFloat(b, 24 + 40 * 10, 0.01f); });
  with("a zero axis", [](auto& b) {
    for (int k = 0; k < 3; ++k) PutFloat(b, 24 + 40 * 5 + 16 + 4 * k, 0.0f);
  });
  with("a sample long after the lap", [](auto& b) { PutFloat(b, b.size() - 40, 99.0f); });
  for (const Case& c : cases) {
    GhostLap out = lap;
    EXPECT_FALSE(DecodeGhost(c.bytes.data(), long(c.bytes.size()), &out)) << c.what;
    EXPECT_EQ(out.samples.size(), lap.samples.size()) << c.what << ": left untouched";
  }

  // a ghost is raced only while the records hold its lap
  raceRecords[2] = {20.0f, 4, 0.0f, -1};
  ASSERT_TRUE(SaveGhost(lap));
  EXPECT_EQ(GhostFilePath(3), "base/ghost03.inf");
  LoadGhost(3);
  EXPECT_EQ(ghostReplay.samples.size(), lap.samples.size());
  raceRecords[2] = {19.5f, 4, 0.0f, -1};  // a faster lap whose ghost was never saved
  LoadGhost(3);
  EXPECT_TRUE(ghostReplay.samples.empty());
  raceRecords[2] = {20.0f, 5, 0.0f, -1};
  LoadGhost(3);
  EXPECT_TRUE(ghostReplay.samples.empty());
}

TEST_F(RecordsFile, ThePlayersLapsSetTheRecordsAndTheGhost) {
  // the lap clock alone, no world: the pass of the line and the clock between
  ResetRaceState(5);
  raceCountdown = false;
  raceFinished = false;
  trucks[0].vehicle = 6;
  trucks[0].body = nullptr;
  LapLinePassed(0, 0);  // the first pass begins lap 1, which began at the release
  EXPECT_EQ(truckLaps[0].lapCount, 0);
  const float laps[] = {44.0f, 41.5f, 42.0f, 40.75f};
  float clock = 0.0f;
  for (int k = 0; k < 4; ++k) {
    // the ghost samples of the lap, at the recording's own rate
    for (float t = 0.0f; t < laps[k]; t += 0.0167f) {
      GhostRecordStep(Vec3(t, 0, float(k)), Vec3(1, 0, 0), Vec3(0, 1, 0), t);
    }
    clock += laps[k];
    raceClock = clock;
    LapLinePassed(0, k + 1);
    EXPECT_FLOAT_EQ(truckLaps[0].lapTimes[k], laps[k]) << k;
    if (k == 0) {
      EXPECT_TRUE(newLapRecord);
      EXPECT_GT(newBestFlash, 0.0f);
    }
    if (k == 2) {
      EXPECT_FLOAT_EQ(raceRecords[4].bestLap, 41.5f) << "a slower lap keeps the record";
    }
  }
  EXPECT_FLOAT_EQ(truckLaps[0].bestLap, 40.75f);
  EXPECT_FLOAT_EQ(truckLaps[0].raceTime, clock);
  EXPECT_FLOAT_EQ(raceRecords[4].bestLap, 40.75f);
  EXPECT_EQ(raceRecords[4].lapVehicle, 6);
  EXPECT_FLOAT_EQ(raceRecords[4].bestRace, clock);
  EXPECT_TRUE(newRaceRecord);
  // the finish saved the records and the fourth lap's ghost
  ReadRecords();
  EXPECT_FLOAT_EQ(raceRecords[4].bestRace, clock);
  LoadGhost(5);
  ASSERT_FALSE(ghostReplay.samples.empty());
  EXPECT_FLOAT_EQ(ghostReplay.lapTime, 40.75f);
  EXPECT_FLOAT_EQ(ghostReplay.samples[10].position.z, 3.0f);
  // at least 20 samples a game second, at 60 frames a second
  EXPECT_GE(float(ghostReplay.samples.size()), 20.0f * 40.75f);

  // the next race on the track: slower laps announce nothing, the records stay
  ResetRaceState(5);
  EXPECT_FALSE(newLapRecord);
  EXPECT_FALSE(newRaceRecord);
  EXPECT_EQ(truckLaps[0].lapCount, 0);
  EXPECT_FLOAT_EQ(raceRecords[4].bestLap, 40.75f);
  raceClock = 60.0f;
  LapLinePassed(0, 1);
  EXPECT_FALSE(newLapRecord);
  EXPECT_FLOAT_EQ(raceRecords[4].bestLap, 40.75f);

  // the race runner's robots write nothing
  raceMemorySaved = false;
  raceRecords[4].bestLap = 1.0f;
  recordsChanged = true;
  EXPECT_TRUE(SaveRaceMemory());
  EXPECT_FALSE(recordsChanged) << "nor kept for a later save";
  raceMemorySaved = true;
  EXPECT_TRUE(SaveRaceMemory());
  ReadRecords();
  EXPECT_FLOAT_EQ(raceRecords[4].bestLap, 40.75f);
}

TEST_F(RecordsFile, AGameClosedInTheMiddleOfARaceKeepsItsRecordsThroughTheShutdownsSave) {
  // a lap record in a race that is never finished nor unloaded
  ResetRaceState(7);
  raceCountdown = false;
  trucks[0].vehicle = 5;
  trucks[0].body = nullptr;
  LapLinePassed(0, 0);
  for (float t = 0.0f; t < 39.0f; t += 0.0167f) GhostRecordStep(Vec3(t, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), t);
  raceClock = 39.0f;
  LapLinePassed(0, 1);
  EXPECT_TRUE(ReadAll(RecordsFilePath()).empty()) << "a lap in the middle of a race writes nothing yet";

  // what the ordered shutdown (and a lost display) saves on the way out
  SaveEverything();
  for (TrackTimes& r : raceRecords) r = TrackTimes();
  ReadRecords();
  EXPECT_FLOAT_EQ(raceRecords[6].bestLap, 39.0f);
  EXPECT_EQ(raceRecords[6].lapVehicle, 5);
  LoadGhost(7);
  EXPECT_FALSE(ghostReplay.samples.empty()) << "and the lap's ghost";
}

TEST(LapTimeText, MinutesSecondsHundredths) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{0.0f, "-:--.--"},    {-3.0f, "-:--.--"},  {0.004f, "0:00.00"},  {5.5f, "0:05.50"},
               {59.996f, "1:00.00"}, {83.45f, "1:23.45"}, {605.0f, "10:05.00"}, {1e9f, "-:--.--"}};
  for (const Case& c : cases) {
    char out[16];
    FormatLapTime(c.seconds, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.seconds;
  }
}

}  // namespace
