// The race's part of a track: its ground (the collision model, never drawn) and its
// racing line, the physics world and start grid built on them, and their release.
// What a track shows and sounds like (its drawn models, the music) the game loads
// around these (game/race_track.cpp).
#include <cmath>
#include <cstdio>

#include "math/random.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/render.h"  // the MS3D model type, until it has a home below the renderer
#include "sim/sim.h"

Ms3dModel* trackCollisionModel = nullptr;
Ms3dModel* trackVisualModel = nullptr;
Ms3dModel* trackTreeModel = nullptr;
Ms3dModel* carModels[12] = {};
Ms3dModel* wheelModels[12] = {};
int raceMusicIndex = 0;

namespace {

// Ground a race can stand on: at least one triangle, every corner a finite point.
bool UsableGround(const Ms3dModel& model) {
  if (model.triangleCount <= 0 || !model.vertices || !model.triangles) return false;
  for (int i = 0; i < model.vertexCount; ++i) {
    for (float c : model.vertices[i].position) {
      if (!std::isfinite(c)) return false;
    }
  }
  return true;
}

// The start grid's axes: level along the racing line from waypoint 0 to 1, and the
// side to its left.
void GridAxes(Vec3* direction, Vec3* side) {
  Vec3 d = waypoints[1].position - waypoints[0].position;
  d.y = 0;
  *direction = d.Normalized();
  *side = Vec3(0, 1, 0).Cross(*direction).Normalized();
}

}  // namespace

bool TrackLoaded() { return trackCollisionModel != nullptr; }

bool ReadTrack(int track, const char** refusedFile) {
  if (TrackLoaded()) EndRace();  // callers end the race first; never leak one
  *refusedFile = nullptr;

  // A race needs ground and a racing line: without the collision model every truck
  // falls for ever, without the waypoints no one can follow the course. Such a track
  // is refused before anything else changes.
  Ms3dModel* ground = new Ms3dModel();
  if (track >= 1 && track <= 20) {
    char path[96];
    std::snprintf(path, sizeof path, "base/maps/%d/map.ms3d", track);
    ground->LoadModelData(path);
  }
  if (!UsableGround(*ground)) {
    *refusedFile = "map.ms3d";
  } else if (!ReadWaypointFile(track)) {
    *refusedFile = "points/level.ai";
  }
  if (*refusedFile) {
    delete ground;
    return false;
  }
  trackCollisionModel = ground;
  trackCollisionModel->AssignSurfaceClasses();
  return true;
}

void StartRace(int track) {
  // the world and the grid, whose opponents' vehicles come from the game's random
  // numbers, then the race's piece of music, then everything else a race begins with
  SetUpRacePhysics();
  raceMusicIndex = GameRandom() % 4;
  ResetRaceState(track);
  // the camera opens behind the grid, looking down the racing line
  Vec3 direction, side;
  GridAxes(&direction, &side);
  SetCameraStart(direction, side);
}

void EndRace() {
  if (!TrackLoaded()) return;
  EndLapClock();  // records of a race left before its finish count too
  DestroyRacePhysics();
  delete trackCollisionModel;
  trackCollisionModel = nullptr;
  // the place stays for the menus after the race; the clock waits for the next one
  ResetRaceClock();
}
