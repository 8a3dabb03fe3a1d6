// The menu frame's drawing: the garage behind, every menu screen with its texts,
// the carousel with its arrows and select button, the options panel, the cursor.
// All in the fixed 800 x 600 space with the origin at the bottom left.
#include <cmath>

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/race_times.h"
#include "game/scene_frame.h"
#include "game/window.h"
#include "platform/platform.h"
#include "render/drawing_area.h"
#include "render/render.h"
#include "render/texture_slots.h"
#include "render/ui.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

// Icon of a carousel position of the menu shown; -1 where the menu has no entry.
int MenuIcon(int menu, int position, int count) {
  static const int mainIcons[] = {0, 1, 3, 4};
  static const int quitIcons[] = {12, 13};
  static const int startIcons[] = {5, 6, 4};
  static const int competitionIcons[] = {8, 7, 4};
  static const int pauseIcons[] = {9, 10, 4};
  static const int optionsIcons[] = {13, 4, 3};
  static const int controlsIcons[] = {13, 4};
  switch (menu) {
    case kMainMenuState:
      return position < 4 ? mainIcons[position] : -1;
    case kQuitConfirmState:
      return position < 2 ? quitIcons[position] : -1;
    case kCompetitionsStartState:
      return position < 3 ? startIcons[position] : -1;
    case kCompetitionState:
      return position < 3 ? competitionIcons[position] : -1;
    case kPauseState:
      return position < 3 ? pauseIcons[position] : -1;
    case kOptionsState:
      return position < 3 ? optionsIcons[position] : -1;
    case kControlsState:
      return position < 2 ? controlsIcons[position] : -1;
    case kSelectTrackState:
      return position == count - 1 ? 4 : -1;  // the last item goes back
    default:
      return -1;
  }
}

// The background as a layer of the composite, drawn in the same pass as the garage
// picture: whenever one background shows at full strength (1 when it can, 0 while
// the main menu's fades over the plain one). At 0.999 and over a layer's alpha is
// full to the last level of the picture, and the other one's under a level.
int BackgroundLayer(CompositeLayer* layer) {
  int slot = -1;
  if (shownMenu != kMainMenuState)
    slot = kTgaBackground;
  else if (menuAlpha >= 0.999f)
    slot = kTgaTitleBackground;
  if (slot < 0) return 0;
  *layer = {0, 0, 800, 600, 0.0f, 1.0f, 0, 0, tgaTextures[slot].texture};
  return 1;
}

void PrintTitle(int x, const char* title) {
  textAlpha = menuAlpha;
  PrintText(x, 125, 1, "%s", title);
}

void PrintItem(const char* const* names, int count) {
  if (menuItem >= 0 && menuItem < count) PrintText(330, 15, 1, "%s", names[menuItem]);
}

void DrawMainMenu() {
  static const char* const items[] = {" Competitions", "   Practice", "   Options", "     Quit"};
  DrawCarousel(0, 4);
  PrintTitle(165, "Main menu");
  PrintItem(items, 4);
}

void DrawQuitMenu() {
  static const char* const items[] = {"     No", "     Yes"};
  DrawCarousel(12, 2);
  PrintTitle(210, "Do you really want to quit?");
  PrintItem(items, 2);
}

void DrawCompetitionsStart() {
  static const char* const items[] = {"   New game", "   Continue", "     Back"};
  DrawCarousel(5, 3);
  PrintTitle(165, "Competitions");
  PrintItem(items, 3);
}

void DrawCompetitionMenu() {
  static const char* const items[] = {" Select car", "Select track", "     Back"};
  UpdateCarRatings();
  DrawCarousel(8, 3);
  PrintTitle(165, "Competitions");
  PrintItem(items, 3);
}

void DrawSelectCar() {
  DrawCarousel(8, SelectCarCount());
  PrintTitle(210, "Select car");
  PrintText(330, 15, 1, "  Vehicle %2i", menuItem + 1);
  FollowMenuSelection();
}

