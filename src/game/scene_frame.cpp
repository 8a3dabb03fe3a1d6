// The frame's 3D scene from the race: the game reads the trucks, the camera, the
// ghost and the track and hands the renderer plain poses, models and points.
#include "game/scene_frame.h"

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

SceneFrame sceneFrame;

namespace {

// Where each wheel throws its dust, body space (x forward, z to the right); the
// height follows the wheel's spring.
constexpr float kDustPoints[4][2] = {{2.0f, -1.1f}, {2.0f, 1.1f}, {-1.8f, 1.1f}, {-1.8f, -1.1f}};

bool IsVehicle(int v) { return v >= 0 && v < 12; }

// a truck is about 4.5 long: fully shown from two lengths away, faintest at half a
// length and nearer
constexpr float kGhostAlpha = 0.45f;
constexpr float kGhostFaintAlpha = 0.05f;
constexpr float kGhostFadeFar = 9.0f;
constexpr float kGhostFadeNear = 2.25f;

void FillLights(SceneLights& lights) {
  for (int i = 0; i < 4; ++i) {
    lights.headlightPos[i] = headlightPos[i];
    lights.headlightDir[i] = headlightDir[i];
  }
}

void FillTruck(const Truck& truck, SceneTruck& out) {
  out = SceneTruck();
  if (!truck.body) return;
  out.inRace = true;
  const Transform pose = GetBodyTransform(truck.body);
  out.body = Mat4::FromTransform(pose);
  const int v = truck.vehicle;
  if (IsVehicle(v)) {
    out.drawn = true;
    out.bodyModel = carModels[v];
    out.wheelModel = wheelModels[v];
    for (int w = 0; w < 4; ++w)
      out.wheelPlacement[w] = WheelPlacement(vehicleTable[v][3], vehicleTable[v][4], w, truck.wheelExtension[w],
                                             truck.wheelSpin[w], truck.steer);
  }
  // the grains blow back against the truck's motion
  Vec3 back = -GetBodyVelocity(truck.body);
  back.Normalize();
  back *= 100.0f;
  out.dustDrift = back;
  for (int w = 0; w < 4; ++w) {
    out.dustPoint[w] = pose.Apply(Vec3(kDustPoints[w][0], -truck.wheelExtension[w], kDustPoints[w][1]));
    // no dust before the start; wheelSurface is that of the truck stepped last
    out.dustShown[w] = !raceCountdown && wheelSurface[w] == 0;
  }
}

void FillGhost(SceneGhost& out, const Vec3& player, bool playerInRace) {
  out = SceneGhost();
  GhostSample pose;
  if (!GhostVisible(&pose)) return;
  const int v = ghostReplay.vehicle;
  if (!IsVehicle(v) || !carModels[v]) return;
  out.visible = true;
  out.bodyModel = carModels[v];
  out.wheelModel = wheelModels[v];
  const Vec3 side = pose.forward.Cross(pose.up);  // body z, to the right
  out.body = Mat4::FromTransform(Transform(Mat3(pose.forward, pose.up, side), pose.position));
  // wheels at rest, half out of their springs, turning with nothing
  for (int w = 0; w < 4; ++w)
    out.wheelPlacement[w] = WheelPlacement(vehicleTable[v][3], vehicleTable[v][4], w, 0.82f, 0.0f, 0.0f);
  out.alpha = playerInRace ? GhostAlpha((pose.position - player).Length()) : kGhostAlpha;
}

}  // namespace

float GhostAlpha(float distance) {
  if (!(distance > kGhostFadeNear)) return kGhostFaintAlpha;  // NaN too: the safe side
  if (distance >= kGhostFadeFar) return kGhostAlpha;
  const float t = (distance - kGhostFadeNear) / (kGhostFadeFar - kGhostFadeNear);
  const float eased = t * t * (3.0f - 2.0f * t);  // no kink at either end
  return kGhostFaintAlpha + (kGhostAlpha - kGhostFaintAlpha) * eased;
}

double SceneFieldOfView() {
  // the pause menu lies over the race's own picture
  const bool race = gameState == kRaceState || gameState == kPauseState;
  return race ? 65.0 + 0.5 * double(cameraFovSpeed) : 35.0;
}

void FillRaceScene(SceneFrame& scene) {
  scene.step = frameStep;
  scene.camera.fieldOfView = SceneFieldOfView();
  FillLights(scene.lights);
  const Vec3 player = trucks[0].body ? GetBodyPosition(trucks[0].body) : Vec3();
  // drawn before the camera moves: the image looks towards last frame's eye
  scene.reflectionFrom = player;
  scene.reflectionTowards = cameraEye;
  for (int slot = 0; slot < 4; ++slot) FillTruck(trucks[slot], scene.trucks[slot]);
  FillGhost(scene.ghost, player, trucks[0].body != nullptr);
  scene.track = trackVisualModel;
  scene.trees = trackTreeModel;
  scene.rainCentre = player;
}

void FillRaceCamera(SceneFrame& scene) {
  scene.camera.eye = cameraEye;
  scene.camera.viewer = viewerPoint;
}

void DrawMenuGarage() {
  SceneFrame& scene = sceneFrame;
  scene.step = frameStep;
  scene.camera.fieldOfView = SceneFieldOfView();
  // the menus keep the last race's viewer and headlights
  scene.camera.viewer = viewerPoint;
  FillLights(scene.lights);
  GarageScene garage;
  garage.clock = menuClock;
  const int car = IsVehicle(selectedCar) ? selectedCar : 0;
  garage.bodyModel = carModels[car];
  garage.wheelModel = wheelModels[car];
  garage.frontAxle = vehicleTable[car][3];
  garage.rearAxle = vehicleTable[car][4];
  // the eye is the garage's while the menus are up: the first race frame's
  // reflection, drawn before the race camera moves, looks towards it
  cameraEye = GarageEye(menuClock);
  scene.camera.eye = cameraEye;
  DrawGarageScene(scene, garage);
}
