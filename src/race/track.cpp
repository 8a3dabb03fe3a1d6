// The race's part of a track: its ground (the collision model, never drawn) and its
// racing line, the physics world and start grid built on them, and their release.
// What a track shows and sounds like (its drawn models, the music) the game loads
// around these (game/race_track.cpp).
#include <cmath>
#include <cstdio>

#include "assets/models.h"
#include "math/random.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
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

}  // namespace

bool TrackLoaded() { return trackCollisionModel != nullptr; }

TrackGround CollisionGround(const Ms3dModel* model) {
  TrackGround ground;
  if (!model || !model->vertices || !model->triangles) return ground;
  ground.vertices.resize(model->vertexCount > 0 ? model->vertexCount : 0);
  for (int i = 0; i < model->vertexCount; ++i) {
    const float* p = model->vertices[i].position;
    ground.vertices[i] = Vec3(p[0], p[1], p[2]);
  }
  ground.triangles.resize(model->triangleCount > 0 ? model->triangleCount : 0);
  for (int i = 0; i < model->triangleCount; ++i) {
    TerrainTriangle& t = ground.triangles[i];
    for (int k = 0; k < 3; ++k) t.indices[k] = model->triangles[i].vertexIndices[k];
    t.materialId = model->triangles[i].surfaceClass;
    t.flag = 0;
  }
  return ground;
}

void SetUpTrackPhysics(int playerVehicle) {
  GridHeading grid = SetUpRacePhysics(StartGrid{waypoints[0].position, waypoints[1].position, playerVehicle},
                                      CollisionGround(trackCollisionModel));
  SetCameraStart(grid.forward, grid.left);
}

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

void StartRace(int track, int playerVehicle) {
  // the world and the grid, whose opponents' vehicles come from the game's random
  // numbers, the camera behind it looking down the racing line, then the race's
  // piece of music and the opponents' ways of driving, then everything else a race begins with
  SetUpTrackPhysics(playerVehicle);
  raceMusicIndex = GameRandom() % 4;
  DrawOpponentDrivers();  // and the opponents' paces and lines
  ResetRaceState(track);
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
