// The menus' logic: clicks on the carousel buttons and what each item does, the
// hover flags and their sound, the cursor in menu space, the fade between menus,
// the carousel glide and the button animation. No GL here: the drawing lives in
// menu_screens.cpp, so the state machine runs without a window.
#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "game/figures.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/saving.h"
#include "game/window.h"
#include "math/random.h"
#include "race/race.h"
#include "saves/prefs.h"
#include "saves/saves.h"
#include "sim/sim.h"

float menuAlpha = 0.0f;
float carouselOffset = 0.0f;
bool hoverLeft = false;
bool hoverRight = false;
bool hoverSelect = false;
int mouseX = 0;
int mouseY = 0;
float carRating[3] = {0, 0, 0};
float buttonScale[3] = {0, 0, 0};
float buttonWobble[2] = {0, 0};
float wobblePhase = 0.0f;

namespace {

bool InRegion(int x0, int x1, int y0, int y1) { return mouseX >= x0 && mouseX <= x1 && mouseY >= y0 && mouseY <= y1; }
bool OverLeftArrow() { return InRegion(161, 354, 481, 564); }
bool OverRightArrow() { return InRegion(446, 634, 481, 564); }
bool OverSelectButton() { return InRegion(356, 444, 481, 574); }

void PlayClick() {
  if (soundOn) clickSound.Play();
}

// Everything a race start changes in the menus, so that a track that cannot be
// loaded leaves the menus exactly where they were.
struct RaceStartState {
  int gameState, practiceTrack, selectedCar;
  bool careerRace, careerAwardPending;
  float carRating[3];
};

RaceStartState SaveRaceStartState() {
  RaceStartState s{gameState, practiceTrack, selectedCar, careerRace, careerAwardPending, {}};
  for (int k = 0; k < 3; ++k) s.carRating[k] = carRating[k];
  return s;
}

void RestoreRaceStartState(const RaceStartState& s) {
  gameState = s.gameState;
  practiceTrack = s.practiceTrack;
  selectedCar = s.selectedCar;
  careerRace = s.careerRace;
  careerAwardPending = s.careerAwardPending;
  for (int k = 0; k < 3; ++k) carRating[k] = s.carRating[k];
}

void StartPracticeRace() {
  RaceStartState before = SaveRaceStartState();
  gameState = kRaceState;
  careerAwardPending = false;
  careerRace = false;
  practiceTrack = 1 + GameRandom() % 9;
  selectedCar = GameRandom() % 6;
  // a practice truck runs on its bare table ratings, upgrades or not
  for (int k = 0; k < 3; ++k) carRating[k] = vehicleTable[selectedCar][k];
  if (!LoadTrack(practiceTrack)) RestoreRaceStartState(before);
}

void StartCareerRace() {
  RaceStartState before = SaveRaceStartState();
  gameState = kRaceState;
  careerAwardPending = true;
  careerRace = true;
  if (!LoadTrack(selectedTrack)) RestoreRaceStartState(before);
}

// From the pause menu (or a restart whose track is gone) back to the menus.
void LeaveRace() {
  gameState = careerRace ? kCompetitionState : kMainMenuState;
  if (!careerRace) {
    selectedCar = RememberedVehicle();
    selectedTrack = 1;
  }
  careerAwardPending = false;
  careerRace = false;
  UnloadTrack();
}

void RestartRace() {
  gameState = kRaceState;
  UnloadTrack();
  bool loaded;
  if (careerRace) {
    loaded = LoadTrack(selectedTrack);
  } else {
    careerAwardPending = false;
    careerRace = false;
    practiceTrack = 1 + GameRandom() % 9;
    // the new vehicle keeps the ratings of the previous one
    selectedCar = GameRandom() % 6;
    loaded = LoadTrack(practiceTrack);
  }
  if (!loaded) {
    // the old track is already unloaded, so the pause menu has nothing to go
    // back to: leave as "Exit" does; the menu music comes back with the menus
    LeaveRace();
    if (musicOn) menuMusicPending = true;
  }
  PlayClick();
}

void ContinueRace() {
  gameState = kRaceState;
  if (musicOn) raceMusic.Play();
  musicFade = -1.5f;
}

// A screen is the player's to choose on once it has faded in whole. Until then the
// second click of a double click would act on the next screen, first with the item
// of the screen before (" Select track" would start a race, "     No" open
// Competitions), then with an item the player has not seen yet ("   New game").
bool MenuSettled() { return shownMenu == gameState && menuFade >= 1.0f; }

// The action of the select button, decided on the state and the item as they
// stand at the click.
void SelectMenuItem() {
  switch (gameState) {
    case kMainMenuState:
      if (menuItem == 0)
        gameState = kCompetitionsStartState;
      else if (menuItem == 1)
        StartPracticeRace();
      else if (menuItem == 2) {
        gameState = kOptionsState;
        optionsResolution = desktopResolution ? kDesktopResolution : resolutionIndex;
        optionsRow = -1;  // the mouse's way in marks no row
      } else if (menuItem == 3)
        gameState = kQuitConfirmState;
      break;
    case kQuitConfirmState:
      if (menuItem == 0)
        gameState = kMainMenuState;
      else if (menuItem == 1)
        quitRequested = true;
      break;
    case kCompetitionsStartState:
      if (menuItem == 0) {
        gameState = kCompetitionState;
        StartNewCareer();
      } else if (menuItem == 1) {
        gameState = kCompetitionState;
        selectedCar = RememberedVehicle();  // the career goes on with the player's truck
      } else if (menuItem == 2)
        gameState = kMainMenuState;
      break;
    case kCompetitionState:
      if (menuItem == 0)
        gameState = kSelectCarState;
      else if (menuItem == 1)
        gameState = kSelectTrackState;
      else if (menuItem == 2)
        gameState = kMainMenuState;
      break;
    case kSelectCarState:
      // the truck browsed to is the player's choice, also for the next run
      FollowMenuSelection();
      RememberVehicle(selectedCar);
      gameState = kCompetitionState;
      break;
    case kSelectTrackState:
      // the last item is "   Back"; an item past it cannot be a track either
      if (menuItem >= 0 && menuItem < tracksOpen)
        StartCareerRace();
      else
        gameState = kCompetitionState;
      break;
    case kOptionsState:
      if (menuItem == 0) {
        optionsAccepted = true;
        SettingsChanged();
      } else if (menuItem == 1)
        gameState = kMainMenuState;
      else if (menuItem == 2)
        gameState = kControlsState;
      break;
    case kControlsState:
      if (menuItem == 0) {
        RestoreDefaultKeys();
        PrefsChanged();
      } else if (menuItem == 1)
        gameState = kOptionsState;
      break;
    case kPauseState:
      if (menuItem == 0)
        ContinueRace();
      else if (menuItem == 1)
        RestartRace();
      else if (menuItem == 2) {
        LeaveRace();
        PlayClick();
      }
      break;
    default:
      break;
  }
}

void UpdateHoverFlag(bool& flag, bool inside) {
  if (inside && !flag && soundOn) hoverSound.Play();
  flag = inside;
}

}  // namespace

