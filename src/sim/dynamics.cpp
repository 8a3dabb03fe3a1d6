// One truck's forces in one sub-step. The trucks have no wheels in the physics
// world: a frictionless body rides on four downward sensor lines, and everything a
// wheel does (spring, damper, sideways grip, drive) is a force computed here.
#include <algorithm>
#include <cmath>

#include "sim/sim.h"

namespace {

constexpr float kFrontStiffness = 1000.0f;  // per unit of sensor depth
constexpr float kRearStiffness = 1200.0f;
constexpr float kDamping = 110.0f;  // per unit of point speed along the line
constexpr float kGripLoss = 0.18f;
constexpr float kFrontGripFloor = 0.6f;
constexpr float kRearGripFloor = 0.35f;
constexpr float kSteerDriveLoss = 0.005f;
constexpr float kCrawlDrag = 100.0f;
constexpr float kWheelSpinRate = kPi / 4.0f;  // per unit of rolling speed per 1/100 s
constexpr float kRearSlideSeconds = 0.25f;    // game seconds over which the rear slide is judged

float RollingDrag(int surface) {
  switch (surface) {
    case 0:
      return kRoadRollingDrag;
    case 1:
      return 3.0f;  // verge
    case 2:
      return 40.0f;  // rough ground
    default:
      return 0.0f;
  }
}

// How fast the rear axle slides sideways over the ground: its velocity at the middle
// of the rear contacts, in the ground's plane, less the part along the heading. Which
// way the truck rolls does not matter (reversing straight is no slide); a rear axle
// off the ground slides on nothing.
float RearSideSpeed(RigidBody* body, const Vec3& forward, int contacts, const Vec3& contactSum, const Vec3& normalSum) {
  if (contacts == 0) return 0.0f;
  Vec3 n = normalSum.Normalized();
  Vec3 heading = forward.RemoveProjection(n).Normalized();
  Vec3 u = GetBodyPointVelocity(body, contactSum * (1.0f / float(contacts))).RemoveProjection(n);
  return u.RemoveProjection(heading).Length();
}

}  // namespace

int CrashSoundBand(float l) {
  if (l > 600 && l <= 1100) return 0;
  if (l > 1100 && l <= 1400) return 1;
  if (l > 1400 && l <= 2000) return 2;
  if (l > 2000 && l <= 30000) return 3;
  return -1;  // a gentle knock, or a spin no crash makes
}

// The drag of the whole body, added at the centre of mass.
//
// Normal regime: rolling drag m s^2 plus air drag 1.5 s, against the motion.
// Crawling regime, below speed 1 while the drive command does not push along the
// motion (no command, or a brake against it): the wheels hold the truck. The force is
// the one that stops the horizontal motion within this sub-step, together with the
// horizontal push of the wheel forces (a brake's excess, a truck parked across a
// slope), limited to 100 (1 - s) + s N(s). The limit meets the normal drag N(1) at
// speed 1, so nothing lurches there; near rest it is 100. As the stop is exact it
// neither overshoots nor creeps: a braked or parked truck stands still instead of
// rocking to and fro around zero speed.
// A drive along the motion, or from a standstill, keeps the normal regime: even the
// tiny push of the start countdown can move the truck.
Vec3 TruckDrag(const Vec3& velocity, const Vec3& forward, float rolling, float driveForce, const Vec3& wheelForce,
               float subStepSeconds) {
  float speed = std::sqrt(velocity.Dot(velocity));
  bool braking = driveForce * forward.Dot(velocity) < 0.0f;
  bool crawling = speed < 1.0f && (driveForce == 0.0f || braking) && subStepSeconds > 0.0f;
  float normal = rolling * speed * speed + kAirDrag * speed;
  if (!crawling) return speed > 0.0f ? velocity * (-normal / speed) : Vec3();
  Vec3 hold(velocity.x * kTruckMass / subStepSeconds + wheelForce.x, 0.0f,
            velocity.z * kTruckMass / subStepSeconds + wheelForce.z);
  float limit = (1.0f - speed) * kCrawlDrag + speed * normal;
  float len = std::sqrt(hold.Dot(hold));
  if (len > limit) hold *= limit / len;
  return -hold;
}

