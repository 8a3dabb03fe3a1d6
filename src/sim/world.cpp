// The physics world of a race: its creation with the start grid, the track as static
// terrain, the per-frame advance and its destruction.
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "game/game.h"
#include "math/random.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/render.h"
#include "sim/sim.h"

namespace {

// The terrain arrays handed to the kit; they live as long as the world.
std::vector<Vec3> terrainVertices;
std::vector<TerrainTriangle> terrainTriangles;

}  // namespace

void PlaceStartGrid() {
  Vec3 d = waypoints[1].position - waypoints[0].position;
  d.y = 0;
  d.Normalize();
  Vec3 side = Vec3(0, 1, 0).Cross(d).Normalized();  // to the left of d
  SetCameraStart(d, side);

  for (int a = 0; a < 4; ++a) {
    Truck& t = trucks[a];
    if (a == 0) {
      t.vehicle = selectedCar;
    } else {
      // three opponents, all different from each other and from the player
      bool taken;
      do {
        t.vehicle = GameRandom() % 12;
        taken = t.vehicle == selectedCar;
        for (int b = 1; b < a; ++b) taken = taken || t.vehicle == trucks[b].vehicle;
      } while (taken);
    }
    t.index = a;
    float lateral = (a == 0 || a == 2) ? 1.8f : -1.8f;
    // the player starts last, 15 behind the first waypoint; opponent 3 level with it
    Vec3 position = waypoints[0].position - d * (15.0f - 5.0f * a) - side * lateral;
    position.y += 0.1f;
    t.Build(physicsWorld, position, d);
    t.startRotation = GetBodyRotation(t.body);
    t.aiWaypoint = 0;
    t.aiLookahead = 0;
    t.checkpointsPassed = 0;
    t.nextCheckpoint = 0;
    t.laps = 0;
    t.driveForce = 0;
    t.steer = 0;
    // a truck blocked at the end of the last race does not back out of this start
    t.aiStuckTimer = 0;
    t.aiReverseTimer = 0;
    t.aiReversing = false;

    if (soundOn) {
      engineSound[a].Play();
      engineSound[a].SetGain(0);
      if (a == 0) {
        enginePassSound.Play();
        enginePassSound.SetGain(0);
      }
      stSound.Play();
      stSound.SetGain(0);
    }
  }
}

void SetUpRacePhysics() {
  DestroyRacePhysics();  // a world left over from an earlier track goes first
  SizeInfo sizes;
  sizes.rigidBodiesCount = 80;
  sizes.animatedBodiesCount = 1;
  sizes.rigidParticleCount = 0;
  sizes.controllersCount = 50;
  sizes.overlappedPairsCount = 81 * 80 / 2;
  sizes.geometriesCount = 89;
  sizes.constraintsCount = 448;
  sizes.constraintSetsCount = 100;
  sizes.constraintBufferSize = 2000;
  sizes.sensorsCount = 100;
  sizes.terrainNodesStartCount = 200;
  sizes.terrainNodesGrowByCount = -1;
  physicsWorld = CreatePhysicsWorld(sizes, nullptr, Vec3(0, -8, 0));
  // all grip comes from the wheel forces: the kit's contacts are frictionless
  for (int row = 0; row <= 4; ++row) SetWorldMaterial(physicsWorld, row, 0.0f, 0.1f);
  PlaceStartGrid();
  BuildTrackCollision(physicsWorld);
}

void BuildTrackCollision(PhysicsWorld* world) {
  terrainVertices.clear();
  terrainTriangles.clear();
  const Ms3dModel* model = trackCollisionModel;
  if (!world || !model || !model->vertices || !model->triangles) return;
  terrainVertices.resize(model->vertexCount > 0 ? model->vertexCount : 0);
  for (int i = 0; i < model->vertexCount; ++i) {
    const float* p = model->vertices[i].position;
    terrainVertices[i] = Vec3(p[0], p[1], p[2]);
  }
  terrainTriangles.resize(model->triangleCount > 0 ? model->triangleCount : 0);
  for (int i = 0; i < model->triangleCount; ++i) {
    TerrainTriangle& t = terrainTriangles[i];
    for (int k = 0; k < 3; ++k) t.indices[k] = model->triangles[i].vertexIndices[k];
    t.materialId = model->triangles[i].surfaceClass;
    t.flag = 0;
  }
  TerrainMesh mesh;
  mesh.vertices = terrainVertices.data();
  mesh.vertexCount = static_cast<int>(terrainVertices.size());
  mesh.triangles = terrainTriangles.data();
  mesh.triangleCount = static_cast<int>(terrainTriangles.size());
  SetWorldTerrain(world, mesh);
}

void StepSimulation() {
  if (!physicsWorld) return;
  // a stalled frame moves the race on by the capped step, never by one huge step
  const Hundredths step = RaceStep();
  UpdatePlayer(step);
  for (int i = 1; i < 4; ++i) UpdateOpponent(trucks[i], step, carRating[0]);
  UpdateFrontWheelDirections();
  AdvanceWorld(physicsWorld, step * kKitSecondsPerFrameStep, kSubStepsPerFrame, nullptr);
  AdvanceLapClock(step);
}

void DestroyRacePhysics() {
  if (physicsWorld) DestroyPhysicsWorld(physicsWorld);
  physicsWorld = nullptr;
  for (Truck& t : trucks) t.body = nullptr;
  terrainVertices.clear();
  terrainTriangles.clear();
}
