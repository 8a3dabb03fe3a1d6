/*
 * Checks the waypoint parser and the readers that find a track's file by number. The parser tests
 * build file bytes in memory, with a little-endian last index L followed by L + 1 records of 16
 * bytes, and look at the global table and lastWaypoint afterwards. The fixture tests write such
 * bytes under a temporary directory and read them back through relative paths. Since the table is
 * global and outlives each test, a test loads known data before it checks what a refusal or a
 * shorter track leaves behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/files.h"
#include "race/race.h"
#include "race/race_util.h"

namespace {

// ---- the parser -------------------------------------------------------------------------

TEST(Waypoints, ReadsPositionsAndFlagsInFileOrder) {
  std::vector<unsigned char> file = WaypointFileBytes({{1, 2, 3, 1}, {4.5f, -5, 6, 0}, {-7, 8, 9.25f, 2}});
  ASSERT_TRUE(ParseWaypoints(file.data(), long(file.size())));
  // The header holds the last index, not the count, so three records give 2.
  EXPECT_EQ(lastWaypoint, 2);
  EXPECT_FLOAT_EQ(waypoints[0].position.x, 1);
  EXPECT_FLOAT_EQ(waypoints[0].position.y, 2);
  EXPECT_FLOAT_EQ(waypoints[0].position.z, 3);
  EXPECT_EQ(waypoints[0].isCheckpoint, 1);
  EXPECT_FLOAT_EQ(waypoints[1].position.x, 4.5f);
  EXPECT_FLOAT_EQ(waypoints[1].position.y, -5);
  EXPECT_EQ(waypoints[1].isCheckpoint, 0);
  EXPECT_FLOAT_EQ(waypoints[2].position.z, 9.25f);
  // any flag but 1 is an ordinary waypoint; the value is kept as read
  EXPECT_EQ(waypoints[2].isCheckpoint, 2);
}

// A refused file leaves the table and lastWaypoint exactly as they were.
TEST(Waypoints, RefusedFilesLeaveTheTableUntouched) {
  // The x values 11 and 22 occur in none of the refused files below, so a single entry copied from
  // one of them shows up.
  std::vector<unsigned char> good = WaypointFileBytes({{11, 0, 0, 1}, {22, 0, 0, 0}, {33, 0, 0, 0}});
  std::vector<unsigned char> zero = WaypointFileBytes({{1, 0, 0, 0}});  // L = 0: one waypoint
  std::vector<unsigned char> shortByOne = WaypointFileBytes({{1, 0, 0, 0}, {2, 0, 0, 0}});
  // L = 1 asks for 4 + 2 * 16 = 36 bytes; 35 remain.
  shortByOne.pop_back();
  std::vector<unsigned char> negative = {0xff, 0xff, 0xff, 0xff};  // L = -1
  // All 601 records are present, so the length is right and only the index 600 (0x0258) can cause
  // the refusal.
  std::vector<unsigned char> tooMany(4 + 16 * 601, 0);
  tooMany[0] = 0x58;  // L = 600: one more than the table holds
  tooMany[1] = 0x02;
  // Here L + 1 does not fit a signed 32-bit integer, so the size check must not be fooled by
  // wrapped arithmetic.
  std::vector<unsigned char> hugeCount = {0xff, 0xff, 0xff, 0x7f};  // L = 2^31 - 1
  // L = 3 promises four records, but none follows.
  std::vector<unsigned char> headerOnly = {3, 0, 0, 0};
  std::vector<unsigned char> truncatedHeader = {1, 0};
  // The bad value sits in the second record: a parser that stored records while checking them
  // would already have overwritten entry 0.
  std::vector<unsigned char> notANumber = WaypointFileBytes({{1, 0, 0, 0}, {2, std::nanf(""), 0, 0}, {3, 0, 0, 0}});
  std::vector<unsigned char> infinite = WaypointFileBytes({{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, -HUGE_VALF, 0}});

  struct Case {
    const char* name;
    const std::vector<unsigned char>* bytes;
  } cases[] = {{"one waypoint", &zero},
               {"short by a byte", &shortByOne},
               {"negative count", &negative},
               {"600 as last index", &tooMany},
               {"huge count", &hugeCount},
               {"header only", &headerOnly},
               {"truncated header", &truncatedHeader},
               {"NaN height", &notANumber},
               {"infinite z", &infinite}};
  for (const Case& c : cases) {
    // Reloading the good file each round keeps a failure in one case from spoiling the next.
    ASSERT_TRUE(ParseWaypoints(good.data(), long(good.size())));
    EXPECT_FALSE(ParseWaypoints(c.bytes->data(), long(c.bytes->size()))) << c.name;
    EXPECT_EQ(lastWaypoint, 2) << c.name;
    EXPECT_FLOAT_EQ(waypoints[0].position.x, 11) << c.name;
    EXPECT_FLOAT_EQ(waypoints[1].position.x, 22) << c.name;
    EXPECT_EQ(waypoints[0].isCheckpoint, 1) << c.name;
  }
  EXPECT_FALSE(ParseWaypoints(nullptr, 100));
}

TEST(Waypoints, FullTableIsReadAndExtraRecordsIgnored) {
  std::vector<WaypointRecord> records;
  // Every tenth record is a checkpoint, and x equals the index, so an entry read from the wrong
  // offset is noticed.
  for (int i = 0; i < 601; ++i) records.push_back({float(i), 0, 0, i % 10 == 0 ? 1 : 0});
  std::vector<unsigned char> file = WaypointFileBytes(records);
  // the header says 599 although 601 records follow
  file[0] = 0x57;
  // 0x0257 is 599, the highest index accepted. The 601st record leaves 16 bytes over, which must
  // not cause a refusal.
  file[1] = 0x02;
  ASSERT_TRUE(ParseWaypoints(file.data(), long(file.size())));
  EXPECT_EQ(lastWaypoint, 599);
  EXPECT_FLOAT_EQ(waypoints[599].position.x, 599);
  EXPECT_EQ(waypoints[590].isCheckpoint, 1);
}

TEST(Waypoints, ShorterTrackOverwritesOnlyItsOwnEntries) {
  std::vector<unsigned char> longer = WaypointFileBytes({{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 1}});
  std::vector<unsigned char> shorter = WaypointFileBytes({{10, 0, 0, 0}, {20, 0, 0, 0}});
  ASSERT_TRUE(ParseWaypoints(longer.data(), long(longer.size())));
  // L = 1 replaces entries 0 and 1 only; entries 2 and 3 still hold the longer track.
  ASSERT_TRUE(ParseWaypoints(shorter.data(), long(shorter.size())));
  EXPECT_EQ(lastWaypoint, 1);
  EXPECT_FLOAT_EQ(waypoints[1].position.x, 20);
  EXPECT_FLOAT_EQ(waypoints[3].position.x, 4);  // beyond lastWaypoint, never read
}

// ---- the file ---------------------------------------------------------------------------

// Runs the body in a fresh working directory holding its own base/maps/ tree.
class WaypointFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char templ[] = "/tmp/th_waypoints_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    // The old directory has to be saved before chdir, or TearDown could not go back to it.
    ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Leave the temporary directory before deleting it, so later tests do not run in a directory
    // that is gone.
    ASSERT_EQ(chdir(oldDir_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // The path is relative, so this works only after SetUp has changed directory. A failed ASSERT
  // here leaves just this helper; the calling test runs on.
  void Write(int track, const std::vector<unsigned char>& bytes) {
    std::string path = "base/maps/" + std::to_string(track) + "/points";
    std::string cmd = "mkdir -p " + path;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(testcommon::WriteFileBytes(path + "/level.ai", bytes)) << path;
  }
  std::string dir_;
  char oldDir_[4096] = {};
};

TEST_F(WaypointFiles, ReadsTheTrackFileByNumberWithinOneToThirty) {
  // The first x in each file is its track number, which shows which file was read.
  Write(7, WaypointFileBytes({{7, 0, 0, 0}, {8, 0, 0, 0}, {9, 0, 0, 1}}));
  Write(30, WaypointFileBytes({{30, 0, 0, 0}, {31, 0, 0, 0}}));
  Write(31, WaypointFileBytes({{31, 0, 0, 0}, {32, 0, 0, 0}}));
  ASSERT_TRUE(ReadWaypointFile(7));
  EXPECT_EQ(lastWaypoint, 2);
  EXPECT_FLOAT_EQ(waypoints[2].position.x, 9);
  ASSERT_TRUE(ReadWaypointFile(30));
  EXPECT_FLOAT_EQ(waypoints[0].position.x, 30);
  // outside the loader's range, even though a file is there
  EXPECT_FALSE(ReadWaypointFile(31));
  EXPECT_FALSE(ReadWaypointFile(0));
  EXPECT_FALSE(ReadWaypointFile(-3));
  // Track 30 is still loaded after the three refusals.
  EXPECT_FLOAT_EQ(waypoints[0].position.x, 30);
}

TEST_F(WaypointFiles, MissingOrDamagedFilesAreRefused) {
  Write(2, WaypointFileBytes({{2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}}));
  ASSERT_TRUE(ReadWaypointFile(2));
  EXPECT_FALSE(ReadWaypointFile(5));  // no file
  std::vector<unsigned char> cut = WaypointFileBytes({{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}});
  // Cutting 16 bytes removes exactly one record: the header still says L = 2, but only two whole
  // records remain.
  cut.resize(cut.size() - 16);
  Write(6, cut);
  EXPECT_FALSE(ReadWaypointFile(6));
  EXPECT_EQ(lastWaypoint, 2);
  EXPECT_FLOAT_EQ(waypoints[0].position.x, 2);
}

TEST_F(WaypointFiles, AnotherTracksLineIsReadBesideTheRaceTableLeavingItAlone) {
  Write(2, WaypointFileBytes({{2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}}));
  Write(9, WaypointFileBytes({{9, 1, 5, 0}, {10, 0, 0, 1}}));
  std::vector<unsigned char> cut = WaypointFileBytes({{1, 0, 0, 0}, {1, 0, 0, 0}});
  cut.resize(cut.size() - 1);
  Write(6, cut);
  ASSERT_TRUE(ReadWaypointFile(2));
  // Sized like the race table, as the call passes no length; static keeps the large array off the
  // stack.
  static Waypoint other[kMaxWaypoints];
  // The result is a count, unlike lastWaypoint: two records give 2, not 1. That leaves 0 free to
  // mean refused.
  ASSERT_EQ(ReadTrackWaypoints(9, other), 2);
  EXPECT_FLOAT_EQ(other[0].position.z, 5);
  EXPECT_EQ(other[1].isCheckpoint, 1);
  // the same refusals as the race's own read
  EXPECT_EQ(ReadTrackWaypoints(6, other), 0);
  EXPECT_EQ(ReadTrackWaypoints(5, other), 0);
  EXPECT_EQ(ReadTrackWaypoints(31, other), 0);
  // Had track 9 gone into the race table, lastWaypoint would be 1 and the first x 9.
  EXPECT_EQ(lastWaypoint, 2);
  EXPECT_FLOAT_EQ(waypoints[0].position.x, 2);
  EXPECT_FLOAT_EQ(waypoints[2].position.x, 4);
}

}  // namespace
