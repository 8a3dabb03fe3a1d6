// The result of a race drawn over its last frames: after the first second the place
// and, after a career race, the vehicle it won. What the result gives and when the
// game returns to the menus is the results' step in career.cpp.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "game/race_times.h"
#include "race/race.h"
#include "render/ui.h"

namespace {

// A line of the large font centred on the panel (13 units a character).
void PrintCentred(int y, const char* text) { PrintLargeText(400 - 13 * int(std::strlen(text)) / 2, y, 1, "%s", text); }

}  // namespace

void DrawRaceResults() {
  static const char* const kPlaces[4] = {"1st place!", "2nd place!", "3rd place!", "4th place!"};
  BeginUiLayer();
  if (raceTimer > 1.0f) {
    DrawPanel(144, 236, 656, 364);
    PrintCentred(290, kPlaces[std::clamp(playerPlace, 1, 4) - 1]);
    if (newCarWon) PrintCentred(250, "You won a new vehicle!");
    DrawResultTimes();
  }
  EndUiLayer();
}
