// Opponent driving: each frame the situation of trucks 1 to 3 becomes the same commands
// the player's keys give truck 0 (drive force, steering, gear), plus the engine speed,
// the hold before the start and the roll-out after the finish. The engine's sound is the
// game's, from the engine speed.
#include <cmath>

#include "race/race.h"
#include "sim/sim.h"

void UpdateOpponent(Truck& truck, Hundredths frameTime, float powerRating) {
  RigidBody* body = truck.body;
  if (body == nullptr) return;
  const float power = 1.05f * powerRating;
  const bool running = !raceCountdown && !raceFinished;

  // wheel rotation of the front wheel drawn spinning, on top of the dynamics' rolling
  Transform t = GetBodyTransform(body);
  Vec3 v = GetBodyVelocity(body);
  const float speed = v.Length();
  const Vec3 forwardAxis = t.rotation.c[0];
  const bool forward = std::fabs(YawDifference(v, forwardAxis)) < kPi / 2.0f;
  const float sign = forward ? 1.0f : -1.0f;
  truck.wheelSpin[0] -= 1.0995574f * sign * std::fabs(v.Dot(forwardAxis)) * frameTime;

  // engine
  UpdateEngineSpeed(truck, speed, frameTime);

  // target and speed limit, from the angles before this frame's waypoint advance
  const Vec3 position = GetBodyPosition(body);
  float steerAngle = 0.0f, lookAngle = 0.0f;
  OpponentRouteAngles(position, truck.flatForward, truck.aiWaypoint, truck.aiLookahead, &steerAngle, &lookAngle);
  const float limit = OpponentSpeedLimit(lookAngle);
  AdvanceOpponentRoute(position, speed, &truck.aiWaypoint, &truck.aiLookahead);

  // a blocked truck backs out after 3 s and is righted after 4.5 s
  if (UpdateStuckTimer(speed, running, frameTime, &truck.aiStuckTimer)) truck.Recover();
  if (UpdateReverseTimer(speed, running, frameTime, &truck.aiReverseTimer, &truck.aiReversing)) {
    truck.driveForce = -160.0f * power;
  } else {
    if (speed < limit && truck.gear != truck.wantedGear) truck.gear = truck.wantedGear;
    truck.driveForce = OpponentDriveForce(speed, limit, forward, power, truck.driveForce, &truck.wantedGear);
  }
  truck.steer = OpponentSteer(steerAngle);  // also while reversing

  if (raceCountdown) {
    // held on the grid with the engine idling
    HoldOnGrid(truck);
  }
  if (raceFinished) {
    // roll out and stop
    Vec3 v2 = GetBodyVelocity(body);
    Transform t2 = GetBodyTransform(body);
    bool ahead = std::fabs(YawDifference(v2, t2.rotation.c[0])) < kPi / 2.0f;
    float magnitude = speed >= 1.0f ? 1.0f : std::sqrt(speed);
    truck.driveForce = ahead ? -magnitude : magnitude;
    truck.steer = 0.0f;
  }

  PassCheckpoints(truck, GetBodyPosition(body));
}
