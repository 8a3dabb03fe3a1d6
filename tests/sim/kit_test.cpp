// The physics kit on small scenes: every operation the game relies on.
#include "physics/kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim_util.h"

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z, float eps = 1e-4f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// Counts its calls and holds a force chosen by the test.
class CountingCallback : public ControllerCallback {
 public:
  int calls = 0;
  RigidBody* seenBody = nullptr;
  Vec3 force, torque;
  bool setOnlyOnce = false;
  void OnControl(Controller* c) override {
    seenBody = GetControllerBody(c);
    if (!setOnlyOnce || calls == 0) {
      SetControlForce(c, force);
      SetControlTorque(c, torque);
    }
    ++calls;
  }
};

class KitScene : public ::testing::Test {
 protected:
  void SetUp() override { world = CreatePhysicsWorld(SizeInfo(), nullptr, Vec3(0, -8, 0)); }
  void TearDown() override { DestroyPhysicsWorld(world); }
  void AddGround(int surface, float y = 0.0f, int cells = 4) {
    ground = MakeFlatGround(100.0f, cells, y, surface);
    SetWorldTerrain(world, ground.Mesh());
  }
  // a body of one box of the given size at an offset, mass m, inertia from the box
  RigidBody* AddBox(const Vec3& size, const Vec3& offset, float mass, const Vec3& position) {
    RigidBody* b = CreateWorldBody(world);
    Geometry* g = AddBodyGeometry(b);
    SetGeometryBox(g, size);
    SetGeometryTransform(g, Transform(Mat3::Identity(), offset));
    UpdateBodyBounds(b);
    SetBodyInertia(b, BoxInertiaDiagonal(size, mass));
    SetBodyMass(b, mass);
    SetBodyPosition(b, position);
    return b;
  }
  PhysicsWorld* world = nullptr;
  FlatGround ground;
};

TEST(Kit, MaterialRowsAndInertia) {
  PhysicsWorld* w = CreatePhysicsWorld(SizeInfo(), nullptr, Vec3(0, -8, 0));
  EXPECT_TRUE(SetWorldMaterial(w, 0, 0.0f, 0.1f));
  EXPECT_TRUE(SetWorldMaterial(w, 255, 0.5f, 0.1f));
  EXPECT_FALSE(SetWorldMaterial(w, -1, 0.0f, 0.1f));
  EXPECT_FALSE(SetWorldMaterial(w, 256, 0.0f, 0.1f));
  DestroyPhysicsWorld(w);
  // 2 s^2 m / 3 with s the largest size, on every axis
  ExpectVec(BoxInertiaDiagonal(Vec3(2.5f, 0.6f, 2.6f), 100), 450.6667f, 450.6667f, 450.6667f, 1e-3f);
  ExpectVec(BoxInertiaDiagonal(Vec3(1, 3, 2), 2), 12, 12, 12);
}

TEST_F(KitScene, AdvanceRunsEqualSubStepsWithHeldForces) {
  // free fall in four sub-steps of 0.25 s: velocity g t, position of semi-implicit Euler
  RigidBody* b = AddBox(Vec3(1, 1, 1), Vec3(), 2, Vec3(0, 50, 0));
  AdvanceWorld(world, 1.0f, 4, nullptr);
  ExpectVec(GetBodyVelocity(b), 0, -8, 0);
  EXPECT_NEAR(GetBodyPosition(b).y, 50 - 8 * 0.0625f * (1 + 2 + 3 + 4), 1e-3f);

  // a controller runs once per sub-step; the force it set once keeps acting
  RigidBody* held = AddBox(Vec3(1, 1, 1), Vec3(), 100, Vec3(10, 50, 0));
  CountingCallback cb;
  cb.force = Vec3(0, 800, 0);  // exactly its weight
  cb.setOnlyOnce = true;
  AddBodyController(held, &cb, 0);
  AdvanceWorld(world, 0.1f, 4, nullptr);
  EXPECT_EQ(cb.calls, 4);
  EXPECT_EQ(cb.seenBody, held);
  ExpectVec(GetBodyVelocity(held), 0, 0, 0);
  EXPECT_NEAR(GetBodyPosition(held).y, 50, 1e-4f);
  // nothing happens for no time or no steps
  AdvanceWorld(world, 0.0f, 4, nullptr);
  AdvanceWorld(world, 0.1f, 0, nullptr);
  EXPECT_EQ(cb.calls, 4);
}

