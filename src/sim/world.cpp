// The physics world of a race: its creation with the start grid, the track as static
// terrain, the step of a race frame and the world's destruction.
#include <vector>

#include "math/random.h"
#include "sim/sim.h"

namespace {

// The terrain arrays handed to the kit; they live as long as the world.
std::vector<Vec3> terrainVertices;
std::vector<TerrainTriangle> terrainTriangles;

}  // namespace

GridHeading PlaceStartGrid(const StartGrid& grid) {
  Vec3 d = grid.ahead - grid.start;
  d.y = 0;
  d.Normalize();
  Vec3 side = Vec3(0, 1, 0).Cross(d).Normalized();  // to the left of d

  for (int a = 0; a < 4; ++a) {
    Truck& t = trucks[a];
    if (a == 0) {
      t.vehicle = grid.playerVehicle;
    } else {
      // three opponents, all different from each other and from the player
      bool taken;
      do {
        t.vehicle = GameRandom() % 12;
        taken = t.vehicle == grid.playerVehicle;
        for (int b = 1; b < a; ++b) taken = taken || t.vehicle == trucks[b].vehicle;
      } while (taken);
    }
    t.index = a;
    float lateral = (a == 0 || a == 2) ? 1.8f : -1.8f;
    // the player starts last, 15 behind the first waypoint; opponent 3 level with it
    Vec3 position = grid.start - d * (15.0f - 5.0f * a) - side * lateral;
    position.y += 0.1f;
    t.Build(physicsWorld, position, d);
    t.startRotation = GetBodyRotation(t.body);
    t.startPosition = position;
    // a truck blocked at the end of the last race does not back out of this start
    t.ResetForRace();
  }
  simEvents.gridPlaced = true;
  return GridHeading{d, side};
}

GridHeading SetUpRacePhysics(const StartGrid& grid, const TrackGround& ground) {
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
  ResetPlayerDriving();
  GridHeading heading = PlaceStartGrid(grid);
  BuildTrackCollision(physicsWorld, ground);
  return heading;
}

void BuildTrackCollision(PhysicsWorld* world, const TrackGround& ground) {
  terrainVertices.clear();
  terrainTriangles.clear();
  if (!world || ground.vertices.empty() || ground.triangles.empty()) return;
  terrainVertices = ground.vertices;
  terrainTriangles = ground.triangles;
  TerrainMesh mesh;
  mesh.vertices = terrainVertices.data();
  mesh.vertexCount = static_cast<int>(terrainVertices.size());
  mesh.triangles = terrainTriangles.data();
  mesh.triangleCount = static_cast<int>(terrainTriangles.size());
  SetWorldTerrain(world, mesh);
}

namespace {

// The speed of every truck before anyone drives it this step: its wheel dust.
void UpdateWheelDustLevels() {
  for (Truck& t : trucks)
    if (t.body) t.dustLevel = WheelDustLevel(GetBodyVelocity(t.body).Length());
}

}  // namespace

void StepSimulation(Hundredths step, const PlayerInputs& inputs, const RaceStage& stage, RaceDrivers& race) {
  if (!physicsWorld) return;
  UpdateWheelDustLevels();
  UpdatePlayer(step, inputs, stage);
  if (trucks[0].body) race.PlayerDriven(trucks[0]);
  for (int i = 1; i < 4; ++i) race.DriveOpponent(trucks[i], step);
  AdvanceRaceWorld(step);
}

void AdvanceRaceWorld(Hundredths step) {
  if (!physicsWorld) return;
  UpdateFrontWheelDirections();
  // every sub-step goes by this step, whatever the frame clock says meanwhile
  controllerCallback.step = step;
  AdvanceWorld(physicsWorld, KitSeconds(step), kSubStepsPerFrame, nullptr);
}

void DestroyRacePhysics() {
  if (physicsWorld) DestroyPhysicsWorld(physicsWorld);
  physicsWorld = nullptr;
  for (Truck& t : trucks) t.body = nullptr;
  terrainVertices.clear();
  terrainTriangles.clear();
  simEvents = SimEvents();  // nothing of the world gone is heard
}
