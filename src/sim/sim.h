// Vehicle simulation: the physics world of a race, the trucks, their dynamics and
// the player's driving. It is handed its step, the player's inputs and the race's
// part, and publishes what a step did (SimEvents, the trucks' last-step fields) for
// the game to hear and draw.
#pragma once
#include <vector>

#include "math/units.h"
#include "math/vec.h"
#include "physics/kit.h"

// Truck geometry and mass, shared by every vehicle.
constexpr float kTruckMass = 100.0f;
const Vec3 kChassisSize(6.0f, 1.0f, 2.6f);  // at (0, 0.5, 0) in body space
const Vec3 kCabSize(2.5f, 0.6f, 2.6f);      // at (-0.6, 1.3, 0)
// A step of the race is given in hundredths of a second, like every rule written per
// frame; the kit counts seconds of its own, 0.024 to a hundredth. A step advances the
// world by KitSeconds(step) in kSubStepsPerFrame equal sub-steps.
constexpr float kKitSecondsPerFrameStep = 0.024f;
constexpr int kSubStepsPerFrame = 4;
inline float KitSeconds(Hundredths step) { return step * kKitSecondsPerFrameStep; }

class Truck {
 public:
  Truck();
  virtual ~Truck() = default;

  RigidBody* body = nullptr;               // the truck's kit body (stale after the world is destroyed)
  float wheelExtension[4] = {0, 0, 0, 0};  // 1 - sensor depth, 0.65..1 (1 = hanging free)
  int index = -1;                          // slot 0..3 in trucks
  float driveForce = 0;                    // along the truck's x axis at each rear wheel; < 0 backwards
  float targetRpm = 0;
  float rpm = 0;
  float steer = 0;         // front-wheel angle, radians, positive turns left
  float rearSlipGrip = 0;  // rear grip factor of the latest contact
  // the rear axle's sideways speed over the ground, smoothed over about a quarter of
  // a second of game time (speed units); 0 while the rear wheels are off the ground
  float rearSideSpeed = 0;
  float wheelSpin[4] = {0, 0, 0, 0};  // rolling angles, drawn as degrees
  int aiWaypoint = 0;
  int aiLookahead = 0;
  int vehicle = 0;  // row of vehicleTable and model set, 0..11
  float aiReverseTimer = 0;
  float aiStuckTimer = 0;
  bool aiReversing = false;
  Mat3 startRotation;
  Vec3 startPosition;  // where the start grid put it
  bool reverseArmed = false;
  bool braking = false;
  int wantedGear = 0;  // -1 reverse, 1..5
  int gear = 0;
  float crashTimer = 0;
  int laps = 0;
  int nextCheckpoint = 0;
  int checkpointsPassed = 0;
  float rearGrip = 0;
  float frontGrip = 0;
  Vec3 frontWheelDir;  // world direction the steered front wheels roll in
  Vec3 flatForward;    // x axis in world space, y = 0, normalised

  // What the last step left for the sound and the pictures (the game acts on it):
  Vec3 headlightPos;      // world position of the headlights, 2.5 ahead and 1 up
  Vec3 headlightDir;      // their beam axis, tilted down
  float dustLevel = 0;    // 0..1, the wheel dust by speed (WheelDustLevel)
  float engineGain = 0;   // the player's engine under load (the coasting loop: 1 - this)
  float enginePitch = 0;  // the player's engine note, EnginePitch(rpm)
  Vec3 skidPosition;      // the player's: where the tyres' skid is heard,
  Vec3 skidVelocity;      // and how fast the truck moves there

  // Everything a race start resets (the placement on the grid aside: body, index,
  // vehicle, startRotation and startPosition are the grid's). See trucks.cpp for what
  // carries over.
  void ResetForRace();
  void Build(PhysicsWorld* world, const Vec3& position, const Vec3& direction);
  void Recover();
  // Stands the truck at position with its +x along the horizontal of direction, upright,
  // with no motion at all and no drive: the player's recovery to the road.
  void PlaceStanding(const Vec3& position, const Vec3& direction);
  // One sub-step of the truck's forces; step is the race step (hundredths) the world
  // is being advanced by, of which this sub-step is a kSubStepsPerFrame-th.
  void StepDynamics(Controller* controller, Hundredths step);
};

