// The race HUD over the finished scene: the frame copy and its glow with the HUD's
// fixed parts (drawn once) in one pass, the engine needle, speed and gear, drift
// score, lap, place and the gaps to the neighbours; the route markers and the start
// countdown as the race shows them.
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/race_gaps.h"
#include "game/race_times.h"
#include "game/window.h"
#include "race/race.h"
#include "render/race_overlay.h"
#include "render/render.h"
#include "render/texture_slots.h"
#include "render/ui.h"
#include "sim/sim.h"

namespace {

// The HUD's two pictures, each a shade and a light, drawn into its fixed layer: the
// dashboard in the right corner and the top bar across a screen of any width (its two halves
// in the corners as drawn, the gap between them filled by the bar's middle column).
int FixedHudLayers(const OverlayEdges& edges, CompositeLayer* out) {
  const float toRight = edges.right - 800.0f;
  unsigned int dashShade = bmpTextures[kBmpDashboardShade], dashGlow = bmpTextures[kBmpDashboardGlow];
  unsigned int barShade = bmpTextures[kBmpTopBarShade], barGlow = bmpTextures[kBmpTopBarGlow];
  int n = 0;
  out[n++] = {606 + toRight, -6, 806 + toRight, 194, 0.0f, 1.0f, dashShade, dashGlow};
  out[n++] = {edges.left, 474, edges.left + 400, 602, 0.0f, 0.5f, barShade, barGlow};
  if (edges.right - edges.left > 800.0f)
    out[n++] = {edges.left + 400, 474, edges.right - 400, 602, 0.5f, 0.5f, barShade, barGlow};
  out[n++] = {edges.right - 400, 474, edges.right, 602, 0.5f, 1.0f, barShade, barGlow};
  return n;
}

// The gear the drive is in, beside the speed: R in red (the brake now backs the truck
// up), N before the first pedal of a race, else 1 to 5. A box of its own just left of
// the dial, moved right with it on a wide screen (the box and its label are drawn
// once, with the HUD's fixed parts).
void DrawGearBox(int toRightText) {
  const float x = float(566 + toRightText);
  DrawDarkPanel(x, 6, x + 46, 56, 0.6f);
  PrintText(566 + 3 + toRightText, 12, 1, "gear");
}

void DrawGear(int toRightText) {
  const int gear = trucks[0].wantedGear;
  char letter[2] = {'N', 0};
  if (gear == -1) letter[0] = 'R';
  if (gear >= 1 && gear <= 5) letter[0] = char('0' + gear);
  if (gear == -1) textColor = 1;
  PrintLargeText(566 + 17 + toRightText, 26, 0, "%s", letter);
  textColor = 0;
}

// What the HUD shows the same from frame to frame, drawn once into its layer: the
// dashboard with the dial's face, the top bar, the gear box and the labels.
void DrawFixedHud() {
  const OverlayEdges edges = OverlayEdgesNow();
  CompositeLayer layers[4];
  const int count = FixedHudLayers(edges, layers);
  for (int i = 0; i < count; ++i) {
    const CompositeLayer& l = layers[i];
    DrawShadeAndLight(l.x0, l.y0, l.x1, l.y1, l.s0, l.s1, l.shade, l.glow);
  }
  const int toRightText = int(edges.right - 800.0f), toLeftText = int(edges.left);
  textAlpha = 1.0f;
  textColor = 0;
  PrintText(677 + toRightText, 20, 1, "km/h");
  DrawGearBox(toRightText);
  PrintLargeText(60 + toLeftText, 566, 1, "Lap");
  PrintLargeText(65 + toLeftText, 566, 0, "      /%1i", lapsInRace);
  PrintLargeText(610 + toRightText, 566, 1, "Place");
  PrintLargeText(615 + toRightText, 566, 0, "       /%1i", 4);
  DrawLapTimeLabel();
}

BakedLayer fixedHud, courseMapLayer;

// The HUD's fixed layer and the course map's panel, drawn again when the window's size,
// the laps of the race or the track's line change; their parts for the composite.
int BakedHudLayers(const OverlayEdges& edges, CompositeLayer* out) {
  const unsigned int laps = unsigned(lapsInRace);
  if (!BakedLayerCurrent(fixedHud, laps)) {
    CompositeLayer pairs[4];
    FixedHudLayers(edges, pairs);
    // the dashboard's box reaches left over the gear box; the top bar's parts as one
    const float rects[2][4] = {{566 + edges.right - 800.0f, -6, pairs[0].x1, pairs[0].y1},
                               {edges.left, pairs[1].y0, edges.right, pairs[1].y1}};
    BakeLayer(fixedHud, laps, rects, 2, DrawFixedHud);
  }
  int n = 0;
  for (int i = 0; i < fixedHud.count; ++i) {
    const BakedPart& p = fixedHud.parts[i];
    out[n++] = {p.x0, p.y0, p.x1, p.y1, 0.0f, 1.0f, p.shade, p.light};
  }
  unsigned int shape = 0;
  float box[4];
  if (CourseMapOutline(&shape, box)) {
    if (!BakedLayerCurrent(courseMapLayer, shape)) BakeLayer(courseMapLayer, shape, &box, 1, DrawCourseMapOutline);
    for (int i = 0; i < courseMapLayer.count; ++i) {
      const BakedPart& p = courseMapLayer.parts[i];
      out[n++] = {p.x0, p.y0, p.x1, p.y1, 0.0f, 1.0f, p.shade, p.light};
    }
  }
  return n;
}

// Under the place: the seconds to the truck ahead and to the one behind, or the lead
// over the second.
void DrawGaps(int toRightText) {
  RaceGaps gaps;
  if (!CurrentRaceGaps(&gaps)) return;
  const int x = 610 + toRightText;
  int y = 546;
  if (gaps.ahead >= 0) {
    PrintText(x, y, 1, "Ahead");
    PrintText(x, y, 0, "       %4.1f s", double(gaps.toAhead));
    y -= 18;
  }
  if (gaps.behind >= 0) {
    if (gaps.ahead < 0) textColor = 2;
    PrintText(x, y, 1, gaps.ahead >= 0 ? "Behind" : "Lead");
    PrintText(x, y, 0, "       %4.1f s", double(gaps.toBehind));
    textColor = 0;
  }
}

}  // namespace

