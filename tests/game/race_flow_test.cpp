// The menu paths into and out of a race: practice, a career race, the pause menu's
// continue, restart and exit, and tracks that cannot be loaded.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_util.h"
#include "game/input.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

using namespace fronttest;

namespace {

class RaceFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrontState();
    FillVehicleTable();
  }
  void TearDown() override {
    for (int track : takenAway) PutTrackBack(track);
    ResetFrontState();
  }
  // the track's folder replaced by an empty one, as if its files were lost
  void TakeTrackAway(int track) {
    std::string path = RunDir() + "/base/maps/" + std::to_string(track);
    // where the link points, to put it back: the build's own folder of the track
    char target[4096];
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    ASSERT_GT(length, 0) << path;
    sources[track] = std::string(target, size_t(length));
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    takenAway.push_back(track);
  }
  // the track's folder as it was, but for its collision model: missing when ground is
  // empty, otherwise these bytes
  void DamageTrackGround(int track, const std::vector<unsigned char>& ground) {
    TakeTrackAway(track);
    std::string from = sources[track];
    std::string to = RunDir() + "/base/maps/" + std::to_string(track);
    DIR* dir = opendir(from.c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == ".." || name == "map.ms3d") continue;
      EXPECT_EQ(symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()), 0) << name;
    }
    closedir(dir);
    if (ground.empty()) return;
    std::ofstream out(to + "/map.ms3d", std::ios::binary);
    out.write(reinterpret_cast<const char*>(ground.data()), std::streamsize(ground.size()));
  }
  void PutTrackBack(int track) {
    std::string path = RunDir() + "/base/maps/" + std::to_string(track);
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") unlink((path + "/" + name).c_str());
      }
      closedir(dir);
    }
    rmdir(path.c_str());
    EXPECT_EQ(symlink(sources[track].c_str(), path.c_str()), 0);
  }
  // Escape once the countdown is over, as the message loop handles it
  void PressEscape() {
    raceCountdown = false;
    keys[kKeyEscape] = true;
    HandleLoopKeys();
    keys[kKeyEscape] = false;
    ASSERT_EQ(gameState, 4);
  }
  std::vector<int> takenAway;
  std::map<int, std::string> sources;
};

TEST_F(RaceFlow, PracticeRaceOnARandomTrackAndVehicle) {
  SelectIn(1, 1);  // "   Practice"
  ASSERT_EQ(gameState, 0);
  EXPECT_TRUE(TrackLoaded());
  EXPECT_GE(practiceTrack, 1);
  EXPECT_LE(practiceTrack, 9);
  EXPECT_GE(selectedCar, 0);
  EXPECT_LE(selectedCar, 5);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(carRating[k], vehicleTable[selectedCar][k]);
  EXPECT_FALSE(careerRace);
  EXPECT_FALSE(careerAwardPending);
  EXPECT_TRUE(boxTexts.empty()) << (boxTexts.empty() ? "" : boxTexts[0]);
}

TEST_F(RaceFlow, CareerRaceThroughThePauseMenu) {
  tracksOpen = 3;
  selectedTrack = 2;
  SelectIn(22, 1);  // " Track  2"
  ASSERT_EQ(gameState, 0);
  EXPECT_TRUE(TrackLoaded());
  EXPECT_TRUE(careerRace);
  EXPECT_TRUE(careerAwardPending);

  PressEscape();
  musicFade = 1.0f;
  SelectIn(4, 0);  // "   Continue"
  EXPECT_EQ(gameState, 0);
  EXPECT_TRUE(TrackLoaded()) << "the race goes on where it stood";
  EXPECT_FLOAT_EQ(musicFade, -1.5f);

  PressEscape();
  raceTimer = 3.0f;
  SelectIn(4, 1);  // "   Restart"
  EXPECT_EQ(gameState, 0);
  EXPECT_TRUE(TrackLoaded());
  EXPECT_TRUE(raceCountdown) << "a fresh start";
  EXPECT_TRUE(careerRace);
  EXPECT_TRUE(careerAwardPending);
  EXPECT_EQ(selectedTrack, 2);

  PressEscape();
  SelectIn(4, 2);  // "     Exit"
  EXPECT_EQ(gameState, 2);
  EXPECT_FALSE(TrackLoaded());
  EXPECT_FALSE(careerRace);
  EXPECT_FALSE(careerAwardPending) << "leaving through the pause menu gives no award";
}

TEST_F(RaceFlow, PracticeRestartAndExit) {
  SelectIn(1, 1);
  ASSERT_EQ(gameState, 0);
  carRating[0] = 0.123f;
  PressEscape();
  SelectIn(4, 1);
  EXPECT_EQ(gameState, 0);
  EXPECT_TRUE(TrackLoaded());
  EXPECT_FALSE(careerRace);
  EXPECT_FLOAT_EQ(carRating[0], 0.123f) << "the new vehicle keeps the previous ratings";

  PressEscape();
  selectedTrack = 4;
  SelectIn(4, 2);
  EXPECT_EQ(gameState, 1);
  EXPECT_EQ(selectedCar, 0);
  EXPECT_EQ(selectedTrack, 1);
  EXPECT_FALSE(TrackLoaded());
}

