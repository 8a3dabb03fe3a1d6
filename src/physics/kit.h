// The physics kit: a rigid-body world with a static triangle terrain, bodies made of
// boxes, line sensors and per-body controllers. Game code sees only this header, in
// the game's own math types; kit_bullet.cpp implements it on Bullet.
#pragma once
#include "math/vec.h"

struct PhysicsWorld;
struct RigidBody;
struct Geometry;
struct Sensor;
struct Controller;

// Capacities of a world (the kit accepts them; they need not limit anything).
struct SizeInfo {
  int rigidBodiesCount = 50;
  int animatedBodiesCount = 50;
  int rigidParticleCount = 50;
  int controllersCount = 50;
  int overlappedPairsCount = 1225;
  int geometriesCount = 50;
  int constraintsCount = 100;
  int constraintSetsCount = 100;
  int constraintBufferSize = 2000;
  int sensorsCount = 100;
  int terrainNodesStartCount = 200;
  int terrainNodesGrowByCount = -1;
};

struct TerrainTriangle {
  int indices[3] = {-1, -1, -1};
  int materialId = 0;  // surface class of the triangle
  int flag = 0;
  int userData = 0;
};

struct TerrainMesh {
  Vec3* vertices = nullptr;
  int vertexCount = 0;
  TerrainTriangle* triangles = nullptr;
  int triangleCount = 0;
};

// The callback object of a controller: OnControl runs once in every sub-step.
class ControllerCallback {
 public:
  virtual ~ControllerCallback() = default;
  virtual void OnControl(Controller* controller) = 0;
};

PhysicsWorld* CreatePhysicsWorld(const SizeInfo& sizes, void* allocator, const Vec3& gravity);
void DestroyPhysicsWorld(PhysicsWorld* world);
bool SetWorldMaterial(PhysicsWorld* world, int row, float friction, float restitution);
// The arrays must stay valid while the world exists.
void SetWorldTerrain(PhysicsWorld* world, const TerrainMesh& mesh);
void AdvanceWorld(PhysicsWorld* world, float seconds, int steps, void* report);
// The first point of the static terrain on the segment from..to, as a fraction of the
// segment (0 at from, 1 at to); 1 when the segment is clear. Bodies are not seen.
float CastTerrainRay(PhysicsWorld* world, const Vec3& from, const Vec3& to);

RigidBody* CreateWorldBody(PhysicsWorld* world);
void SetBodyCollideLinked(RigidBody* body, bool flag);
Geometry* AddBodyGeometry(RigidBody* body);
void SetGeometryBox(Geometry* geometry, float width, float height, float depth);
void SetGeometryBox(Geometry* geometry, const Vec3& size);
void SetGeometryTransform(Geometry* geometry, const Transform& transform);
Sensor* AddBodySensor(RigidBody* body);
void SetSensorLine(Sensor* sensor, const Vec3& origin, const Vec3& line);
Controller* AddBodyController(RigidBody* body, ControllerCallback* callback, int period);
void UpdateBodyBounds(RigidBody* body);
Vec3 BoxInertiaDiagonal(const Vec3& size, float mass);
void SetBodyInertia(RigidBody* body, const Vec3& diagonal);
void SetBodyMass(RigidBody* body, float mass);
void SetBodyUserData(RigidBody* body, void* data);
void* GetBodyUserData(RigidBody* body);
Vec3 GetBodyPosition(RigidBody* body);
void SetBodyPosition(RigidBody* body, const Vec3& position);
Mat3 GetBodyRotation(RigidBody* body);
void SetBodyRotation(RigidBody* body, const Mat3& rotation);
Transform GetBodyTransform(RigidBody* body);
Vec3 GetBodyVelocity(RigidBody* body);
void SetBodyVelocity(RigidBody* body, const Vec3& velocity);
Vec3 GetBodyAngularMomentum(RigidBody* body);
void SetBodyAngularMomentum(RigidBody* body, const Vec3& momentum);
// point relative to the centre of mass, world axes; zero while the body sleeps
Vec3 GetBodyPointVelocity(RigidBody* body, const Vec3& point);
Sensor* FirstBodySensor(RigidBody* body);
Sensor* NextBodySensor(RigidBody* body, Sensor* sensor);
Vec3 GetSensorOrigin(Sensor* sensor);
Vec3 GetSensorDirection(Sensor* sensor);
float GetSensorDepth(Sensor* sensor);
Vec3 GetSensorNormal(Sensor* sensor);
Vec3 GetSensorContactPoint(Sensor* sensor);
int GetSensorMaterial(Sensor* sensor);
RigidBody* GetControllerBody(Controller* controller);
void SetControlForce(Controller* controller, const Vec3& force);
void SetControlTorque(Controller* controller, const Vec3& torque);