void DrawSelectTrack() {
  UpdateCarRatings();
  DrawCarousel(7, tracksOpen + 1);
  PrintTitle(210, "Select track");
  if (menuItem < tracksOpen) PrintText(350, 15, 1, " Track %2i", menuItem + 1);
  if (menuItem < tracksOpen)
    DrawTrackRecords(menuItem + 1);
  else
    PrintText(350, 15, 1, "   Back");
  FollowMenuSelection();
}

void DrawPauseMenu() {
  DrawCarousel(9, 3);
  PrintTitle(165, "Pause");
  if (menuItem == 0)
    PrintText(335, 15, 1, "   Continue");
  else if (menuItem == 1)
    PrintText(330, 15, 1, "   Restart");
  else if (menuItem == 2)
    PrintText(330, 15, 1, "     Exit");
}

}  // namespace

void DrawPauseOverRace() {
  menuClock += 0.2f * frameStep;
  StepMenuTransition();
  // the race stands under a dark layer across the whole screen, the carousel over it
  const OverlayEdges edges = OverlayEdgesNow();
  DrawDarkPanel(edges.left, 0.0f, edges.right, 600.0f, 0.55f);
  BeginUiLayer();
  ResetDrawColour();
  if (shownMenu == kPauseState) DrawPauseMenu();
  textAlpha = 1.0f;
  int x = 0, y = 0;
  PlatformGetCursorPos(&x, &y);
  UpdateMenuMouse(x, y);
  DrawMenuCursor(float(mouseX), float(mouseY));
  EndUiLayer();
}

void DrawMenus() {
  menuClock += 0.2f * frameStep;
  ResetDrawColour();
  DrawMenuGarage();
  StepMenuTransition();
  // pushes the menu projection and puts the garage picture and its glow on screen,
  // with the background over them in the same pass when it can
  CompositeLayer background;
  int layers = BackgroundLayer(&background);
  CompositeFrame(&background, layers);
  // otherwise the main menu's background with the title fades over the plain one
  float titleAlpha = 0.0f, plainAlpha = 0.0f;
  if (!layers) {
    plainAlpha = 1.0f;
    if (shownMenu == kMainMenuState) {
      titleAlpha = menuAlpha;
      plainAlpha = 1.0f - menuAlpha;
    }
  }
  DrawMenuBackgrounds(titleAlpha, plainAlpha);
  switch (shownMenu) {
    case kMainMenuState:
      DrawMainMenu();
      break;
    case kQuitConfirmState:
      DrawQuitMenu();
      break;
    case kCompetitionsStartState:
      DrawCompetitionsStart();
      break;
    case kCompetitionState:
      DrawCompetitionMenu();
      break;
    case kSelectCarState:
      DrawSelectCar();
      break;
    case kSelectTrackState:
      DrawSelectTrack();
      break;
    case kPauseState:
      DrawPauseMenu();
      break;
    case kOptionsState:
      DrawOptionsScreen();
      break;
    case kControlsState:
      DrawControlsScreen();
      break;
    default:
      break;
  }
  textAlpha = 1.0f;

  int x = 0, y = 0;
  PlatformGetCursorPos(&x, &y);
  UpdateMenuMouse(x, y);
  DrawMenuCursor(float(mouseX), float(mouseY));
  EndUiLayer();
}