TEST_F(KitScene, MassInertiaAndTorque) {
  RigidBody* b = AddBox(Vec3(2, 2, 2), Vec3(), 4, Vec3(0, 50, 0));
  SetBodyInertia(b, Vec3(2, 5, 10));
  CountingCallback cb;
  cb.force = Vec3(8, 32, 0);  // mass 4: cancels gravity, 2 units/s^2 along x
  cb.torque = Vec3(0, 0, 10);
  AddBodyController(b, &cb, 0);
  AdvanceWorld(world, 0.01f, 1, nullptr);
  ExpectVec(GetBodyVelocity(b), 0.02f, 0, 0);
  // the torque pulse gives angular momentum torque * dt, whatever the inertia
  ExpectVec(GetBodyAngularMomentum(b), 0, 0, 0.1f, 1e-3f);
  // ...and angular velocity L / I_z: the point (1, 0, 0) moves along +y at w
  Vec3 pv = GetBodyPointVelocity(b, Vec3(1, 0, 0)) - GetBodyVelocity(b);
  ExpectVec(pv, 0, 0.01f, 0, 2e-4f);
}

TEST_F(KitScene, AngularMomentumIsWorldSpaceOnATurnedBody) {
  RigidBody* b = AddBox(Vec3(1, 1, 1), Vec3(), 1, Vec3(0, 50, 0));
  SetBodyInertia(b, Vec3(1, 2, 4));
  // a quarter turn about y: body x points along world -z
  SetBodyRotation(b, Mat3::FromAngles(0, kPi / 2, 0));
  SetBodyAngularMomentum(b, Vec3(0, 0, -4));  // about body x (I = 1): w = 4 about world -z
  ExpectVec(GetBodyAngularMomentum(b), 0, 0, -4, 1e-3f);
  ExpectVec(GetBodyPointVelocity(b, Vec3(0, 1, 0)) - GetBodyVelocity(b), 4, 0, 0, 1e-3f);
  SetBodyAngularMomentum(b, Vec3(4, 0, 0));  // about body z (I = 4): w = 1 about world x
  ExpectVec(GetBodyPointVelocity(b, Vec3(0, 1, 0)) - GetBodyVelocity(b), 0, 0, 1, 1e-3f);
}

TEST_F(KitScene, PoseAndUserData) {
  RigidBody* b = AddBox(Vec3(1, 1, 1), Vec3(), 1, Vec3(1, 2, 3));
  int owner = 7;
  SetBodyUserData(b, &owner);
  EXPECT_EQ(GetBodyUserData(b), &owner);
  ExpectVec(GetBodyPosition(b), 1, 2, 3);
  Mat3 r = Mat3::FromAngles(0.3f, -1.1f, 0.7f);
  SetBodyRotation(b, r);
  Transform t = GetBodyTransform(b);
  for (int k = 0; k < 3; ++k) ExpectVec(t.rotation.c[k], r.c[k].x, r.c[k].y, r.c[k].z);
  ExpectVec(GetBodyRotation(b).c[0], r.c[0].x, r.c[0].y, r.c[0].z);
  ExpectVec(t.position, 1, 2, 3);
  SetBodyVelocity(b, Vec3(3, 0, -1));
  ExpectVec(GetBodyVelocity(b), 3, 0, -1);
}

