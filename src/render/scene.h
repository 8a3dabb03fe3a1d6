// The 3D scene of one frame as the game hands it to the renderer: where the camera
// stands, the lights, the trucks and their wheels, the wheel dust, the ghost, the
// models of the track and the rain. The game fills it from the race every frame
// (game/scene_frame.cpp); the passes draw from it and from nothing of the race.
#pragma once

#include "math/units.h"
#include "math/vec.h"
#include "render/render.h"

struct SceneCamera {
  Vec3 eye;                   // the eye the lights see (the shaders' camera point)
  Vec3 viewer;                // rain streaks and dust grains turn to face this point
  double fieldOfView = 35.0;  // degrees, vertical: the projection the reflection gives back
};

// The four headlights, world space, by truck slot; a slot without a beam axis lights
// nothing.
struct SceneLights {
  Vec3 headlightPos[4];
  Vec3 headlightDir[4];
};

// One truck as drawn: its models, the body's placement (body to world space) and
// each wheel's on the body (wheel to body space), and where its wheels throw dust.
// The body model sits a little above the body's origin (the renderer's rule).
struct SceneTruck {
  bool inRace = false;  // a truck on the track: its dust moves on
  bool drawn = false;   // and one of the twelve vehicles: its models are drawn
  const Ms3dModel* bodyModel = nullptr;
  const Ms3dModel* wheelModel = nullptr;
  Mat4 body;
  Mat4 wheelPlacement[4];  // wheels 0, 1 front, 2, 3 rear
  // The dust cloud moves on with every frame whatever is shown; the grains blow back
  // along dustDrift and are drawn at each wheel that throws them.
  Vec3 dustDrift;
  Vec3 dustPoint[4];
  bool dustShown[4] = {false, false, false, false};
};

// The record lap's truck at its replayed pose.
struct SceneGhost {
  bool visible = false;
  const Ms3dModel* bodyModel = nullptr;
  const Ms3dModel* wheelModel = nullptr;
  Mat4 body;               // the body's placement, world space
  Mat4 wheelPlacement[4];  // on the body, body space
  float alpha = 0.45f;     // opacity: the game fades it where it overlaps the player
};

struct SceneFrame {
  Hundredths step = 0;  // the frame's length: rain, clouds, dust and the lightning move by it
  SceneCamera camera;
  SceneLights lights;
  // The reflection image the paint mirrors looks from here towards there.
  Vec3 reflectionFrom;
  Vec3 reflectionTowards;
  SceneTruck trucks[4];
  SceneGhost ghost;
  const Ms3dModel* track = nullptr;
  const Ms3dModel* trees = nullptr;
  Vec3 rainCentre;  // the rain falls about this point
};

// The truck in the garage behind the menus.
struct GarageScene {
  float clock = 0;  // the menus' clock: the camera sways with it
  const Ms3dModel* bodyModel = nullptr;
  const Ms3dModel* wheelModel = nullptr;
  float frontAxle = 0, rearAxle = 0;  // the vehicle's axle distances
};

// ---- the placements of a truck's parts ---------------------------------------------
// The placement of wheel w (0, 1 front; 2, 3 rear) on a truck body, in body space:
// the axle distances are columns 3 and 4 of the vehicle table.
Mat4 WheelPlacement(float frontAxle, float rearAxle, int wheel, float extension, float spin, float steer);
// The same for a garage wheel (drawing order 0..3): no roll, no steering.
Mat4 GarageWheelPlacement(float frontAxle, float rearAxle, int order);
// The garage's eye at a menu clock value.
Vec3 GarageEye(float clock);

// ---- the passes that draw it ---------------------------------------------------------
// The light set of this frame: the headlights, the sky light flashing with the
// lightning (run down by step), the scene light far above.
void SetVehicleLights(const SceneLights& lights, Hundredths step);
// The eye the light set hands the shaders, in the space of each model drawn.
void SetLightEye(const Vec3& eye);
// The reflection image: the track and the sky box seen from the player's truck,
// mirrored; the frame's projection is given back at the camera's field of view.
void DrawRaceReflection(const SceneFrame& scene);
// The trucks and their wheels under the sun and the headlights (the camera is placed);
// the light program stays bound for the track pass.
void DrawTrucksPass(const SceneFrame& scene);
void DrawVehicles(const SceneFrame& scene);
void DrawTrackPass(const SceneFrame& scene);  // the track model; unbinds the light program
void DrawSkyPass(Hundredths step);
void DrawSkyDome(Hundredths step);  // the clouds drift by step
// After the trucks, the track and the trees: the record truck, see-through, in a
// flat pale colour of its own, neither lit by the headlights nor writing depth.
void DrawGhost(const SceneGhost& ghost);
// Every truck's dust cloud moved on by the frame, and drawn at the wheels that throw it.
void UpdateWheelDust(const SceneFrame& scene);
// The rain about centre, the streaks facing viewer; the drops fall by step first.
void DrawRain(const Vec3& centre, const Vec3& viewer, Hundredths step);
// Moves the drops as DrawRain does, without drawing (rules tested apart).
void MoveRainDrops(const Vec3& centre, Hundredths step);
// The garage scene behind the menus, with the frame's step, light set and viewer.
void DrawGarageScene(const SceneFrame& frame, const GarageScene& garage);
