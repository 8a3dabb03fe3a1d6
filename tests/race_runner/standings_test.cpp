// Race order and passes as the race runner counts them.
#include <gtest/gtest.h>

#include <vector>

#include "standings.h"

namespace {

// A square loop of eight waypoints, 10 apart, driven in table order (x, z):
// 0 (0,0) 1 (10,0) 2 (20,0) 3 (20,10) 4 (20,20) 5 (10,20) 6 (0,20) 7 (0,10).
const std::vector<Vec3> kSquare = {{0, 0, 0},   {10, 0, 0},  {20, 0, 0}, {20, 0, 10},
                                   {20, 0, 20}, {10, 0, 20}, {0, 0, 20}, {0, 0, 10}};

TEST(Standings, DistanceAlongTheLineToTheNextCheckpoint) {
  struct Case {
    const char* what;
    int target, checkpoint;
    Vec3 position;
    float distance;
  };
  const Case cases[] = {
      {"on the leg, three legs before", 1, 4, {4, 0, 0}, 6 + 30},
      {"wide of the line counts as level", 1, 4, {4, 0, 7}, 6 + 30},
      {"heights left out", 1, 4, {4, 9, 0}, 6 + 30},
      {"heading for the checkpoint", 4, 4, {20, 0, 13}, 7},
      {"route moved on before the checkpoint counted", 5, 4, {19, 0, 20}, 9 - 10},
      {"the lap line across the end of the table", 7, 0, {0, 0, 14}, 4 + 10},
      {"just past the lap line, not yet counted", 1, 0, {2, 0, 0}, 8 - 10},
      {"a missed checkpoint comes round a lap later", 7, 3, {0, 0, 15}, 5 + 40},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LineToCheckpoint(kSquare.data(), int(kSquare.size()), c.target, c.checkpoint, c.position), c.distance,
                1e-4f)
        << c.what;
  }
}

TEST(Standings, CheckpointsFirstThenTheDistanceLeft) {
  // a truck a checkpoint up leads, however far the next one is
  EXPECT_TRUE(AheadOf({8, 60.0f}, {7, 1.0f}));
  EXPECT_FALSE(AheadOf({7, 1.0f}, {8, 60.0f}));
  EXPECT_TRUE(AheadOf({7, 3.0f}, {7, 9.0f}));
  EXPECT_FALSE(AheadOf({7, 9.0f}, {7, 3.0f}));
  // just past a checkpoint not yet counted against one short of it
  EXPECT_TRUE(AheadOf({7, -1.0f}, {7, 0.5f}));
  // level is no lead either way
  EXPECT_FALSE(AheadOf({7, 3.0f}, {7, 3.0f}));
}

// Who leads a pair over time: from each listed second on, until the next entry.
struct Stretch {
  float from;
  bool firstAhead;
};

int PassesOver(const std::vector<Stretch>& stretches, float end) {
  PairOrder pair;
  size_t at = 0;
  // at the runner's 60 frames a second
  for (float t = 0.0f; t < end; t += 1.0f / 60.0f) {
    while (at + 1 < stretches.size() && t >= stretches[at + 1].from) ++at;
    pair.Update(t, stretches[at].firstAhead);
  }
  return pair.passes();
}

TEST(Standings, APassIsAChangeOfOrderThatHolds) {
  struct Case {
    const char* what;
    std::vector<Stretch> stretches;
    int passes;
  };
  const std::vector<Case> cases = {
      {"the same order all race", {{0, true}}, 0},
      {"one pass that holds", {{0, true}, {20, false}}, 1},
      {"passed and passed back", {{0, true}, {20, false}, {30, true}}, 2},
      {"swaps in the start's scrum", {{0, true}, {1, false}, {2, true}, {3.5f, false}}, 0},
      {"a lead taken in the scrum and held", {{0, true}, {4, false}}, 0},
      {"side by side, swapping every half second",
       {{0, true}, {20, false}, {20.5f, true}, {21, false}, {21.5f, true}, {22, false}, {22.5f, true}},
       0},
      {"ahead for under a second", {{0, true}, {20, false}, {20.9f, true}}, 0},
      {"a flicker, then a pass that holds", {{0, true}, {20, false}, {20.5f, true}, {25, false}}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(PassesOver(c.stretches, 60.0f), c.passes) << c.what;
}

}  // namespace