void DrawCarousel(int defaultIcon, int count) {
  menuItemCount = count;
  GlideCarousel();
  // two icons beyond each end fade out at the sides
  CarouselIcon icons[64];
  int shown = 0;
  for (int i = -2; i <= count + 1 && shown < 64; ++i) {
    float d = std::fabs(float(i - menuItem) * 100.0f + carouselOffset);
    if (d > 250.0f) d = 250.0f;
    float alpha = (250.0f - d) * 0.02f;
    CarouselIcon& c = icons[shown++];
    c.scale = 1.0f - (d < 200.0f ? d : 200.0f) * 0.0025f;
    c.centre = float(i - menuItem) * 75.0f + 400.0f + carouselOffset;
    c.icon = 31;
    if (i >= 0 && i < count) {
      c.icon = MenuIcon(shownMenu, i, count);
      if (c.icon < 0) c.icon = defaultIcon;
    }
    // the item on show lights up as it comes to rest
    float r = i == menuItem ? (100.0f - std::fabs(carouselOffset)) * 0.01f : 0.0f;
    c.rgba[0] = 1.0f;
    c.rgba[1] = i == menuItem ? 0.5f + 0.5f * r : 0.5f;
    c.rgba[2] = r;
    c.rgba[3] = alpha * menuAlpha;
  }
  UpdateArrowButton(hoverLeft, 0);
  UpdateArrowButton(hoverRight, 1);
  AnimateButton(2, hoverSelect);
  CarouselButtons buttons;
  for (int k = 0; k < 3; ++k) buttons.scale[k] = buttonScale[k];
  buttons.wobble[0] = buttonWobble[0];
  buttons.wobble[1] = buttonWobble[1];
  buttons.selectLit = hoverSelect;
  DrawMenuCarousel(icons, shown, buttons);

  textAlpha = menuAlpha;
  textColor = 0;
}

void UpdateArrowButton(bool hovered, int slot) {
  if (slot < 0 || slot > 1) return;
  AnimateButton(slot, hovered);
  // one phase for both arrows: it advances twice a frame
  wobblePhase += 0.075f * frameStep;
  buttonWobble[slot] = std::sin(wobblePhase) * 25.0f * (1.0f - buttonScale[slot]);
}

void DrawOptionsScreen() {
  static const char* const resolutions[] = {"640x480", "800x600", "1024x768", "1280x1024", "1600x1200", "Desktop"};
  DrawPanel(110, 140, 690, 600);

  DrawCarousel(13, 3);
  textAlpha = menuAlpha;
  PrintText(350, 550, 1, "Options");
  if (menuItem == 0)
    PrintText(330, 15, 1, "    Accept");
  else if (menuItem == 1)
    PrintText(330, 15, 1, "     Back");
  else if (menuItem == 2)
    PrintText(330, 15, 1, "   Controls");

  if (optionsAccepted) {
    // a slow pulse; above 1 it draws fully opaque
    textAlpha = std::sin(0.7f * menuClock) + 1.0f;
    PrintText(260, 140, 1, "Changes will be applied after ");
    PrintText(260, 125, 1, "reload of the game.");
    textAlpha = 1.0f;
  }

  textAlpha = menuAlpha;
  PrintText(260, 450, 1, "Display resolution");
  if (optionsResolution >= 0 && optionsResolution <= kDesktopResolution)
    PrintText(465, 450, 1, "%s", resolutions[optionsResolution]);
  PrintText(260, 400, 1, "Color depth");
  if (colorBits == 16)
    PrintText(470, 400, 1, "16 bit");
  else if (colorBits == 32)
    PrintText(470, 400, 1, "32 bit");
  PrintText(260, 350, 1, "Depth buffer");
  if (depthBits == 16)
    PrintText(470, 350, 1, "16 bit");
  else if (depthBits == 24)
    PrintText(470, 350, 1, "24 bit");
  PrintText(260, 300, 1, "Display");
  PrintText(470, 300, 1, fullscreen ? "Full screen" : "Window");
  PrintText(260, 250, 1, "Sound");
  PrintText(470, 250, 1, soundOn ? "Yes" : "No");
  PrintText(260, 200, 1, "Music");
  PrintText(470, 200, 1, musicOn ? "Yes" : "No");
  // the row the keyboard is on
  if (optionsRow >= 0 && optionsRow < kOptionsRows) PrintText(236, 450 - 50 * optionsRow, 1, ">");
  textAlpha = 1.0f;
}
