// Track and vehicle models: what one race loads and releases, and the vehicle models
// loaded once after the start-up screen.
#include <cmath>
#include <cstdio>

#include "assets/models.h"
#include "audio/audio.h"
#include "game/game.h"
#include "math/random.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

Ms3dModel* trackCollisionModel = nullptr;
Ms3dModel* trackVisualModel = nullptr;
Ms3dModel* trackTreeModel = nullptr;
Ms3dModel* carModels[12] = {};
Ms3dModel* wheelModels[12] = {};
int raceMusicIndex = 0;

namespace {

// A new model, filled from path when the number lies in the file's range. Textures need
// a rendering context; without one (the race runner) the model keeps texture 0.
Ms3dModel* LoadModel(const char* folder, int number, const char* file, int lastNumber, bool textures) {
  Ms3dModel* model = new Ms3dModel();
  if (number < 1 || number > lastNumber) return model;  // left empty
  char path[96];
  std::snprintf(path, sizeof path, "base/%s/%d/%s", folder, number, file);
  if (model->LoadModelData(path) && textures && PlatformHasContext()) {
    LoadMaterialTextures(*model);
  }
  return model;
}

void DeleteModel(Ms3dModel*& model) {
  delete model;
  model = nullptr;
}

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

bool LoadTrack(int track) {
  if (TrackLoaded()) UnloadTrack();  // callers unload first; never leak a race

  // A race needs ground and a racing line: without the collision model every truck
  // falls for ever, without the waypoints no one can follow the course. Such a track
  // is refused before anything else changes, and the menus stay where they were.
  Ms3dModel* ground = LoadModel("maps", track, "map.ms3d", 20, false);
  const char* refused = nullptr;
  if (!UsableGround(*ground)) {
    refused = "map.ms3d";
  } else if (!ReadWaypointFile(track)) {
    refused = "points/level.ai";
  }
  if (refused) {
    delete ground;
    char text[160];
    std::snprintf(text, sizeof text, "Track %d could not be loaded:\nbase/maps/%d/%s is missing or damaged.", track,
                  track, refused);
    PlatformMessageBox("ERROR", text, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
    return false;
  }

  ScatterRainDrops();
  if (musicOn) menuMusic.StopRewind();

  trackCollisionModel = ground;
  trackCollisionModel->AssignSurfaceClasses();
  trackVisualModel = LoadModel("maps", track, "mapvisual.ms3d", 20, true);
  trackTreeModel = LoadModel("maps", track, "trees.ms3d", 30, true);

  SetUpTrackPhysics(selectedCar);

  raceMusicIndex = GameRandom() % 4;
  char musicPath[32];
  std::snprintf(musicPath, sizeof musicPath, "./base/music/%d.maf", raceMusicIndex + 1);
  raceMusic.Open(musicPath, true, true);
  if (musicOn) raceMusic.Play();

  ResetRaceState();
  StartLapClock(track);
  newCarWon = false;
  musicFade = -1.5f;  // the race music rises from silence
  return true;
}

void UnloadTrack() {
  if (!TrackLoaded()) return;
  EndLapClock();  // records of a race left before its finish count too
  StopRaceSounds();
  DestroyRacePhysics();
  DeleteModel(trackCollisionModel);
  DeleteModel(trackVisualModel);
  DeleteModel(trackTreeModel);
  if (musicOn) raceMusic.StopRewind();
  raceMusic.Release();
  if (gameState > kRaceState && musicOn) menuMusicPending = true;
  // the place stays for the menus after the race; the clock waits for the next one
  ResetRaceClock();
}

void LoadVehicleModels() {
  for (int v = 1; v <= 12; ++v) {
    DeleteModel(carModels[v - 1]);
    carModels[v - 1] = LoadModel("cars", v, "car.ms3d", 12, true);
    DeleteModel(wheelModels[v - 1]);
    wheelModels[v - 1] = LoadModel("cars", v, "wheel.ms3d", 12, true);
  }
}