TEST_F(KitScene, BoxesRestOnTheTerrainAtTheirOffset) {
  AddGround(0);
  // a box whose bottom is the body origin, dropped from 3 units
  RigidBody* b = AddBox(Vec3(2, 1, 2), Vec3(0, 0.5f, 0), 10, Vec3(0, 3, 0));
  for (int i = 0; i < 200; ++i) AdvanceWorld(world, 0.04f, 4, nullptr);
  EXPECT_NEAR(GetBodyPosition(b).y, 0.0f, 0.03f);
  EXPECT_LT(GetBodyVelocity(b).Length(), 0.05f);
}

TEST_F(KitScene, FrictionlessBoxSlidesOverInnerEdgesWithoutBeingThrownUp) {
  for (int row = 0; row <= 4; ++row) SetWorldMaterial(world, row, 0.0f, 0.1f);
  AddGround(0, 0.0f, 40);  // 80 quads: many inner edges along the path
  RigidBody* b = AddBox(Vec3(6, 1, 2.6f), Vec3(0, 0.5f, 0), 100, Vec3(-90, 0.02f, 0.3f));
  SetBodyVelocity(b, Vec3(40, 0, 0));
  float highest = 0;
  for (int i = 0; i < 100; ++i) {
    AdvanceWorld(world, 0.04f, 4, nullptr);
    highest = std::max(highest, GetBodyPosition(b).y);
  }
  EXPECT_LT(highest, 0.05f);
  // no friction: it is still going (only restitution and the solver touch it)
  EXPECT_GT(GetBodyVelocity(b).x, 39.0f);
  EXPECT_GT(GetBodyPosition(b).x, 50.0f);
}

TEST_F(KitScene, FrictionComesFromTheMaterialRows) {
  SetWorldMaterial(world, 0, 1.0f, 0.0f);
  SetWorldMaterial(world, 3, 1.0f, 0.0f);
  AddGround(3);
  RigidBody* b = AddBox(Vec3(2, 1, 2), Vec3(0, 0.5f, 0), 10, Vec3(0, 0.01f, 0));
  SetBodyVelocity(b, Vec3(5, 0, 0));
  for (int i = 0; i < 100; ++i) AdvanceWorld(world, 0.04f, 4, nullptr);
  EXPECT_LT(GetBodyVelocity(b).Length(), 0.1f);
}

TEST_F(KitScene, SensorsInCreationOrderWithDepthNormalPointAndMaterial) {
  PhysicsWorld* still = CreatePhysicsWorld(SizeInfo(), nullptr, Vec3(0, 0, 0));
  FlatGround g = MakeFlatGround(50.0f, 2, 0.0f, 2);
  SetWorldTerrain(still, g.Mesh());
  RigidBody* b = CreateWorldBody(still);
  SetGeometryBox(AddBodyGeometry(b), 1, 1, 1);
  SetBodyMass(b, 1);
  Sensor* s0 = AddBodySensor(b);
  Sensor* s1 = AddBodySensor(b);
  Sensor* s2 = AddBodySensor(b);
  SetSensorLine(s0, Vec3(2, 0, 1), Vec3(0, -1, 0));
  SetSensorLine(s1, Vec3(-2, 0, 0), Vec3(0, -2, 0));
  SetSensorLine(s2, Vec3(0, 0, 0), Vec3(0, -0.5f, 0));  // too short: sees nothing
  EXPECT_EQ(FirstBodySensor(b), s0);
  EXPECT_EQ(NextBodySensor(b, s0), s1);
  EXPECT_EQ(NextBodySensor(b, s1), s2);
  EXPECT_EQ(NextBodySensor(b, s2), nullptr);
  ExpectVec(GetSensorOrigin(s1), -2, 0, 0);
  ExpectVec(GetSensorDirection(s1), 0, -1, 0);  // unit length

  SetBodyPosition(b, Vec3(10, 0.7f, 5));
  AdvanceWorld(still, 0.01f, 1, nullptr);
  // depth: how far the ground lies inside the line, from its end
  EXPECT_NEAR(GetSensorDepth(s0), 0.3f, 1e-4f);
  EXPECT_NEAR(GetSensorDepth(s1), 1.3f, 1e-4f);
  EXPECT_EQ(GetSensorDepth(s2), 0.0f);
  ExpectVec(GetSensorNormal(s0), 0, 1, 0);
  ExpectVec(GetSensorContactPoint(s0), 12, 0, 6);
  EXPECT_EQ(GetSensorMaterial(s0), 2);
  EXPECT_EQ(GetSensorMaterial(s2), -1);  // nothing detected

  // the lines turn with the body: tilted 90 degrees about z, body -y is world +x
  SetBodyRotation(b, Mat3::RotationZ(kPi / 2));
  AdvanceWorld(still, 0.01f, 1, nullptr);
  EXPECT_EQ(GetSensorDepth(s0), 0.0f);
  DestroyPhysicsWorld(still);
}

