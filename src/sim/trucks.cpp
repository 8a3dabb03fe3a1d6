// The four trucks: their record and its reset at a race start, the vehicle table,
// how a body is built from two boxes and four wheel sensors, and the righting of a
// stuck truck.
#include <cmath>

#include "sim/sim.h"

Truck trucks[4];
float vehicleTable[18][5];
PhysicsWorld* physicsWorld = nullptr;
// wheels 0, 1 steer (right, left); 2, 3 drive (right, left); body space, +z right
const Vec3 wheelSensorOrigin[4] = {Vec3(2, 0, 1.25f), Vec3(2, 0, -1.25f), Vec3(-2, 0, 1.25f), Vec3(-2, 0, -1.25f)};
int wheelSurface[4] = {-67, -67, -67, -67};
TruckControllerCallback controllerCallback;
SimEvents simEvents;

Truck::Truck() : startRotation(Mat3::Identity()) {}

// A race starts with every truck as it was first made: in neutral, no drive, wheels
// straight, no lap, no checkpoint, the driver's timers and route at the start, no
// slide, no crash pending. Two things carry over, as they always have: the engine
// speed (the rev counter's needle and the engine notes fall from where the last race
// left them to idle in the first moments of the countdown), and the wheels' rolling
// angle, which only the drawing reads (the wheels stand as they stopped).
void Truck::ResetForRace() {
  Truck fresh;
  fresh.body = body;
  fresh.index = index;
  fresh.vehicle = vehicle;
  fresh.startRotation = startRotation;
  fresh.startPosition = startPosition;
  fresh.rpm = rpm;
  for (int w = 0; w < 4; ++w) fresh.wheelSpin[w] = wheelSpin[w];
  *this = fresh;
}

SimEvents TakeSimEvents() {
  SimEvents taken = simEvents;
  simEvents = SimEvents();
  return taken;
}

void TruckControllerCallback::OnControl(Controller* controller) {
  Truck* truck = static_cast<Truck*>(GetBodyUserData(GetControllerBody(controller)));
  if (truck) truck->StepDynamics(controller, step);
}

void FillVehicleTable() {
  static const float rows[18][5] = {
      {0.50f, 0.52f, 0.53f, 3.77f, 4.29f}, {0.52f, 0.54f, 0.55f, 4.15f, 4.72f},  {0.53f, 0.55f, 0.53f, 4.15f, 5.0f},
      {0.55f, 0.52f, 0.55f, 4.15f, 4.5f},  {0.54f, 0.57f, 0.54f, 3.77f, 4.29f},  {0.56f, 0.54f, 0.58f, 4.15f, 4.72f},
      {0.57f, 0.55f, 0.60f, 4.15f, 5.0f},  {0.59f, 0.60f, 0.58f, 4.15f, 4.5f},   {0.62f, 0.58f, 0.64f, 3.77f, 4.29f},
      {0.63f, 0.60f, 0.63f, 4.15f, 4.72f}, {0.67f, 0.64f, 0.63f, 4.15f, 5.0f},   {0.66f, 0.67f, 0.68f, 4.15f, 4.5f},
      {0.68f, 0.70f, 0.67f, 3.62f, 4.3f},  {0.72f, 0.69f, 0.70f, 4.14f, 4.255f}, {0.71f, 0.71f, 0.72f, 4.17f, 4.2f},
      {0.73f, 0.76f, 0.72f, 4.15f, 4.39f}, {0.76f, 0.72f, 0.71f, 4.0f, 4.18f},   {0.75f, 0.74f, 0.76f, 4.14f, 4.125f},
  };
  for (int r = 0; r < 18; ++r)
    for (int c = 0; c < 5; ++c) vehicleTable[r][c] = rows[r][c];
}

void Truck::Build(PhysicsWorld* world, const Vec3& position, const Vec3& direction) {
  body = CreateWorldBody(world);
  SetBodyCollideLinked(body, true);

  Geometry* chassis = AddBodyGeometry(body);
  SetGeometryBox(chassis, kChassisSize);
  SetGeometryTransform(chassis, Transform(Mat3::Identity(), Vec3(0, 0.5f, 0)));
  Geometry* cab = AddBodyGeometry(body);
  SetGeometryBox(cab, kCabSize);
  SetGeometryTransform(cab, Transform(Mat3::Identity(), Vec3(-0.6f, 1.3f, 0)));

  // the dynamics step relies on this order: the n-th sensor is wheel n
  for (int w = 0; w < 4; ++w) SetSensorLine(AddBodySensor(body), wheelSensorOrigin[w], Vec3(0, -1, 0));
  AddBodyController(body, &controllerCallback, 0);
  UpdateBodyBounds(body);
  SetBodyInertia(body, BoxInertiaDiagonal(kCabSize, kTruckMass));
  SetBodyMass(body, kTruckMass);
  SetBodyUserData(body, this);

  // turn the body's +x onto the horizontal start direction
  float yaw = YawDifference(Vec3(1, 0, 0), direction);
  SetBodyRotation(body, Mat3::FromAngles(0, yaw, 0));
  SetBodyPosition(body, position);
}

void Truck::Recover() {
  if (!body) return;
  float speed = GetBodyVelocity(body).Length();
  if (speed < 0.2f) {
    SetBodyRotation(body, startRotation);
    Vec3 p = GetBodyPosition(body);
    p.y += 2.0f;
    SetBodyPosition(body, p);
    driveForce = 0;
  }
}

void Truck::PlaceStanding(const Vec3& position, const Vec3& direction) {
  if (!body) return;
  Vec3 flat(direction.x, 0, direction.z);
  if (flat.Length() < 1e-4f) flat = GetBodyRotation(body).c[0];
  SetBodyRotation(body, Mat3::FromAngles(0, YawDifference(Vec3(1, 0, 0), flat), 0));
  SetBodyPosition(body, position);
  SetBodyVelocity(body, Vec3());
  SetBodyAngularMomentum(body, Vec3());
  driveForce = 0;
  steer = 0;
  rearSideSpeed = 0;
  aiStuckTimer = 0;
  aiReverseTimer = 0;
  aiReversing = false;
}

// The steered rolling direction of the front wheels, from the same wheel placement
// the vehicle pass draws: body x lift x steering turn x upright wheel.
void UpdateFrontWheelDirections() {
  for (Truck& t : trucks) {
    if (!t.body) continue;
    Transform body = GetBodyTransform(t.body);
    Transform steerTurn(Mat3::FromAngles(0, t.steer, 0), Vec3());
    Transform upright(Mat3::FromAngles(kPi / 2, 0, 0), Vec3());
    for (int w = 0; w < 2; ++w) {
      Transform lift(Mat3::Identity(), wheelSensorOrigin[w] + Vec3(0, 0.45f - t.wheelExtension[w], 0));
      Transform wheel = body * lift * steerTurn * upright;
      t.frontWheelDir = wheel.rotation.c[0];
    }
  }
}
