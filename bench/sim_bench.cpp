// The simulation step of a race frame on a generated track: four trucks, the
// player's and the opponents' driving, the dynamics and the kit's four sub-steps.
// Also the kit alone: one sub-step of four truck bodies with their sixteen wheel
// sensors on the same collision mesh, with a controller that only holds a force.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/track_physics.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "race/race.h"
#include "render/render.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

void GoToBuildDirectory() {
  if (const char* build = std::getenv("TH_BUILD_DIR")) {
    if (chdir(build) == 0) return;
  }
  std::FILE* f = std::fopen("base/maps/1/map.ms3d", "rb");
  if (f) {
    std::fclose(f);
    return;
  }
  if (chdir("..") != 0) return;
}

void BM_StepSimulation(benchmark::State& state) {
  GoToBuildDirectory();
  int track = int(state.range(0));
  if (!testcommon::LoadTrackCollision(track)) {
    state.SkipWithError("no generated track: build the content, run from the build directory");
    return;
  }
  soundOn = false;
  selectedCar = 0;
  carRating[0] = 0.6f;
  SetUpTrackPhysics(selectedCar);
  frameStep = 1.67f;
  raceCountdown = true;
  for (int i = 0; i < 200; ++i) StepRaceWorld(RaceStep());
  raceCountdown = false;
  keys[kKeyUp] = true;
  int target = 0;
  auto drive = [&target] {
    // the player follows the waypoints on the arrow keys
    Truck& t = trucks[0];
    Vec3 to = waypoints[target].position - GetBodyPosition(t.body);
    to.y = 0;
    if (to.Length() < 15) target = target == lastWaypoint ? 0 : target + 1;
    float angle = YawDifference(t.flatForward, to);
    keys[kKeyUp] = true;
    keys[kKeyLeft] = angle > 0.05f;
    keys[kKeyRight] = angle < -0.05f;
    StepRaceWorld(RaceStep());
  };
  for (int i = 0; i < 120; ++i) drive();  // under way
  for (auto _ : state) drive();
  keys[kKeyUp] = keys[kKeyLeft] = keys[kKeyRight] = false;
  state.counters["triangles"] = trackCollisionModel->triangleCount;
  DestroyRacePhysics();
}
BENCHMARK(BM_StepSimulation)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

class HoldWeight : public ControllerCallback {
 public:
  void OnControl(Controller* c) override { SetControlForce(c, Vec3(0, 800, 0)); }
};

void BM_KitSubStep(benchmark::State& state) {
  GoToBuildDirectory();
  if (!testcommon::LoadTrackCollision(int(state.range(0)))) {
    state.SkipWithError("no generated track: build the content, run from the build directory");
    return;
  }
  PhysicsWorld* world = CreatePhysicsWorld(SizeInfo(), nullptr, Vec3(0, -8, 0));
  for (int row = 0; row <= 4; ++row) SetWorldMaterial(world, row, 0.0f, 0.1f);
  const TrackGround ground = CollisionGround(trackCollisionModel);
  BuildTrackCollision(world, ground);
  HoldWeight hold;
  Vec3 d = waypoints[1].position - waypoints[0].position;
  d.y = 0;
  d.Normalize();
  for (int a = 0; a < 4; ++a) {
    RigidBody* b = CreateWorldBody(world);
    Geometry* chassis = AddBodyGeometry(b);
    SetGeometryBox(chassis, kChassisSize);
    SetGeometryTransform(chassis, Transform(Mat3::Identity(), Vec3(0, 0.5f, 0)));
    Geometry* cab = AddBodyGeometry(b);
    SetGeometryBox(cab, kCabSize);
    SetGeometryTransform(cab, Transform(Mat3::Identity(), Vec3(-0.6f, 1.3f, 0)));
    for (int w = 0; w < 4; ++w) SetSensorLine(AddBodySensor(b), wheelSensorOrigin[w], Vec3(0, -1, 0));
    AddBodyController(b, &hold, 0);
    SetBodyInertia(b, BoxInertiaDiagonal(kCabSize, kTruckMass));
    SetBodyMass(b, kTruckMass);
    // hovering where the springs would carry it: every line meets the road
    SetBodyPosition(b, waypoints[0].position - d * (15.0f - 5.0f * a) + Vec3(0, 0.8f, 0));
  }
  const float subStep = KitSeconds(1.67f) / kSubStepsPerFrame;
  for (auto _ : state) AdvanceWorld(world, subStep, 1, nullptr);
  DestroyPhysicsWorld(world);
}
BENCHMARK(BM_KitSubStep)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
