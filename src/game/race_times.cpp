// Time on the race screen: the running and best lap in the top bar, every truck's
// times on the results, the records on the track selection, and the course map.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/game.h"
#include "game/window.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/ui.h"
#include "sim/sim.h"

namespace {

// The map panel: the bottom-left corner, which the dashboard (bottom right), the top
// bar and the drift score leave free.
constexpr float kMapX = 86.0f, kMapY = 86.0f, kMapSize = 150.0f;
// dot colours of the trucks: the player's a warm white, the opponents red, blue, green
const float kTruckColours[4][3] = {{1.0f, 0.95f, 0.7f}, {1.0f, 0.3f, 0.25f}, {0.35f, 0.6f, 1.0f}, {0.4f, 1.0f, 0.4f}};

// The racing line projected once per track (a few hundred points, redone only when
// the waypoint table changes).
struct MapCache {
  unsigned int shape = 0;  // counts the lines projected
  int track = -1;
  int last = -1;
  Vec3 first;
  CourseMapFit fit;
  std::vector<float> line;  // x, y pairs in HUD units
};
MapCache mapCache;

void UpdateMapCache() {
  const int count = lastWaypoint + 1;
  if (mapCache.track == lapClockTrack && mapCache.last == lastWaypoint && mapCache.first.x == waypoints[0].position.x &&
      mapCache.first.z == waypoints[0].position.z) {
    return;
  }
  std::vector<Vec3> points(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) points[size_t(i)] = waypoints[i].position;
  mapCache.fit = FitCourseMap(points.data(), count, kMapX, kMapY, kMapSize);
  mapCache.line.clear();
  for (int i = 0; i < count; ++i) {
    float x, y;
    ProjectCourseMap(mapCache.fit, points[size_t(i)], &x, &y);
    mapCache.line.push_back(x);
    mapCache.line.push_back(y);
  }
  ++mapCache.shape;
  mapCache.track = lapClockTrack;
  mapCache.last = lastWaypoint;
  mapCache.first = waypoints[0].position;
}

}  // namespace

void ResultOrder(int order[4]) {
  // the opponents: those done with four laps by their race time, then the others by
  // their progress
  int opponents[3] = {1, 2, 3};
  std::stable_sort(opponents, opponents + 3, [](int a, int b) {
    const TruckLaps& la = truckLaps[a];
    const TruckLaps& lb = truckLaps[b];
    if ((la.raceTime > 0.0f) != (lb.raceTime > 0.0f)) return la.raceTime > 0.0f;
    if (la.raceTime > 0.0f) return la.raceTime < lb.raceTime;
    return trucks[a].checkpointsPassed > trucks[b].checkpointsPassed;
  });
  // and the player at the place the race gave
  const int place = std::clamp(playerPlace, 1, 4);
  for (int row = 0, k = 0; row < 4; ++row) order[row] = row == place - 1 ? 0 : opponents[k++];
}

void DrawLapTimes() {
  char now[16], best[16];
  FormatLapTime(raceCountdown ? 0.0f : PlayerCurrentLap(), now, sizeof now);
  if (raceCountdown) std::snprintf(now, sizeof now, "0:00.00");
  FormatLapTime(truckLaps[0].bestLap, best, sizeof best);
  PrintLargeText(282, 566, 0, "     %s", now);
  // a new best lap of this race flashes green for a moment
  const bool flash = newBestFlash > 0.0f && int(newBestFlash * 4.0f) % 2 == 0;
  if (flash) textColor = 2;
  PrintText(318, 546, 1, "Best");
  PrintText(318, 546, 0, "     %s", best);
  textColor = 0;
}

void DrawLapTimeLabel() { PrintLargeText(282, 566, 1, "Time"); }

bool courseMapShown = true;

namespace {

constexpr float kMapPanelHalf = 0.5f * kMapSize + 6.0f;

// the results take the lower half of the screen after the finish
bool CourseMapShown() { return courseMapShown && lastWaypoint >= 1 && !raceFinished; }

}  // namespace

