// The names of the trucks and the tracks: the careful reader of base/names.txt, the
// numbers it falls back on, and the figures the selection screens show with them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "game/figures.h"
#include "game/game_util.h"
#include "game/names.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

using namespace fronttest;

namespace {

TEST(NamesFile, TakesTheLinesItCanTrustAndPassesOverTheRest) {
  const std::string longest(kLongestName, 'x');
  const std::string tooLong(kLongestName + 1, 'y');
  const std::string text =
      "# a note = not a name\n"
      "vehicle 1 = Ember Courier\n"
      "  track 20 =   Gloaming Downs  \r\n"
      "vehicle 12=" +
      longest +
      "\n"
      "vehicle 13 = One Too Many\n"
      "track 0 = Nowhere\n"
      "track 3 Sedgemire\n"
      "track 4 =\n"
      "track 5 = " +
      tooLong +
      "\n"
      "track 6 = Caf\xc3\xa9\n"
      "trackx 7 = Glued\n"
      "vehicle 1000002 = Overflow\n"
      "track 2 = First\n"
      "track 2 = Second\n"
      "vehicle 2 = Last line, no end";
  NameTable table;
  ParseNames(text.data(), long(text.size()), &table);
  EXPECT_STREQ(table.vehicles[0], "Ember Courier");
  EXPECT_STREQ(table.vehicles[11], longest.c_str());
  EXPECT_STREQ(table.vehicles[1], "Last line, no end");
  EXPECT_STREQ(table.tracks[19], "Gloaming Downs");
  EXPECT_STREQ(table.tracks[1], "Second");
  for (int t : {3, 4, 5, 6, 7}) EXPECT_STREQ(table.tracks[t - 1], "") << "track " << t;
  for (int v = 2; v < 11; ++v) EXPECT_STREQ(table.vehicles[v], "") << "vehicle " << v + 1;
  // a size short of the text reads only what it covers
  NameTable cut;
  ParseNames(text.data(), long(text.find("Courier")), &cut);
  EXPECT_STREQ(cut.vehicles[0], "Ember");
}

TEST(NamesFile, TheGeneratedFileNamesEveryTruckAndTrackOnce) {
  ResetFrontState();
  ReadNames();
  std::set<std::string> seen;
  for (int v = 0; v < kNamedVehicles; ++v) seen.insert(VehicleName(v));
  for (int t = 1; t <= kNamedTracks; ++t) seen.insert(TrackName(t));
  EXPECT_EQ(seen.size(), size_t(kNamedVehicles + kNamedTracks));
  for (const std::string& name : seen) {
    EXPECT_EQ(name.find("Vehicle "), std::string::npos) << name;
    EXPECT_EQ(name.find("Track "), std::string::npos) << name;
  }
  EXPECT_STREQ(VehicleName(0), "Ember Courier");
  EXPECT_STREQ(TrackName(1), "Mudlark Loop");
  // numbers beyond the file's
  EXPECT_STREQ(VehicleName(12), "Vehicle 13");
  EXPECT_STREQ(TrackName(21), "Track 21");
}

TEST(NamesFile, WithoutAFileEveryTruckAndTrackIsItsNumber) {
  ResetFrontState();
  char dir[] = "/tmp/th_names_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  ASSERT_EQ(mkdir("base", 0755), 0);
  // none, then one too large to be the game's
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      std::string big = "vehicle 1 = Too Big\n";
      big.resize(64 * 1024, '#');
      ASSERT_TRUE(testcommon::WriteFileBytes("base/names.txt", std::vector<unsigned char>(big.begin(), big.end())));
    }
    ReadNames();
    EXPECT_STREQ(VehicleName(0), "Vehicle 1") << "pass " << pass;
    EXPECT_STREQ(VehicleName(11), "Vehicle 12") << "pass " << pass;
    EXPECT_STREQ(TrackName(20), "Track 20") << "pass " << pass;
  }
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(std::system(("rm -rf '" + std::string(dir) + "'").c_str()), 0);
  ReadNames();
}

TEST(SelectionFigures, PowerAndTopSpeedFollowTheTableAndTheUpgrades) {
  ResetFrontState();
  FillVehicleTable();
  // the first truck is the weakest, the eleventh the strongest of the twelve
  const VehicleFigures weakest = FiguresOf(0), strongest = FiguresOf(10);
  EXPECT_FLOAT_EQ(weakest.power, vehicleTable[0][0]);
  EXPECT_NEAR(weakest.topSpeed, FlatRoadTopSpeed(vehicleTable[0][0]) * 6.5f, 1e-3f);
  EXPECT_GT(strongest.topSpeed, weakest.topSpeed + 10.0f) << "km/h apart";
  for (int v = 0; v < kNamedVehicles; ++v) {
    EXPECT_LE(FiguresOf(v).topSpeed, strongest.topSpeed) << "vehicle " << v + 1;
    EXPECT_EQ(FiguresOf(v).mass, weakest.mass) << "every truck is as heavy";
  }
  // upgrades make the same truck stronger and faster, to a rating of at most 1
  carUpgrades[0][2] = 2;
  EXPECT_NEAR(FiguresOf(0).power, vehicleTable[0][0] + 0.1f, 1e-6f);
  EXPECT_GT(FiguresOf(0).topSpeed, weakest.topSpeed);
  for (int u = 0; u < 6; ++u) carUpgrades[0][u] = 3;
  EXPECT_FLOAT_EQ(FiguresOf(0).power, 1.0f);
  ResetFrontState();
}

TEST(SelectionFigures, LapLengthGoesRoundTheLoopInTheSpeedometersMetres) {
  // a square of side 10 flat and one climbing 10 along a side of 10
  Waypoint square[4];
  square[1].position = Vec3(10, 0, 0);
  square[2].position = Vec3(10, 0, 10);
  square[3].position = Vec3(0, 0, 10);
  const float metresPerUnit = 6.5f / 3.6f / 2.4f;
  EXPECT_NEAR(LapLengthMetres(square, 4), 40.0f * metresPerUnit, 1e-3f);
  square[2].position.y = 10;
  EXPECT_NEAR(LapLengthMetres(square, 4), (20.0f + 2.0f * std::sqrt(200.0f)) * metresPerUnit, 1e-3f);
  EXPECT_EQ(LapLengthMetres(square, 1), 0.0f);
  EXPECT_EQ(LapLengthMetres(nullptr, 4), 0.0f);
}

}  // namespace
