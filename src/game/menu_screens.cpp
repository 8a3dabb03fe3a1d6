// The menu frame's drawing: the garage behind, every menu screen with its texts,
// the carousel with its arrows and select button, the options panel, the cursor.
// All in the fixed 800 x 600 space with the origin at the bottom left.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "game/difficulty.h"
#include "game/figures.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/names.h"
#include "game/race_times.h"
#include "game/scene_frame.h"
#include "game/window.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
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
// full to the last level of the picture, and the other one's under a level. Each
// background is drawn once into a layer of the window's pixels, which the composite
// reads texel for pixel instead of filtering the picture up every frame.
BakedLayer titleBackground, plainBackground;

void DrawTitleBackground() { DrawMenuBackgrounds(1.0f, 0.0f); }
void DrawPlainBackground() { DrawMenuBackgrounds(0.0f, 1.0f); }

int BackgroundLayers(CompositeLayer* out) {
  const bool title = shownMenu == kMainMenuState;
  if (title && menuAlpha < 0.999f) return 0;
  BakedLayer& baked = title ? titleBackground : plainBackground;
  if (!BakedLayerCurrent(baked, 0)) {
    const float screen[1][4] = {{0, 0, 800, 600}};
    BakeLayer(baked, 0, screen, 1, title ? DrawTitleBackground : DrawPlainBackground);
  }
  for (int i = 0; i < baked.count; ++i) {
    const BakedPart& p = baked.parts[i];
    out[i] = {p.x0, p.y0, p.x1, p.y1, 0.0f, 1.0f, p.shade, p.light};
  }
  return baked.count;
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

// A line of the small font centred on x (its glyphs are 10 units apart).
void PrintCentred(int x, int y, const char* text) { PrintText(x - 5 * int(std::strlen(text)), y, 1, "%s", text); }

// The figures of the truck on show in the top left corner: a bar for each against
// the best of the twelve trucks, and its number.
void DrawVehicleFigures(int vehicle) {
  VehicleFigures shown = FiguresOf(vehicle), best;
  for (int v = 0; v < kNamedVehicles; ++v) {
    const VehicleFigures f = FiguresOf(v);
    best.power = std::max(best.power, f.power);
    best.topSpeed = std::max(best.topSpeed, f.topSpeed);
    best.mass = std::max(best.mass, f.mass);
    best.grip = std::max(best.grip, f.grip);
  }
  struct Row {
    const char* label;
    float value, best;
    const char* format;
  };
  const Row rows[] = {
      {"Power", shown.power * 100.0f, best.power * 100.0f, "%3.0f"},
      {"Top speed", shown.topSpeed, best.topSpeed, "%3.0f km/h"},
      {"Mass", shown.mass, best.mass, "%3.0f"},
      {"Grip", shown.grip, best.grip, "%3.0f"},
  };
  DrawDarkPanel(14, 486, 380, 590, 0.6f * menuAlpha);
  FigureBar bars[4];
  for (int k = 0; k < 4; ++k) {
    const int y = 564 - 24 * k;
    PrintText(26, y, 1, "%s", rows[k].label);
    PrintText(270, y, 1, rows[k].format, rows[k].value);
    bars[k] = {128.0f,
               float(y) + 1.0f,
               130.0f,
               10.0f,
               rows[k].best > 0.0f ? rows[k].value / rows[k].best : 0.0f,
               {1.0f, 0.55f, 0.1f}};
  }
  DrawFigureBars(bars, 4, menuAlpha);
}

void DrawSelectCar() {
  DrawCarousel(8, SelectCarCount());
  PrintTitle(210, "Select car");
  if (menuItem >= 0 && menuItem < kNamedVehicles) {
    PrintCentred(400, 15, VehicleName(menuItem));
    DrawVehicleFigures(menuItem);
  }
  FollowMenuSelection();
}

// A small map of a track's course beside its records, read from its own file into a
// table of the screen's (a race's table stays as it is), projected once per track.
struct TrackPreview {
  int track = -1;
  float lapMetres = 0;
  std::vector<float> line;  // x, y pairs in menu units
};

constexpr float kPreviewX = 636.0f, kPreviewY = 216.0f, kPreviewSize = 100.0f;

const TrackPreview& PreviewOf(int track) {
  static TrackPreview preview;
  if (preview.track == track) return preview;
  static Waypoint points[kMaxWaypoints];
  preview = TrackPreview();
  preview.track = track;
  const int count = ReadTrackWaypoints(track, points);
  if (count < 2) return preview;
  preview.lapMetres = LapLengthMetres(points, count);
  std::vector<Vec3> positions(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) positions[size_t(i)] = points[i].position;
  const CourseMapFit fit = FitCourseMap(positions.data(), count, kPreviewX, kPreviewY, kPreviewSize);
  for (const Vec3& p : positions) {
    float x, y;
    ProjectCourseMap(fit, p, &x, &y);
    preview.line.push_back(x);
    preview.line.push_back(y);
  }
  return preview;
}

void DrawSelectTrack() {
  UpdateCarRatings();
  DrawCarousel(7, tracksOpen + 1);
  PrintTitle(210, "Select track");
  if (menuItem < tracksOpen) {
    const int track = menuItem + 1;
    PrintCentred(400, 15, TrackName(track));
    DrawTrackRecords(track);
    const TrackPreview& preview = PreviewOf(track);
    if (preview.lapMetres > 0.0f) PrintText(245, 206, 1, "Lap length  %5.0f m", preview.lapMetres);
    if (preview.line.size() >= 4) {
      // the start, where the line begins
      MapDot start = {preview.line[0], preview.line[1], 3.0f, {1.0f, 0.55f, 0.1f}};
      DrawCourseMapPanel(0.0f, kPreviewX, kPreviewY, 0.5f * kPreviewSize + 6.0f, preview.line.data(),
                         int(preview.line.size() / 2), &start, 1);
    }
  } else {
    PrintText(350, 15, 1, "   Back");
  }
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

// Every menu's last layer: the mouse cursor where the pointer is, over the screen's
// texts at full strength again.
void DrawCursorAndEndLayer() {
  textAlpha = 1.0f;
  int x = 0, y = 0;
  PlatformGetCursorPos(&x, &y);
  UpdateMenuMouse(x, y);
  DrawMenuCursor(float(mouseX), float(mouseY));
  EndUiLayer();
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
  DrawCursorAndEndLayer();
}

void DrawMenus() {
  menuClock += 0.2f * frameStep;
  ResetDrawColour();
  DrawMenuGarage();
  StepMenuTransition();
  // pushes the menu projection and puts the garage picture and its glow on screen,
  // with the background over them in the same pass when it can
  CompositeLayer background[kMaxBakedParts];
  int layers = BackgroundLayers(background);
  CompositeFrame(background, layers);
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
  DrawCursorAndEndLayer();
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
  const int y[kOptionsRows] = {OptionsRowY(0), OptionsRowY(1), OptionsRowY(2), OptionsRowY(3),
                               OptionsRowY(4), OptionsRowY(5), OptionsRowY(6)};
  PrintText(260, y[0], 1, "Display resolution");
  if (optionsResolution >= 0 && optionsResolution <= kDesktopResolution)
    PrintText(465, y[0], 1, "%s", resolutions[optionsResolution]);
  PrintText(260, y[1], 1, "Color depth");
  if (colorBits == 16)
    PrintText(470, y[1], 1, "16 bit");
  else if (colorBits == 32)
    PrintText(470, y[1], 1, "32 bit");
  PrintText(260, y[2], 1, "Depth buffer");
  if (depthBits == 16)
    PrintText(470, y[2], 1, "16 bit");
  else if (depthBits == 24)
    PrintText(470, y[2], 1, "24 bit");
  PrintText(260, y[3], 1, "Display");
  PrintText(470, y[3], 1, fullscreen ? "Full screen" : "Window");
  PrintText(260, y[4], 1, "Difficulty");
  if (opponentDifficulty >= 0 && opponentDifficulty < kDifficultyCount)
    PrintText(470, y[4], 1, "%s", kDifficultyNames[opponentDifficulty]);
  PrintText(260, y[5], 1, "Sound");
  PrintText(470, y[5], 1, "%d", SoundLevel());
  PrintText(260, y[6], 1, "Music");
  PrintText(470, y[6], 1, "%d", MusicLevel());
  // the row the keyboard is on
  if (optionsRow >= 0 && optionsRow < kOptionsRows) PrintText(236, OptionsRowY(optionsRow), 1, ">");
  textAlpha = 1.0f;
}
