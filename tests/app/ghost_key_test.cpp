// The ghost key: G shows and hides the ghost of the best lap, once a press, in a race.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "game/game.h"
#include "race/laps.h"
#include "race/race.h"

namespace {

TEST(GhostKey, OncePerPressAndOnlyInTheRace) {
  std::memset(keys, 0, sizeof keys);
  gameState = 1;
  HandleLoopKeys();  // what earlier tests left behind is read
  keyLatch = false;
  ghostShown = true;
  gameState = 0;
  raceCountdown = false;
  raceFinished = false;

  keys['G'] = true;
  for (int i = 0; i < 4; ++i) HandleLoopKeys();
  EXPECT_FALSE(ghostShown) << "held down: one toggle";
  keys['G'] = false;
  HandleLoopKeys();
  keys['G'] = true;
  HandleLoopKeys();
  EXPECT_TRUE(ghostShown);
  keys['G'] = false;
  HandleLoopKeys();

  // C held keeps the latch: G waits for it, as C and F wait for each other
  keys['C'] = true;
  HandleLoopKeys();
  keys['G'] = true;
  HandleLoopKeys();
  EXPECT_TRUE(ghostShown);
  keys['C'] = keys['G'] = false;
  HandleLoopKeys();

  // in the menus G means nothing
  gameState = 1;
  keys['G'] = true;
  HandleLoopKeys();
  EXPECT_TRUE(ghostShown);
  std::memset(keys, 0, sizeof keys);
  HandleLoopKeys();
  cameraMode = 0;
}

}  // namespace
