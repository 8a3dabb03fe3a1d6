// The controls screen, reached from the options: the actions with their keys and
// pad buttons. Picking an action waits for a key (Escape cancels); "Defaults" puts
// every action back on its first key.
#include <cmath>

#include "audio/audio.h"
#include "game/game.h"
#include "game/input.h"
#include "game/saving.h"
#include "render/ui.h"
#include "saves/saves.h"

int controlsRow = -1;
int controlsWaiting = -1;

namespace {

const char* const kActionLabels[kActionCount] = {"Accelerate", "Brake/reverse", "Left",  "Right",  "Pause",
                                                 "Camera",     "Frame rate",    "Ghost", "Recover"};
// the pad's fixed parts for the actions (the stick steers in proportion)
const char* const kPadLabels[kActionCount] = {"R trigger", "L trigger", "Stick", "Stick", "Start",
                                              "Y",         "-",         "X",     "Back"};

// rows from the top, 36 units apart; the clickable band covers the row's text
int RowY(int row) { return 474 - 36 * row; }

bool InRowBand(int row) {
  int top = 600 - (RowY(row) + 17), bottom = 600 - (RowY(row) - 3);
  return mouseX >= 181 && mouseX <= 619 && mouseY >= top && mouseY <= bottom;
}

}  // namespace

void PickControlsRow(int row) {
  if (row < 0 || row >= kActionCount) return;
  if (soundOn) hoverSound.Play();
  ResetMenuHover();
  controlsWaiting = row;
}

bool ControlsClick() {
  for (int row = 0; row < kActionCount; ++row)
    if (InRowBand(row)) {
      PickControlsRow(row);
      return true;
    }
  return false;
}

bool ControlsTakeKey(int key) {
  if (gameState != kControlsState) controlsWaiting = -1;  // left the screen while it waited
  if (controlsWaiting < 0) return false;
  // Escape cancels; Alt+Enter stays the display switch
  if (key != kKeyEscape && key != kKeyAlt) {
    BindKey(controlsWaiting, key);
    PrefsChanged();
  }
  if (key == kKeyAlt) return false;
  controlsWaiting = -1;
  return true;
}

void DrawControlsScreen() {
  DrawPanel(110, 140, 690, 600);

  DrawCarousel(13, 2);
  textAlpha = menuAlpha;
  PrintText(345, 550, 1, "Controls");
  if (menuItem == 0)
    PrintText(330, 15, 1, "   Defaults");
  else if (menuItem == 1)
    PrintText(330, 15, 1, "     Back");
  PrintText(200, 505, 1, "Action");
  PrintText(400, 505, 1, "Key");
  PrintText(520, 505, 1, "Pad");
  for (int row = 0; row < kActionCount; ++row) {
    int y = RowY(row);
    PrintText(200, y, 1, "%s", kActionLabels[row]);
    if (row == controlsWaiting) {
      // a slow pulse while the screen waits for the key
      textAlpha = std::sin(0.7f * menuClock) + 1.0f;
      PrintText(400, y, 1, "press a key");
      textAlpha = menuAlpha;
    } else {
      PrintText(400, y, 1, "%s", KeyName(keyBinding[row]));
      PrintText(520, y, 1, "%s", kPadLabels[row]);
    }
    if (row == controlsRow) PrintText(180, y, 1, ">");
  }
  if (controlsWaiting >= 0) PrintText(260, 170, 1, "Escape cancels");
  textAlpha = 1.0f;
}
