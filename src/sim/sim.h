// Vehicle simulation: the physics world of a race, the trucks, their dynamics and
// the player's driving.
#pragma once
#include "math/units.h"
#include "math/vec.h"
#include "physics/kit.h"

// Truck geometry and mass, shared by every vehicle.
constexpr float kTruckMass = 100.0f;
const Vec3 kChassisSize(6.0f, 1.0f, 2.6f);  // at (0, 0.5, 0) in body space
const Vec3 kCabSize(2.5f, 0.6f, 2.6f);      // at (-0.6, 1.3, 0)
// A frame advances the world by frameStep * kKitSecondsPerFrameStep kit seconds in
// kSubStepsPerFrame equal sub-steps.
constexpr float kKitSecondsPerFrameStep = 0.024f;
constexpr int kSubStepsPerFrame = 4;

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

  void Build(PhysicsWorld* world, const Vec3& position, const Vec3& direction);
  void Recover();
  void StepDynamics(Controller* controller);
};

extern Truck trucks[4];                  // entry 0 the player's; whole run
extern float vehicleTable[18][5];        // power, rating 1, rating 2, front axle, rear axle
extern PhysicsWorld* physicsWorld;       // one race; null outside a race
extern const Vec3 wheelSensorOrigin[4];  // body space, where each wheel's sensor line starts
extern int wheelSurface[4];              // surface under wheels 0..3 of the truck stepped last [-67]

class TruckControllerCallback : public ControllerCallback {
 public:
  void OnControl(Controller* controller) override;
};
extern TruckControllerCallback controllerCallback;  // steps every truck's forces, whole run

// The drag of a truck's body for one sub-step: the normal regime (rolling and air
// drag) and, below speed 1 with no drive command or a brake, the crawling hold (see
// dynamics.cpp). forward is the body's x axis, wheelForce the sum of the wheel
// forces of this sub-step.
Vec3 TruckDrag(const Vec3& velocity, const Vec3& forward, float rolling, float driveForce, const Vec3& wheelForce,
               float subStepSeconds);

// Which crash sound a body angular momentum of this size calls for: 0..3, or -1.
int CrashSoundBand(float angularMomentum);

void FillVehicleTable();
// The start grid of SetUpRacePhysics: vehicles, placement, race fields, sounds.
void PlaceStartGrid();
// frontWheelDir of every truck from its body and steer (before each advance).
void UpdateFrontWheelDirections();
void SetUpRacePhysics();
void BuildTrackCollision(PhysicsWorld* world);
void StepSimulation();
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
// A truck's wheel dust: none below speed 2, full from speed 12.
class ParticleEffect;
void SetWheelDust(ParticleEffect& dust, float speed);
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
void UpdatePlayer(Hundredths frameTime);