bool MenuClick() {
  if (OverLeftArrow()) {
    if (menuItem > 0) {
      menuItem -= 1;
      carouselOffset -= 75.0f;
    }
    PlayClick();
    ResetMenuHover();
    return true;
  }
  if (OverRightArrow()) {
    if (menuItem < menuItemCount - 1) {
      menuItem += 1;
      carouselOffset += 75.0f;
    }
    PlayClick();
    ResetMenuHover();
    return true;
  }
  if (OverSelectButton()) {
    // the button still clicks under the finger while a screen fades; it acts once
    // the screen is there
    PlayClick();
    ResetMenuHover();
    if (MenuSettled()) SelectMenuItem();
    return true;
  }
  if (gameState == kOptionsState) return OptionsClick();
  if (gameState == kControlsState) return ControlsClick();
  return false;
}

void MenuHoverUpdate() {
  if (gameState == kRaceState) return;
  UpdateHoverFlag(hoverLeft, OverLeftArrow());
  UpdateHoverFlag(hoverRight, OverRightArrow());
  UpdateHoverFlag(hoverSelect, OverSelectButton());
}

void ResetMenuHover() {
  hoverLeft = false;
  hoverRight = false;
  hoverSelect = false;
  SeedGameRandomFromClock();
}

void UpdateMenuMouse(int pixelX, int pixelY) {
  // window pixels into 800 x 600 menu space by the rule the menus are drawn with, so
  // that a button is hit where it shows on any screen shape
  int width, height;
  DrawingAreaSize(&width, &height);
  ScreenToMenu(pixelX, pixelY, width, height, &mouseX, &mouseY);
}

void StepMenuTransition() {
  if (shownMenu != gameState) {
    menuFade -= 0.05f * frameStep;
    if (menuFade <= 0.0f) {
      menuFade = 0.0f;
      shownMenu = gameState;
      if (gameState == kSelectCarState)
        menuItem = selectedCar;
      else if (gameState == kSelectTrackState)
        menuItem = selectedTrack - 1;
      else
        menuItem = 0;
    }
  }
  if (shownMenu == gameState) {
    menuFade += 0.05f * frameStep;
    if (menuFade > 1.0f) menuFade = 1.0f;
  }
  menuAlpha = 1.0f - std::cos(1.5707f * menuFade);
}

void GlideCarousel() {
  float speed = std::fabs(0.05f * carouselOffset) * frameStep;
  if (speed < 0.15f) speed = 0.15f;
  if (speed > 3.0f) speed = 3.0f;
  if (carouselOffset > 0.0f) {
    carouselOffset -= speed;
    if (carouselOffset < 0.0f) carouselOffset = 0.0f;
  } else if (carouselOffset < 0.0f) {
    carouselOffset += speed;
    if (carouselOffset > 0.0f) carouselOffset = 0.0f;
  }
}