bool CourseMapOutline(unsigned int* shape, float box[4]) {
  if (!CourseMapShown()) return false;
  UpdateMapCache();
  *shape = mapCache.shape;
  const float left = OverlayEdgesNow().left;
  box[0] = left + kMapX - kMapPanelHalf;
  box[1] = kMapY - kMapPanelHalf;
  box[2] = left + kMapX + kMapPanelHalf;
  box[3] = kMapY + kMapPanelHalf;
  return true;
}

void DrawCourseMapOutline() {
  if (!CourseMapShown()) return;
  UpdateMapCache();
  // in the screen's corner, however wide
  DrawCourseMapPanel(OverlayEdgesNow().left, kMapX, kMapY, kMapPanelHalf, mapCache.line.data(),
                     int(mapCache.line.size() / 2), nullptr, 0);
}

void DrawCourseMap() {
  if (!CourseMapShown()) return;
  UpdateMapCache();
  // the opponents first, the player's larger dot on top
  MapDot dots[4];
  int dotCount = 0;
  for (int k = 3; k >= 0; --k) {
    if (!trucks[k].body) continue;
    MapDot& d = dots[dotCount++];
    ProjectCourseMap(mapCache.fit, GetBodyPosition(trucks[k].body), &d.x, &d.y);
    d.half = k == 0 ? 4.0f : 3.0f;
    for (int c = 0; c < 3; ++c) d.rgb[c] = kTruckColours[k][c];
  }
  DrawCourseMapDots(OverlayEdgesNow().left, dots, dotCount);
}

void DrawResultTimes() {
  // below the place panel: one line per truck in the order of the finish
  int order[4];
  ResultOrder(order);
  // a dark panel under the lines, so that they read over the moving scene
  DrawDarkPanel(150, 86, 650, 228, 0.55f);
  PrintText(170, 206, 1, "      Truck        Time     Best lap");
  for (int row = 0; row < 4; ++row) {
    const int k = order[row];
    const TruckLaps& t = truckLaps[k];
    char total[16], best[16];
    FormatLapTime(t.raceTime, total, sizeof total);
    FormatLapTime(t.bestLap, best, sizeof best);
    const int y = 186 - 20 * row;
    if (k == 0) textColor = 2;
    PrintText(170, y, 1, "%1i.", row + 1);
    PrintText(200, y, 1, k == 0 ? "You" : "Truck %1i", k);
    PrintText(330, y, 0, "%8s", total);
    PrintText(450, y, 0, "%8s", best);
    textColor = 0;
  }
  if (newLapRecord || newRaceRecord) {
    textColor = 2;
    PrintText(250, 96, 1,
              newLapRecord && newRaceRecord ? "New track records!"
              : newLapRecord                ? "New lap record!"
                                            : "New race record!");
    textColor = 0;
  }
}

void DrawTrackRecords(int track) {
  if (track < 1 || track > kRecordTracks) return;
  EnsureRecordsRead();
  const TrackTimes& r = raceRecords[track - 1];
  char lap[16], race[16];
  FormatLapTime(r.bestLap, lap, sizeof lap);
  FormatLapTime(r.bestRace, race, sizeof race);
  // the track's name sits at the foot of the screen and the carousel above it: the
  // records go just over the menu panel, on a dark strip over the garage floor
  DrawDarkPanel(230, 160, 570, 226, 0.6f);
  if (r.bestLap > 0.0f)
    PrintText(245, 186, 1, "Best lap  %8s  car %2i", lap, r.lapVehicle + 1);
  else
    PrintText(245, 186, 1, "Best lap  %8s", lap);
  if (r.bestRace > 0.0f)
    PrintText(245, 166, 1, "Best race %8s  car %2i", race, r.raceVehicle + 1);
  else
    PrintText(245, 166, 1, "Best race %8s", race);
}
