// The order of the results' lines: the player at the place the race gave, the
// opponents that completed four laps by their race time, then the others by how far
// they got.
#include <gtest/gtest.h>

#include <vector>

#include "game/race_times.h"
#include "race/laps.h"
#include "race/race.h"
#include "sim/sim.h"

namespace {

TEST(ResultOrder, PlayerAtItsPlaceOpponentsByTimeThenProgress) {
  struct Case {
    const char* what;
    int place;
    float raceTime[4];  // 0: four laps not completed
    int checkpoints[4];
    std::vector<int> order;
  } cases[] = {
      {"all three ahead, by their times", 4, {150, 152, 151, 149.5f}, {60, 61, 61, 61}, {3, 2, 1, 0}},
      {"a win: the others by progress", 1, {150, 0, 0, 0}, {61, 55, 58, 57}, {0, 2, 3, 1}},
      {"second: the finisher first, level progress keeps table order",
       2,
       {155, 0, 153, 0},
       {61, 58, 61, 58},
       {2, 0, 1, 3}},
      {"third", 3, {170, 168, 169, 0}, {61, 61, 61, 40}, {1, 2, 0, 3}},
      {"a place out of range counts as the nearest", 7, {150, 149, 0, 0}, {61, 61, 50, 52}, {1, 3, 2, 0}},
  };
  for (const Case& c : cases) {
    playerPlace = c.place;
    for (int k = 0; k < 4; ++k) {
      truckLaps[k] = TruckLaps();
      truckLaps[k].raceTime = c.raceTime[k];
      trucks[k].checkpointsPassed = c.checkpoints[k];
    }
    int order[4];
    ResultOrder(order);
    EXPECT_EQ(std::vector<int>(order, order + 4), c.order) << c.what;
  }
  playerPlace = 4;
  for (int k = 0; k < 4; ++k) {
    truckLaps[k] = TruckLaps();
    trucks[k].checkpointsPassed = 0;
  }
}

}  // namespace