TEST_F(RaceFlow, TrackThatCannotBeLoadedLeavesTheMenusWhereTheyWere) {
  TakeTrackAway(15);
  tracksOpen = 15;
  selectedTrack = 15;
  SelectIn(22, 14);
  EXPECT_EQ(gameState, 22);
  EXPECT_FALSE(careerRace);
  EXPECT_FALSE(careerAwardPending);
  EXPECT_FALSE(TrackLoaded());
  EXPECT_EQ(boxTexts.size(), 1u) << "the loader says which track";

  // practice picks one of tracks 1..9: take them all away
  for (int t = 1; t <= 9; ++t) TakeTrackAway(t);
  selectedCar = 2;
  practiceTrack = 1;
  for (int k = 0; k < 3; ++k) carRating[k] = 0.25f;
  SelectIn(1, 1);
  EXPECT_EQ(gameState, 1);
  EXPECT_EQ(selectedCar, 2);
  EXPECT_EQ(practiceTrack, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(carRating[k], 0.25f);
  EXPECT_FALSE(TrackLoaded());
}

// Without its collision model a race would have no ground: every truck would fall for
// ever. Such a track is refused like one without its racing line.
TEST_F(RaceFlow, TrackWithoutUsableGroundIsRefusedNamingTheFile) {
  const std::vector<unsigned char> real = ReadFileBytes(RunDir() + "/base/maps/2/map.ms3d");
  ASSERT_GT(real.size(), 1000u);
  std::vector<unsigned char> half(real.begin(), real.begin() + long(real.size() / 2));
  std::vector<unsigned char> noise(real.size());
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = (unsigned char)(i * 2654435761u >> 13);
  // a whole model file of no vertices, triangles, groups or materials
  std::vector<unsigned char> noTriangles(real.begin(), real.begin() + 14);
  noTriangles.resize(22, 0);
  Ms3dModel empty;
  ASSERT_TRUE(empty.LoadModelFromMemory(noTriangles.data(), long(noTriangles.size())));
  ASSERT_EQ(empty.triangleCount, 0);
  // the first corner's x (after the header, the count and a flag byte) not a number
  std::vector<unsigned char> notANumber = real;
  const unsigned char nan[4] = {0x00, 0x00, 0xc0, 0x7f};
  std::copy(nan, nan + 4, notANumber.begin() + 17);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {{"missing", {}},
               {"cut in half", half},
               {"noise", noise},
               {"no triangles", noTriangles},
               {"a corner not a number", notANumber}};
  for (const Case& c : cases) {
    ResetFrontState();
    DamageTrackGround(2, c.bytes);
    const int last = lastWaypoint;
    const Vec3 first = waypoints[0].position;
    tracksOpen = 3;
    selectedTrack = 2;
    SelectIn(22, 1);  // " Track  2"
    EXPECT_EQ(gameState, 22) << c.what;
    EXPECT_FALSE(TrackLoaded()) << c.what;
    EXPECT_EQ(physicsWorld, nullptr) << c.what;
    EXPECT_FALSE(careerRace) << c.what;
    EXPECT_FALSE(careerAwardPending) << c.what;
    EXPECT_EQ(lastWaypoint, last) << c.what << ": nothing of the track was taken";
    EXPECT_EQ(waypoints[0].position.x, first.x) << c.what;
    ASSERT_EQ(boxTexts.size(), 1u) << c.what;
    EXPECT_NE(boxTexts[0].find("base/maps/2/map.ms3d"), std::string::npos) << boxTexts[0];
    PutTrackBack(2);
    takenAway.pop_back();
  }
  // with its ground back the same track races
  ResetFrontState();
  tracksOpen = 3;
  selectedTrack = 2;
  SelectIn(22, 1);
  EXPECT_EQ(gameState, 0);
  EXPECT_TRUE(TrackLoaded());
  EXPECT_TRUE(boxTexts.empty()) << (boxTexts.empty() ? "" : boxTexts.front());
}

TEST_F(RaceFlow, RestartWhoseTrackIsGoneLeavesTheRace) {
  tracksOpen = 3;
  selectedTrack = 3;
  SelectIn(22, 2);
  ASSERT_EQ(gameState, 0);
  TakeTrackAway(3);
  PressEscape();
  SelectIn(4, 1);
  EXPECT_EQ(gameState, 2) << "back to the competition menu, as the exit would";
  EXPECT_FALSE(TrackLoaded());
  EXPECT_FALSE(careerRace);
  EXPECT_EQ(boxTexts.size(), 1u);
}

}  // namespace