float NeedleAngle(float rpm) {
  float a = (rpm - 1000.0f) * 0.038f;
  if (a < 0.0f) a = 0.0f;
  if (a > 280.0f) a = 280.0f;
  return a;
}

void DrawHud() {
  // identity model-view, the 800 x 600 projection pushed, the frame and its glow with
  // the HUD's fixed layer
  // on a screen wider than 4:3 the dial and the place go to the right corners, the
  // lap to the left; the rest stays in the middle
  const OverlayEdges edges = OverlayEdgesNow();
  CompositeLayer layers[2 * kMaxBakedParts];
  CompositeFrame(layers, BakedHudLayers(edges, layers));
  const float toRight = edges.right - 800.0f;
  const int toRightText = int(toRight), toLeftText = int(edges.left);
  DrawHudDial(toRight, NeedleAngle(trucks[0].rpm));

  PrintText(682 + toRightText, 35, 0, "%2i", int(playerSpeed * 6.5f));
  DrawGear(toRightText);

  if (driftScore > 0.05f) {
    textAlpha = driftScore / 5.0f;
    if (textAlpha > 1.0f) textAlpha = 1.0f;
    textColor = 0;
    if (driftScore > 25.0f) textColor = 2;
    if (driftScore > 50.0f) textColor = 1;
    PrintLargeText(330, 380, 0, "Drift +%2i", int(driftScore));
    textAlpha = 1.0f;
    textColor = 0;
  }

  if (trucks[0].laps < 2)
    PrintLargeText(60 + toLeftText, 566, 0, "    %2i", 1);
  else
    PrintLargeText(60 + toLeftText, 566, 0, "    %1i", trucks[0].laps);

  PrintLargeText(610 + toRightText, 566, 0, "      %1i", playerPlace);
  DrawGaps(toRightText);
  DrawLapTimes();
  DrawCourseMap();
}

void DrawRouteMarkers() {
  static RouteMarker markers[kMaxWaypoints];
  static RouteMarkerQuad quads[kMaxWaypoints];
  const float pulse = StepMarkerPulse(frameStep);
  const int count = CollectRouteMarkers(markers, kMaxWaypoints);
  for (int i = 0; i < count; ++i) {
    const RouteMarker& m = markers[i];
    RouteMarkerQuad& q = quads[i];
    q.position = m.position;
    q.heading = m.heading;
    q.risePrev = m.risePrev;
    q.riseNext = m.riseNext;
    q.squareHalf = m.checkpoint ? 2.8f * pulse : 0.0f;
    // the checkpoints passed and those further on dark green, the next one and the
    // strips orange
    const bool dark = m.checkpoint && !m.nextCheckpoint;
    q.rgba[0] = dark ? 0.0f : 1.0f;
    q.rgba[1] = dark ? 0.25f : 0.5f;
    q.rgba[2] = 0.0f;
    q.rgba[3] = m.alpha;
  }
  DrawRouteMarkerQuads(quads, count);
}

void DrawCountdown() {
  int number = 0;
  float alpha = 0.0f;
  if (CountdownPicture(raceTimer, &number, &alpha)) DrawCountdownPicture(number, alpha);
}