void AnimateButton(int slot, bool hovered) {
  if (slot < 0 || slot > 2) return;
  // the scales start at 0: the first frame brings them to rest size, also when the
  // cursor already lies on the button (growing from 0 would show a tiny button)
  if (buttonScale[slot] < 1.0f) buttonScale[slot] = 1.0f;
  if (hovered) {
    buttonScale[slot] += 0.01f * frameStep;
    if (buttonScale[slot] > 1.08f) buttonScale[slot] = 1.08f;
  } else {
    buttonScale[slot] -= 0.003f * frameStep;
    if (buttonScale[slot] < 1.0f) buttonScale[slot] = 1.0f;
  }
}

int SelectCarCount() {
  int count = 0;
  while (count < 12 && carUnlocked[count]) ++count;
  return count;
}

int RememberedVehicle() {
  const int car = PrefInt("last.vehicle", 0, 0, 11);
  return car < SelectCarCount() ? car : 0;
}

void RememberVehicle(int car) {
  SetPrefInt("last.vehicle", car);
  PrefsChanged();
}

void UpdateCarRatings() {
  int car = selectedCar >= 0 && selectedCar < 18 ? selectedCar : 0;
  for (int k = 0; k < 3; ++k) carRating[k] = UpgradedRating(car, k);
}

void FollowMenuSelection() {
  if (shownMenu == kSelectCarState) {
    // browsing the cars selects each one at once, so the garage shows it
    if (menuItem >= 0 && menuItem <= 11 && carUnlocked[menuItem]) selectedCar = menuItem;
  } else if (shownMenu == kSelectTrackState) {
    if (menuItem >= 0 && menuItem < tracksOpen) selectedTrack = menuItem + 1;
  }
}

namespace {

// The item a screen's back key picks: its "Back" (or "No", "Quit"), the Escape of
// the keyboard; the pause menu has none, as Escape there means the race's pause.
int BackItem() {
  switch (gameState) {
    case kMainMenuState:
      return 3;  // "     Quit", which asks first
    case kQuitConfirmState:
      return 0;  // "     No"
    case kCompetitionsStartState:
    case kCompetitionState:
      return 2;  // "     Back"
    case kSelectCarState:
      return menuItem;  // every item goes back, with the car browsed to
    case kSelectTrackState:
      return tracksOpen;  // "   Back" after the tracks
    case kOptionsState:
      return 1;  // "     Back"
    case kControlsState:
      return 1;  // "     Back"
    default:
      return -1;
  }
}

void MoveCarousel(int step) {
  if (step < 0 && menuItem > 0) {
    menuItem -= 1;
    carouselOffset -= 75.0f;
  } else if (step > 0 && menuItem < menuItemCount - 1) {
    menuItem += 1;
    carouselOffset += 75.0f;
  }
  PlayClick();
}

}  // namespace

void MenuKey(MenuInput input) {
  if (gameState == kRaceState || startupPhase) return;
  const int stateBefore = gameState;
  if (gameState != kOptionsState) optionsRow = -1;
  if (gameState != kControlsState) controlsRow = -1;
  if (gameState == kControlsState) {
    // the action rows above the carousel, as the option rows
    if (input == MenuInput::Up) {
      controlsRow = controlsRow < 0 ? kActionCount - 1 : std::max(0, controlsRow - 1);
      return;
    }
    if (input == MenuInput::Down) {
      if (controlsRow >= 0) controlsRow = controlsRow + 1 < kActionCount ? controlsRow + 1 : -1;
      return;
    }
    if (input == MenuInput::Select && controlsRow >= 0) {
      PickControlsRow(controlsRow);
      return;
    }
  }
  switch (input) {
    case MenuInput::Left:
      if (gameState == kOptionsState && OptionsRowStep(optionsRow, -1)) break;
      MoveCarousel(-1);
      break;
    case MenuInput::Right:
      if (gameState == kOptionsState && OptionsRowStep(optionsRow, +1)) break;
      MoveCarousel(+1);
      break;
    case MenuInput::Up:
      if (gameState == kOptionsState) optionsRow = optionsRow < 0 ? kOptionsRows - 1 : std::max(0, optionsRow - 1);
      break;
    case MenuInput::Down:
      // down from the carousel comes round to the top row
      if (gameState == kOptionsState) optionsRow = optionsRow + 1 < kOptionsRows ? optionsRow + 1 : -1;
      break;
    case MenuInput::Select:
      if (gameState == kOptionsState && optionsRow >= 0) {
        OptionsRowAction(optionsRow);
        break;
      }
      PlayClick();
      if (MenuSettled()) SelectMenuItem();
      break;
    case MenuInput::Back: {
      int item = BackItem();
      if (item < 0 || !MenuSettled()) break;
      PlayClick();
      optionsRow = -1;
      menuItem = item;
      SelectMenuItem();
      break;
    }
  }
  // the options reached from the keyboard start on their first row, marked, so
  // that the player sees where the keys are
  if (gameState == kOptionsState && stateBefore != kOptionsState) optionsRow = 0;
}