void Truck::StepDynamics(Controller* controller, Hundredths step) {
  Transform t = GetBodyTransform(body);
  const Mat3& r = t.rotation;
  Vec3 x = r.c[0];
  Vec3 c = GetBodyPosition(body);
  Vec3 force, torque;

  flatForward = Vec3(x.x, 0, x.z).Normalized();

  Vec3 dir = x.Normalized();
  headlightPos = c + dir * 2.5f;
  headlightPos.y += 1.0f;
  headlightDir = (dir + Vec3(0, -0.35f, 0)).Normalized();

  // where the rear wheels meet the ground, for the slide of the rear axle
  Vec3 rearContact, rearNormal;
  int rearContacts = 0;

  int w = 0;
  for (Sensor* s = FirstBodySensor(body); s && w < 4; s = NextBodySensor(body, s), ++w) {
    wheelSurface[w] = GetSensorMaterial(s);
    float k = w < 2 ? kFrontStiffness : kRearStiffness;
    float depth = GetSensorDepth(s);
    wheelExtension[w] = std::clamp(1.0f - depth, 0.65f, 1.0f);

    // wheels hanging free still roll with the body
    Vec3 e = w < 2 ? frontWheelDir : x;
    Vec3 lowEnd = r * (wheelSensorOrigin[w] + Vec3(0, -1, 0));
    Vec3 pv = GetBodyPointVelocity(body, lowEnd);
    float sign = std::fabs(YawDifference(pv, e)) < kPi / 2 ? 1.0f : -1.0f;
    wheelSpin[w] -= (e * pv.Dot(e)).Length() * kWheelSpinRate * sign * step;

    if (depth == 0.0f) continue;

    // The spring, as strong as depth k (d.n), pushes out of the ground along its
    // normal. Along the line itself it would lean with the body: a truck at rest sits
    // nose down on its softer front springs and would push itself down the road.
    Vec3 n = GetSensorNormal(s);
    Vec3 d = r * GetSensorDirection(s);
    Vec3 o = t.Apply(GetSensorOrigin(s));
    Vec3 arm = o - c;
    Vec3 f = n * -(depth * k * d.Dot(n));
    force += f;
    torque += arm.Cross(f);

    float along = d.Dot(GetBodyPointVelocity(body, arm));
    f = d * (-kDamping * along);
    force += f;
    torque += arm.Cross(f);

    // sideways friction against the sliding velocity at the contact
    Vec3 q = GetSensorContactPoint(s) - c;
    if (w >= 2) {
      rearContact += q;
      rearNormal += n;
      ++rearContacts;
    }
    Vec3 u = GetBodyPointVelocity(body, q).RemoveProjection(n).RemoveProjection(e);
    float slide = u.Length();
    Vec3 side;
    if (slide > 0.0f) side = u.Normalized() * -(slide < 1.0f ? kSidewaysForce * std::sqrt(slide) : kSidewaysForce);
    side.y = 0;

    float speed = GetBodyVelocity(body).Length();
    if (driveForce > 1.0f)
      driveForce = std::max(0.0f, driveForce - std::fabs(speed * speed * steer) * kSteerDriveLoss * step);
    float g = 1.0f - kGripLoss * std::sqrt(speed) * std::fabs(steer);
    frontGrip = std::max(g, kFrontGripFloor);
    rearGrip = std::max(g, kRearGripFloor);
    rearSlipGrip = rearGrip;
    if (step > 1.0f) {
      float slowFrame = 1.0f + std::min(0.05f * step, 0.25f);
      frontGrip /= slowFrame;
      rearGrip /= slowFrame;
    }
    // opponents always get the full sideways force
    if (index == 0) side *= w < 2 ? frontGrip : rearGrip;
    force += side;
    torque += q.Cross(side);

    if (w >= 2) {
      float drive = driveForce;
      if (speed > kLimiterSpeed) drive -= (speed - kLimiterSpeed) * kLimiterRate;
      f = x.Normalized() * drive;
      force += f;
      torque += q.Cross(f);
    }
  }

  // Judged over about a quarter of a second: a steering key tapped on and off through
  // a bend makes the slide flicker from one sub-step to the next, and the truck slides
  // through the bend all the same.
  float slide = RearSideSpeed(body, x, rearContacts, rearContact, rearNormal);
  float follow = std::min(1.0f, step * 0.01f / kSubStepsPerFrame / kRearSlideSeconds);
  rearSideSpeed += (slide - rearSideSpeed) * follow;

  float rolling = 0;
  for (int i = 0; i < 4; ++i) rolling += RollingDrag(wheelSurface[i]);
  rolling /= 4.0f;
  float subStep = KitSeconds(step) / kSubStepsPerFrame;
  force += TruckDrag(GetBodyVelocity(body), x, rolling, driveForce, force, subStep);

  SetControlForce(controller, force);
  SetControlTorque(controller, torque);

  // only the player's crashes are heard; at most one a quarter of a second
  if (index == 0) {
    int band = CrashSoundBand(GetBodyAngularMomentum(body).Length());
    if (band >= 0 && crashTimer > 1.0f) {
      crashTimer = 0;
      simEvents.crashBand = band;
      simEvents.crashPosition = c;
      simEvents.crashVelocity = GetBodyVelocity(body);
    }
  }
  crashTimer += 0.01f * step;
}
