// The result of a race drawn over its last frames: after the first second the place
// and, after a career race, the vehicle it won. What the result gives and when the
// game returns to the menus is the results' step in career.cpp.
#include "game/game.h"
#include "game/race_times.h"
#include "race/race.h"
#include "render/ui.h"

void DrawRaceResults() {
  BeginUiLayer();
  if (raceTimer > 1.0f) {
    DrawPanel(144, 236, 656, 364);
    PrintLargeText(280, 290, 1, "%1i place!", playerPlace);
    if (newCarWon) PrintLargeText(230, 250, 1, "You win new vehicle!");
    DrawResultTimes();
  }
  EndUiLayer();
}