TEST_F(KitScene, SensorsSeeOtherBodiesButNeverTheirOwn) {
  RigidBody* top = AddBox(Vec3(2, 2, 2), Vec3(), 1, Vec3(0, 20, 0));
  RigidBody* below = AddBox(Vec3(4, 1, 4), Vec3(), 1, Vec3(0, 18.5f, 0));  // top face at y = 19
  Sensor* s = AddBodySensor(top);
  SetSensorLine(s, Vec3(0, 0, 0), Vec3(0, -2, 0));  // starts inside its own box
  AdvanceWorld(world, 0.001f, 1, nullptr);
  EXPECT_NEAR(GetSensorDepth(s), 1.0f, 0.01f);
  ExpectVec(GetSensorNormal(s), 0, 1, 0, 1e-3f);
  EXPECT_EQ(GetSensorMaterial(s), 0);  // boxes have the default row
  (void)below;
}

TEST_F(KitScene, BodyAtRestSleepsAndReportsNoPointVelocityUntilWoken) {
  AddGround(0);
  RigidBody* b = AddBox(Vec3(2, 1, 2), Vec3(0, 0.5f, 0), 10, Vec3(0, 0.0f, 0));
  for (int i = 0; i < 100; ++i) AdvanceWorld(world, 0.04f, 4, nullptr);  // 4 s at rest
  EXPECT_EQ(GetBodyPointVelocity(b, Vec3(3, 0, 0)).Length(), 0.0f);
  SetBodyVelocity(b, Vec3(2, 0, 0));  // setting wakes it
  ExpectVec(GetBodyPointVelocity(b, Vec3(3, 0, 0)), 2, 0, 0, 1e-3f);
  // asleep again, then woken by a spin: w = L / I about y, so (3, 0, 0) moves along -z
  SetBodyVelocity(b, Vec3());
  for (int i = 0; i < 100; ++i) AdvanceWorld(world, 0.04f, 4, nullptr);
  ASSERT_EQ(GetBodyPointVelocity(b, Vec3(3, 0, 0)).Length(), 0.0f);
  float iy = BoxInertiaDiagonal(Vec3(2, 1, 2), 10).y;
  SetBodyAngularMomentum(b, Vec3(0, iy, 0));
  ExpectVec(GetBodyPointVelocity(b, Vec3(3, 0, 0)), 0, 0, -3, 1e-3f);
}

TEST_F(KitScene, TerrainDropsTrianglesWithIndicesOutsideTheVertices) {
  FlatGround g = MakeFlatGround(50.0f, 1, 0.0f, 0);
  g.triangles[0].indices[1] = 99;    // bad
  g.triangles[1].indices[2] = -1;    // bad
  SetWorldTerrain(world, g.Mesh());  // must not read outside the vertices
  RigidBody* b = AddBox(Vec3(1, 1, 1), Vec3(), 1, Vec3(0, 5, 0));
  for (int i = 0; i < 30; ++i) AdvanceWorld(world, 0.1f, 4, nullptr);
  EXPECT_LT(GetBodyPosition(b).y, -5.0f);  // nothing left to land on
}

}  // namespace
