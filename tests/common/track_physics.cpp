/*
 * Loads a track's collision model into the global trackCollisionModel, which is replaced once the
 * new file has been read, and sets up the physics on top.
 */
#include "common/track_physics.h"

#include <cstdio>

#include "assets/models.h"
#include "game/game.h"
#include "race/race.h"
#include "sim/sim.h"

namespace testcommon {

bool LoadTrackCollision(int track) {
  if (!ReadWaypointFile(track)) return false;
  char path[64];
  std::snprintf(path, sizeof path, "base/maps/%d/map.ms3d", track);
  Ms3dModel* model = new Ms3dModel;
  if (!model->LoadModelData(path) || model->triangleCount == 0) {
    delete model;
    return false;
  }
  model->AssignSurfaceClasses();
  delete trackCollisionModel;
  trackCollisionModel = model;
  return true;
}

bool LoadTrackPhysics(int track) {
  UnloadTrackPhysics();
  if (!LoadTrackCollision(track)) return false;
  SetUpTrackPhysics(selectedCar);
  return true;
}

void UnloadTrackPhysics() {
  DestroyRacePhysics();
  delete trackCollisionModel;
  // The null keeps the next delete, here or in LoadTrackCollision, from freeing the same model
  // twice.
  trackCollisionModel = nullptr;
}

}  // namespace testcommon
