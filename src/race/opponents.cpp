// Opponent driving: each frame the situation of trucks 1 to 3 becomes the same commands
// the player's keys give truck 0 (drive force, steering, gear), plus the engine speed,
// the hold before the start and the roll-out after the finish. The engine's sound is the
// game's, from the engine speed.
//
// Each opponent has a pace and a line of its own, drawn at the race start; close
// behind a slower truck on a straight-ish stretch it moves beside it to go by.
#include <algorithm>
#include <cmath>

#include "math/random.h"
#include "race/race.h"
#include "sim/sim.h"

int opponentDifficulty = 1;
OpponentDriver opponentDrivers[4];

namespace {

constexpr float kDifficultyPace[3] = {0.90f, 1.0f, 1.07f};
// The three paces of a race lie around 1 in these steps (slowest, middle, fastest),
// each moved by up to kPaceJitter, in an order drawn per race.
constexpr float kPaceStep = 0.035f;
constexpr float kPaceJitter = 0.012f;
// Of a pace's difference from 1, this share goes into the speed through the bends.
constexpr float kBendShare = 0.6f;
constexpr float kOwnLineLimit = 2.5f;  // own lines lie within this of the racing line

// When a truck counts as close ahead: this far along our heading, this near across it.
constexpr float kCloseAhead = 14.0f;
constexpr float kCloseAcross = 3.0f;
constexpr float kPassBeside = 3.6f;      // the passing line, this far across from the other truck
constexpr float kPassDone = 6.0f;        // by when this far ahead of it
constexpr float kPassDropped = 25.0f;    // or given up when it has pulled this far ahead,
constexpr float kPassLongest = 8.0f;     // or after this many seconds
constexpr float kStraightEnough = 0.2f;  // look-ahead angle (radians) a pass may begin below
constexpr float kLineEase = 2.0f;        // units per second the line moves across

float RandomUnit() { return float(GameRandom()) / 32767.0f; }

}  // namespace

float DifficultyPace(int difficulty) { return kDifficultyPace[std::min(std::max(difficulty, 0), 2)]; }

float OpponentPower(float pace, float powerRating) {
  return 1.05f * powerRating * pace * DifficultyPace(opponentDifficulty);
}

float OpponentPacedLimit(float lookAngle, float pace) {
  const float limit = OpponentSpeedLimit(lookAngle);
  // a keener driver takes the bends faster; the open road's limit is the same for all
  if (std::fabs(lookAngle) <= kStraightEnough) return limit;
  return limit * (1.0f + kBendShare * (pace * DifficultyPace(opponentDifficulty) - 1.0f));
}

void DrawOpponentDrivers() {
  int order[3] = {0, 1, 2};
  for (int i = 2; i > 0; --i) std::swap(order[i], order[GameRandom() % (i + 1)]);
  float paces[3];
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    paces[i] = 1.0f + kPaceStep * float(order[i] - 1) + kPaceJitter * (2.0f * RandomUnit() - 1.0f);
    sum += paces[i];
  }
  // the mean stays exactly today's
  const float shift = sum / 3.0f - 1.0f;
  opponentDrivers[0] = OpponentDriver();
  for (int i = 0; i < 3; ++i) {
    OpponentDriver& d = opponentDrivers[i + 1];
    d = OpponentDriver();
    d.pace = paces[i] - shift;
    d.lineOffset = kOwnLineLimit * (2.0f * RandomUnit() - 1.0f);
    // off the grid towards the racing line first, then across to its own
    d.offset = 0.0f;
  }
}

Vec3 OffsetWaypoint(int w, float offset) {
  if (w < 0 || w > lastWaypoint) w = 0;
  const int next = w >= lastWaypoint ? 0 : w + 1;
  Vec3 along = waypoints[next].position - waypoints[w].position;
  along.y = 0.0f;
  along.Normalize();
  const Vec3 left = Vec3(0, 1, 0).Cross(along);
  return waypoints[w].position + left * offset;
}

void ChooseOpponentLine(OpponentDriver* driver, const Vec3& position, const Vec3& flatForward, float speed,
                        float lookAngle, const NearbyTruck* others, int otherCount, Hundredths frameTime) {
  const Vec3 left = Vec3(0, 1, 0).Cross(flatForward);
  const float seconds = 0.01f * frameTime;
  if (driver->passing >= 0 && driver->passing < otherCount) {
    const Vec3 rel = others[driver->passing].position - position;
    const float ahead = rel.Dot(flatForward);
    driver->passSeconds += seconds;
    if (ahead < -kPassDone || ahead > kPassDropped || driver->passSeconds > kPassLongest) driver->passing = -1;
  } else {
    driver->passing = -1;
  }
  if (driver->passing < 0 && std::fabs(lookAngle) < kStraightEnough) {
    // the nearest slower truck close ahead on about our line
    int blocker = -1;
    float nearest = kCloseAhead;
    float across = 0.0f;
    for (int k = 0; k < otherCount; ++k) {
      const Vec3 rel = others[k].position - position;
      const float ahead = rel.Dot(flatForward), side = rel.Dot(left);
      if (ahead > 0.0f && ahead < nearest && std::fabs(side) < kCloseAcross && others[k].speed < speed + 0.5f) {
        blocker = k;
        nearest = ahead;
        across = side;
      }
    }
    if (blocker >= 0) {
      // beside it on the side with more road: where it lies from the racing line
      const float itsOffset = driver->offset + across;
      float beside = itsOffset > 0.0f ? itsOffset - kPassBeside : itsOffset + kPassBeside;
      if (std::fabs(beside) > kOpponentRoadLimit) {
        beside = itsOffset > 0.0f ? itsOffset + kPassBeside : itsOffset - kPassBeside;
      }
      driver->passing = blocker;
      driver->passOffset = std::min(std::max(beside, -kOpponentRoadLimit), kOpponentRoadLimit);
      driver->passSeconds = 0.0f;
    }
  }
  const float wanted = driver->passing >= 0 ? driver->passOffset : driver->lineOffset;
  const float step = kLineEase * seconds;
  driver->offset += std::min(std::max(wanted - driver->offset, -step), step);
  driver->offset = std::min(std::max(driver->offset, -kOpponentRoadLimit), kOpponentRoadLimit);
}

void UpdateOpponent(Truck& truck, Hundredths frameTime, float powerRating) {
  RigidBody* body = truck.body;
  if (body == nullptr) return;
  OpponentDriver& driver = opponentDrivers[std::min(std::max(truck.index, 0), 3)];
  const float power = OpponentPower(driver.pace, powerRating);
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
  const float limit = OpponentPacedLimit(lookAngle, driver.pace);

  // its line: the same target waypoint, moved across the road
  if (running) {
    NearbyTruck others[3];
    int slot[3];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
      if (k == truck.index || trucks[k].body == nullptr) continue;
      others[count].position = GetBodyPosition(trucks[k].body);
      others[count].speed = GetBodyVelocity(trucks[k].body).Length();
      slot[count++] = k;
    }
    // the pass follows the same truck from step to step
    int passing = -1;
    for (int c = 0; c < count; ++c)
      if (slot[c] == driver.passing) passing = c;
    driver.passing = passing;
    ChooseOpponentLine(&driver, position, truck.flatForward, speed, lookAngle, others, count, frameTime);
    if (driver.passing >= 0) driver.passing = slot[driver.passing];
  }
  if (driver.offset != 0.0f) {
    Vec3 aim = OffsetWaypoint(truck.aiWaypoint, driver.offset) - position;
    aim.y = 0.0f;
    aim.Normalize();
    steerAngle = YawDifference(truck.flatForward, aim);
  }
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
