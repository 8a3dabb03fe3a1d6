// The loading screen: one of the two start-up pictures over the whole screen.
#include "game/game.h"
#include "render/render.h"
#include "render/ui.h"

bool StartRenderer() {
  bool started = InitRenderer();
  gameState = kMainMenuState;
  selectedCar = RememberedVehicle();
  selectedTrack = 1;
  menuClock = 40.0f;
  return started;
}

void DrawLoadingScreen(int mode) {
  DrawLoadingPicture(mode);
  if (mode == 1) PrintText(425, 24, 1, "Loading game resources...");
}
