// The opponents' driving decisions as plain functions of the truck's situation:
// where to steer, how fast to go, when to back out and when to be righted. The race
// runner drives truck 0 by the same rules.
#include <algorithm>
#include <cmath>

#include "race/race.h"
#include "sim/sim.h"

namespace {

constexpr float kReachRadius = 15.0f;  // a waypoint counts as reached within this
constexpr float kFreeSpeedLimit = 30.0f;
constexpr float kCurveThreshold = 0.2f;  // radians of look-ahead angle
constexpr float kSteerGain = 1.2f;
constexpr float kSteerLimit = 0.7f;
constexpr float kStuckSpeed = 0.3f;
constexpr float kStuckSeconds = 4.5f;
constexpr float kReverseSpeed = 1.5f;
constexpr float kReverseAfter = 3.0f;

// Unit horizontal direction from position to target.
Vec3 FlatDirection(const Vec3& position, const Vec3& target) {
  Vec3 d = target - position;
  d.y = 0.0f;
  d.Normalize();
  return d;
}

int ClampIndex(int i) { return (i < 0 || i > lastWaypoint) ? 0 : i; }

}  // namespace

float OpponentSteer(float steerAngle) { return std::min(std::max(kSteerGain * steerAngle, -kSteerLimit), kSteerLimit); }

float OpponentSpeedLimit(float lookAngle) {
  float a = std::fabs(lookAngle);
  if (a <= kCurveThreshold) return kFreeSpeedLimit;
  float limit = 15.0f - 12.0f * std::min(1.0f, a - kCurveThreshold);
  return std::max(limit, 3.0f);
}

void OpponentRouteAngles(const Vec3& position, const Vec3& flatForward, int waypoint, int lookahead, float* steerAngle,
                         float* lookAngle) {
  Vec3 d1 = FlatDirection(position, waypoints[ClampIndex(waypoint)].position);
  Vec3 d2 = FlatDirection(position, waypoints[ClampIndex(lookahead)].position);
  *steerAngle = YawDifference(flatForward, d1);
  *lookAngle = YawDifference(flatForward, d2);
}

void AdvanceOpponentRoute(const Vec3& position, float speed, int* waypoint, int* lookahead) {
  int target = ClampIndex(*waypoint);
  if ((position - waypoints[target].position).Length() >= kReachRadius) return;
  target = target + 1 > lastWaypoint ? 0 : target + 1;
  *waypoint = target;
  // the look-ahead runs further ahead the faster the truck goes, and never falls back
  int n = target + int(0.35f * speed + 1.0f);
  if (*lookahead < n) *lookahead = n;
  // wrap into the loop; on a short loop at high speed once may not be enough
  if (*lookahead > lastWaypoint) *lookahead %= lastWaypoint + 1;
}

bool UpdateStuckTimer(float speed, bool running, Hundredths frameTime, float* stuckTimer) {
  if (speed < kStuckSpeed && running) {
    *stuckTimer += 0.01f * frameTime;
    if (*stuckTimer > kStuckSeconds) {
      *stuckTimer = 0.0f;
      return true;
    }
    return false;
  }
  *stuckTimer = 0.0f;
  return false;
}

bool UpdateReverseTimer(float speed, bool running, Hundredths frameTime, float* reverseTimer, bool* reversing) {
  if (speed < kReverseSpeed && !*reversing && running) {
    *reverseTimer += 0.01f * frameTime;
    if (*reverseTimer > kReverseAfter) *reversing = true;
  }
  if (speed >= kReverseSpeed && !*reversing) *reverseTimer = 0.0f;
  if (*reversing) {
    // counts down twice as fast: 1.5 s of reversing after 3 s of waiting
    *reverseTimer -= 0.02f * frameTime;
    if (!(*reverseTimer > 0.0f)) {
      *reversing = false;
      *reverseTimer = 0.0f;
    }
    return true;
  }
  return false;
}

float OpponentDriveForce(float speed, float limit, bool forward, float power, float driveForce, int* wantedGear) {
  if (speed >= limit) {
    float brake = 10.0f * (speed - limit) + 120.0f;
    return forward ? -brake : brake;
  }
  // A truck standing exactly still takes first gear as well: the physics brings a truck
  // held on the grid to an exact rest (speeds below 0.001 read as 0), and it must be able
  // to start from there the moment it is released.
  if (!(speed >= 0.0f)) return driveForce;
  // the drive force (x power) of gears 1 to 5, gentler than the player's
  static constexpr float kDrive[5] = {200.0f, 120.0f, 80.0f, 60.0f, 50.0f};
  *wantedGear = GearForSpeed(speed);
  return kDrive[*wantedGear - 1] * power;
}