extern Truck trucks[4];                  // entry 0 the player's; whole run
extern float vehicleTable[18][5];        // power, rating 1, rating 2, front axle, rear axle
extern PhysicsWorld* physicsWorld;       // one race; null outside a race
extern const Vec3 wheelSensorOrigin[4];  // body space, where each wheel's sensor line starts
extern int wheelSurface[4];              // surface under wheels 0..3 of the truck stepped last [-67]

class TruckControllerCallback : public ControllerCallback {
 public:
  void OnControl(Controller* controller) override;
  Hundredths step = 0;  // the step being advanced: AdvanceRaceWorld sets it before the advance
};
extern TruckControllerCallback controllerCallback;  // steps every truck's forces, whole run

// What happened since the game last took the events: the sim only publishes, the game
// plays the sounds (game/sound_cues.cpp).
struct SimEvents {
  bool gridPlaced = false;   // a start grid was placed: the engines' loops start, silent
  bool gearChanged = false;  // the player's gearbox changed gear (the click)
  int crashBand = -1;        // the player's truck crashed: CrashSoundBand 0..3, or -1 none
  Vec3 crashPosition;        // where, and
  Vec3 crashVelocity;        // how fast the truck moved
};
extern SimEvents simEvents;
SimEvents TakeSimEvents();  // the events so far; simEvents starts afresh

// The drag of a truck's body for one sub-step: the normal regime (rolling and air
// drag) and, below speed 1 with no drive command or a brake, the crawling hold (see
// dynamics.cpp). forward is the body's x axis, wheelForce the sum of the wheel
// forces of this sub-step.
Vec3 TruckDrag(const Vec3& velocity, const Vec3& forward, float rolling, float driveForce, const Vec3& wheelForce,
               float subStepSeconds);

// Which crash sound a body angular momentum of this size calls for: 0..3, or -1.
int CrashSoundBand(float angularMomentum);

void FillVehicleTable();

// Where a race's grid lines up: behind the first waypoint, facing the second.
struct StartGrid {
  Vec3 start;             // the first waypoint
  Vec3 ahead;             // the second; only the horizontal direction to it counts
  int playerVehicle = 0;  // the player's choice, 0..11
};
// The grid's heading: forward (horizontal, unit) and to its left, for the chase
// camera's opening.
struct GridHeading {
  Vec3 forward;
  Vec3 left;
};
// The track's ground as the physics sees it: triangles of indices into vertices, each
// with its surface class in materialId (0 road, 1 verge, 2 rough ground).
struct TrackGround {
  std::vector<Vec3> vertices;
  std::vector<TerrainTriangle> triangles;
};
// The start grid of SetUpRacePhysics: vehicles, placement and every truck's race
// fields reset; publishes gridPlaced.
GridHeading PlaceStartGrid(const StartGrid& grid);
// frontWheelDir of every truck from its body and steer (before each advance).
void UpdateFrontWheelDirections();
// A new world (an earlier one goes first), the start grid, then the ground; the
// player's driving starts afresh (ResetPlayerDriving).
GridHeading SetUpRacePhysics(const StartGrid& grid, const TrackGround& ground);
// The ground as the world's terrain; the world keeps a copy as long as it lives. No
// triangles, no terrain.
void BuildTrackCollision(PhysicsWorld* world, const TrackGround& ground);

// The player's controls in a step, mapped from the keys and the pad by the game.
struct PlayerInputs {
  bool accelerate = false;
  bool brake = false;
  bool left = false;
  bool right = false;
  float padSteer = 0;  // the stick, -1 full left .. 1 full right; the keys go first
  float rating = 0;    // the power rating of the player's vehicle
};
// Where the race stands, as the driving sees it.
struct RaceStage {
  bool countdown = false;  // held on the grid
  bool finished = false;   // the player crossed the line: brake to a stop
};
// What the race does in a step besides the physics, between the driving of the
// player's truck and the advance of the world: its rules for the player's truck (the
// checkpoints) and the opponents' driving. Whoever runs the race hands it in.
class RaceDrivers {
 public:
  virtual ~RaceDrivers() = default;
  virtual void PlayerDriven(Truck& player) = 0;
  virtual void DriveOpponent(Truck& opponent, Hundredths step) = 0;
};
// One step of the race world by step hundredths: the wheel dust of every truck, the
// player's truck from its inputs, the race's part, then AdvanceRaceWorld. Nothing
// without a world.
void StepSimulation(Hundredths step, const PlayerInputs& inputs, const RaceStage& stage, RaceDrivers& race);
// The world's advance of a step, the trucks driven or not: the front wheels'
// directions, then KitSeconds(step) in kSubStepsPerFrame sub-steps, each truck's
// forces by this step.
void AdvanceRaceWorld(Hundredths step);
void DestroyRacePhysics();  // DestroyPhysicsWorld and the terrain arrays

