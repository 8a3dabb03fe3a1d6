// A track as the game loads it: the race's ground, racing line and start grid, and
// around them what the player sees and hears of the track (its drawn models, fresh
// rain, the race's music), and the vehicle models loaded once after the start-up screen.
#include <cstdio>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "platform/platform.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

// A new model, filled from base/folder/number/file when the number lies in the
// file's range. Textures need a rendering context; without one (the race runner) the
// model keeps texture 0.
Ms3dModel* LoadDrawnModel(const char* folder, int number, const char* file, int lastNumber) {
  Ms3dModel* model = new Ms3dModel();
  if (number < 1 || number > lastNumber) return model;  // left empty
  char path[96];
  std::snprintf(path, sizeof path, "base/%s/%d/%s", folder, number, file);
  if (model->LoadModelData(path) && PlatformHasContext()) LoadMaterialTextures(*model);
  return model;
}

void DeleteModel(Ms3dModel*& model) {
  delete model;
  model = nullptr;
}

}  // namespace

bool LoadTrack(int track) {
  if (TrackLoaded()) UnloadTrack();  // callers unload first; never leak a race

  const char* refused = nullptr;
  if (!ReadTrack(track, &refused)) {
    // the menus stay where they were
    char text[160];
    std::snprintf(text, sizeof text, "Track %d could not be loaded:\nbase/maps/%d/%s is missing or damaged.", track,
                  track, refused);
    PlatformMessageBox("ERROR", text, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
    return false;
  }

  // (the rain takes its random numbers before the start grid does)
  ScatterRainDrops();
  if (musicOn) menuMusic.StopRewind();
  trackVisualModel = LoadDrawnModel("maps", track, "mapvisual.ms3d", 20);
  trackTreeModel = LoadDrawnModel("maps", track, "trees.ms3d", 30);

  StartRace(track, selectedCar);

  char musicPath[32];
  std::snprintf(musicPath, sizeof musicPath, "./base/music/%d.maf", raceMusicIndex + 1);
  raceMusic.Open(musicPath, true, true);
  if (musicOn) raceMusic.Play();
  newCarWon = false;
  musicFade = -1.5f;  // the race music rises from silence
  return true;
}

void UnloadTrack() {
  if (!TrackLoaded()) return;
  EndRace();
  StopRaceSounds();
  DeleteModel(trackVisualModel);
  DeleteModel(trackTreeModel);
  if (musicOn) raceMusic.StopRewind();
  raceMusic.Release();
  if (gameState > kRaceState && musicOn) menuMusicPending = true;
}

void LoadVehicleModels() {
  for (int v = 1; v <= 12; ++v) {
    DeleteModel(carModels[v - 1]);
    carModels[v - 1] = LoadDrawnModel("cars", v, "car.ms3d", 12);
    DeleteModel(wheelModels[v - 1]);
    wheelModels[v - 1] = LoadDrawnModel("cars", v, "wheel.ms3d", 12);
  }
}
