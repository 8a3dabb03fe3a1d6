/*
 * Builds a flat physics world and shares it through the global physicsWorld, which PlaceTruck and
 * AdvanceFrame use, so Create must run before either.
 */
#include "scene_util.h"

#include "app/app.h"
#include "sim/sim.h"

void FlatWorld::Create(int surface, float half, int cells) {
  world = CreatePhysicsWorld(SizeInfo(), nullptr, Vec3(0, -8, 0));
  for (int row = 0; row <= 4; ++row) SetWorldMaterial(world, row, 0.0f, 0.1f);
  ground = MakeFlatGround(half, cells, 0.0f, surface);
  SetWorldTerrain(world, ground.Mesh());
  physicsWorld = world;
}

void FlatWorld::Destroy() {
  DestroyPhysicsWorld(world);
  world = nullptr;
  physicsWorld = nullptr;
  // The truck slots outlive the world, so none may keep a body from it.
  for (Truck& t : trucks) t.body = nullptr;
}

void PlaceTruck(int slot, const Vec3& position, const Vec3& direction) {
  Truck& t = trucks[slot];
  // Clears what an earlier use of the slot left, rpm and wheel spin included.
  t = Truck();
  t.index = slot;
  t.Build(physicsWorld, position, direction);
  t.startRotation = GetBodyRotation(t.body);
}

void AdvanceFrame(float step) {
  frameStep = step;
  UpdateFrontWheelDirections();
  // A step of 5 hundredths advances the world 5 x 0.024 = 0.12 kit seconds.
  AdvanceWorld(physicsWorld, step * kKitSecondsPerFrameStep, kSubStepsPerFrame, nullptr);
}