// ---- engine and gearbox, every truck -------------------------------------------
// Engine speed per unit of speed in gears 1 (and reverse) to 5; 0 in neutral.
float GearRpmFactor(int gear);
// The engine speed goes a tenth of the way to the gear's speed per hundredth of a
// second; neutral idles at 1000.
void UpdateEngineSpeed(Truck& t, float speed, Hundredths frameTime);
float EnginePitch(float rpm);  // the engine sound's pitch at an engine speed
// The automatic gearbox: each gear up to its top speed (every gear ends at about
// 8000 rpm with the ratios of the engine), the fifth above the fourth's.
constexpr float kGearTopSpeed[4] = {9.0f, 12.9f, 18.0f, 22.0f};
int GearForSpeed(float speed);  // 1..5
// Under the accelerator each rear wheel on the ground drives with kGearDrive of the
// gear in use times the truck's power (its rating times kPowerPerRating).
constexpr float kGearDrive[5] = {200.0f, 150.0f, 100.0f, 80.0f, 60.0f};
constexpr float kPowerPerRating = 1.35f;
// Above kLimiterSpeed each rear wheel's drive falls by kLimiterRate per unit of speed.
constexpr float kLimiterSpeed = 25.0f;
constexpr float kLimiterRate = 50.0f;
// The body's drag: rolling (per surface, per speed squared) and air (per speed).
constexpr float kRoadRollingDrag = 0.1f;
constexpr float kAirDrag = 1.5f;
// The most sideways force a wheel holds the ground with, before the grip factors.
constexpr float kSidewaysForce = 150.0f;
// A truck's wheel dust, 0..1: none below speed 2, full from speed 12.
float WheelDustLevel(float speed);
// Held still on the start grid: no drive to speak of, wheels straight, no motion.
void HoldOnGrid(Truck& t);

// ---- player driving ------------------------------------------------------------
// The rear slides while its axle moves sideways over the ground faster than this
// (speed units; about 2 km/h on the HUD's scale, 1 to 2 degrees off the heading in
// a bend): the skid sound and the drift meter follow it. At the opponents' pace the
// rear slides in short spells, too short to score; a third faster it slides through
// the bends.
constexpr float kRearSlideSpeed = 0.3f;
inline bool RearSlides(const Truck& t) { return t.rearSideSpeed > kRearSlideSpeed; }
extern float throttle;        // 0..1 blend engine (under load) / engine-pass (coasting)
extern float skidVolume;      // 0..1
extern float driftLevel;      // 0..4, rises while the rear slides above speed 8; whole run (not reset at a start)
extern float driftScore;      // points of the drift on show (HUD), while driftLevel > 1; 0 otherwise
extern float playerSpeed;     // length of the player's velocity
extern float cameraFovSpeed;  // the same, for the race field of view
// The player's driving at a race start (player.cpp says what carries over).
void ResetPlayerDriving();
// The player's truck for one step: inputs to drive force, steering and gears, the
// engine, the skid and the drift meter, the hold on the grid and the stop after the
// finish. Publishes the engine and skid on trucks[0] and a gear change in simEvents.
void UpdatePlayer(Hundredths step, const PlayerInputs& inputs, const RaceStage& stage);

// ---- a truck's figures -------------------------------------------------------------
// The net push along a truck of this power rating driven straight on a flat road at
// this speed under the accelerator: both rear wheels' drive in the gear the gearbox
// picks, less the limiter above its speed, less the body's rolling and air drag.
float FlatRoadPull(float speed, float rating);
// The speed a truck of this rating settles at on a flat road, to a hundredth of a
// unit: the first speed at which the pull no longer drives it faster.
float FlatRoadTopSpeed(float rating);
