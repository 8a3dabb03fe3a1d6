// The physics kit on Bullet. This is the only file of the game that sees Bullet's
// headers; everything outside talks to it through kit.h in the game's own types.
//
// Layout: a world owns its bodies (in creation order), a body owns its boxes, its
// line sensors (in creation order) and its controllers. One AdvanceWorld sub-step
// casts every sensor at the current poses, runs every controller's callback, applies
// the forces the controllers hold, then integrates exactly one Bullet step.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/kit.h"

namespace {

btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }

// Mat3 columns are the body axes; btMatrix3x3 is stored by rows.
btMatrix3x3 ToBt(const Mat3& m) {
  return btMatrix3x3(m.c[0].x, m.c[1].x, m.c[2].x, m.c[0].y, m.c[1].y, m.c[2].y, m.c[0].z, m.c[1].z, m.c[2].z);
}
Mat3 FromBt(const btMatrix3x3& m) {
  return Mat3(FromBt(m.getColumn(0)), FromBt(m.getColumn(1)), FromBt(m.getColumn(2)));
}

// One row of the world's material table. Rows that SetWorldMaterial never touched keep these
// defaults.
struct Material {
  float friction = 0.5f;
  float restitution = 0.0f;
};

}  // namespace

// One box of a body. The compound refers to shape by raw pointer, so a change of shape or
// placement has to go through RebuildCompound.
struct Geometry {
  RigidBody* body = nullptr;
  btBoxShape* shape = nullptr;
  Vec3 size{1, 1, 1};
  Transform placement;
};

// A line fixed to its body. Origin and line are the input, in body space; CastSensor overwrites
// the other values in every sub-step, with normal and contactPoint in world space.
struct Sensor {
  RigidBody* body = nullptr;
  Vec3 origin;  // body space
  Vec3 line;    // body space
  float depth = 0;
  Vec3 normal;
  Vec3 contactPoint;
  // -1 after a cast that hit nothing, otherwise a material id.
  int material = 0;
};

// The force and torque are held values: they act again in every sub-step until they are set to
// something else. The callback object is not owned.
struct Controller {
  RigidBody* body = nullptr;
  ControllerCallback* callback = nullptr;
  Vec3 force;
  Vec3 torque;
};

// Mass and inertia are kept here as well as in Bullet, which stores their inverses.
// RefreshMassProps copies them over after a change.
struct RigidBody {
  PhysicsWorld* world = nullptr;
  btRigidBody* rb = nullptr;
  btCompoundShape* compound = nullptr;
  std::vector<Geometry*> geometries;
  std::vector<Sensor*> sensors;
  std::vector<Controller*> controllers;
  float mass = 1;
  // Diagonal of the inertia tensor in the body's own axes.
  Vec3 inertia{1, 1, 1};
  void* userData = nullptr;
  bool collideLinked = false;  // no joints exist, so nothing depends on it
};

// Bullet's dynamics world works through the configuration, dispatcher, broadphase and solver, so
// these four are created before it and deleted after it.
struct PhysicsWorld {
  btDefaultCollisionConfiguration* configuration = nullptr;
  btCollisionDispatcher* dispatcher = nullptr;
  btBroadphaseInterface* broadphase = nullptr;
  btSequentialImpulseConstraintSolver* solver = nullptr;
  btDiscreteDynamicsWorld* dynamics = nullptr;
  Vec3 gravity;
  Material materials[256];
  std::vector<RigidBody*> bodies;

  // the static terrain: our own copy of the mesh, validated
  std::vector<btVector3> terrainVertices;
  // Bullet reads the vertices and indices in place through terrainArray, so neither vector may
  // grow or be cleared while that array exists.
  std::vector<int> terrainIndices;
  std::vector<int> terrainMaterials;  // one per kept triangle
  btTriangleIndexVertexArray* terrainArray = nullptr;
  btBvhTriangleMeshShape* terrainShape = nullptr;
  btTriangleInfoMap* terrainEdges = nullptr;
  btCollisionObject* terrain = nullptr;
};

namespace {

// A box body gets material row 0, as the kit's default.
constexpr int kBodyMaterial = 0;

// The user index tells the two kinds of collision object apart: the terrain (its
// user pointer is the world) and a body (its user pointer is its RigidBody).
constexpr int kBodyTag = 0;
constexpr int kTerrainTag = 1;

// Per-contact material combination and the terrain's internal-edge correction. A box
// sliding over a triangle mesh otherwise catches the inner edges between triangles
// and is thrown into the air.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int partId0, int index0,
                  const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
  const btCollisionObject* o0 = wrap0->getCollisionObject();
  const btCollisionObject* o1 = wrap1->getCollisionObject();
  // the terrain object carries its world in the user pointer, bodies their RigidBody
  auto materialOf = [](const btCollisionObject* o, int triangle) -> Material {
    if (o->getUserIndex() == kTerrainTag) {
      // The triangle number selects the terrain's row. A number outside the list, or an id outside
      // 0..255, falls back to row 0 so that the table is never read out of range.
      const PhysicsWorld* w = static_cast<const PhysicsWorld*>(o->getUserPointer());
      int row = 0;
      if (triangle >= 0 && triangle < static_cast<int>(w->terrainMaterials.size())) row = w->terrainMaterials[triangle];
      if (row < 0 || row > 255) row = 0;
      return w->materials[row];
    }
    const RigidBody* b = static_cast<const RigidBody*>(o->getUserPointer());
    return b && b->world ? b->world->materials[kBodyMaterial] : Material();
  };
  Material m0 = materialOf(o0, index0);
  Material m1 = materialOf(o1, index1);
  // Plain averages replace the values Bullet combined itself: frictions 0.5 and 1.0 give 0.75.
  cp.m_combinedFriction = 0.5f * (m0.friction + m1.friction);
  cp.m_combinedRestitution = 0.5f * (m0.restitution + m1.restitution);
  // The edge correction expects the terrain's wrapper first, together with its part and triangle
  // numbers, so the arguments swap with the side the terrain is on.
  if (o0->getUserIndex() == kTerrainTag)
    btAdjustInternalEdgeContacts(cp, wrap0, wrap1, partId0, index0);
  else if (o1->getUserIndex() == kTerrainTag)
    btAdjustInternalEdgeContacts(cp, wrap1, wrap0, partId1, index1);
  return true;
}

// Closest hit along a sensor line, never the sensor's own body.
struct SensorRayCallback : public btCollisionWorld::ClosestRayResultCallback {
  // Compared by address only. A line that starts inside its own body's boxes would otherwise
  // report them instead of the ground.
  const btCollisionObject* self;
  int triangle = -1;
  SensorRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* own)
      : ClosestRayResultCallback(from, to), self(own) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == self) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // Bullet reports a hit here only when it is no farther than the closest so far, so the last
    // number stored belongs to the final hit. CastSensor uses it only after checking that the hit
    // object is the terrain.
    triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }
};

// Bullet keeps gravity as a force, mass times acceleration, so gravity is set again after the
// mass. The last call rebuilds the world-space inverse inertia from the new diagonal.
void RefreshMassProps(RigidBody* body) {
  btRigidBody* rb = body->rb;
  rb->setMassProps(body->mass, ToBt(body->inertia));
  rb->setGravity(ToBt(body->world->gravity));
  rb->updateInertiaTensor();
}

// Empties the compound and refills it from the geometries, which makes one path serve a new,
// resized or moved box. The shapes themselves are neither created nor deleted here.
void RebuildCompound(RigidBody* body) {
  btCompoundShape* compound = body->compound;
  while (compound->getNumChildShapes() > 0) compound->removeChildShapeByIndex(0);
  for (Geometry* g : body->geometries) {
    btTransform t(ToBt(g->placement.rotation), ToBt(g->placement.position));
    compound->addChildShape(t, g->shape);
  }
  // Adding a child only widens the compound's bounds. Recomputing them lets a box that shrank or
  // moved inwards give its space back, and the broadphase then takes the new bounds.
  compound->recalculateLocalAabb();
  body->world->dynamics->updateSingleAabb(body->rb);
}

// After a pose was set by hand: keep Bullet's cached state consistent.
void PoseChanged(RigidBody* body) {
  // The inverse inertia in world axes depends on the rotation. The broadphase box must follow at
  // once, because the next sub-step casts its rays before Bullet's own step would refresh it.
  btRigidBody* rb = body->rb;
  rb->setInterpolationWorldTransform(rb->getWorldTransform());
  rb->updateInertiaTensor();
  body->world->dynamics->updateSingleAabb(rb);
}

// Casts the line from the body's current pose and stores the closest hit in the sensor. The values
// stay readable until the next cast, so after AdvanceWorld they describe the start of the last
// sub-step, not the final pose.
void CastSensor(RigidBody* body, Sensor* s) {
  const btTransform& t = body->rb->getWorldTransform();
  btVector3 from = t * ToBt(s->origin);
  btVector3 to = t * ToBt(s->origin + s->line);
  SensorRayCallback ray(from, to, body->rb);
  body->world->dynamics->rayTest(from, to, ray);
  if (!ray.hasHit()) {
    s->depth = 0;
    s->normal = Vec3();
    s->contactPoint = Vec3();
    s->material = -1;  // no surface: a wheel in the air raises no dust and no drag
    return;
  }
  float length = std::sqrt(s->line.Dot(s->line));
  // Depth is the part of the line beyond the hit: a line of length 2 hit at fraction 0.75 has
  // depth 0.5. It grows as the origin nears the surface.
  s->depth = (1.0f - ray.m_closestHitFraction) * length;
  s->normal = FromBt(ray.m_hitNormalWorld.normalized());
  s->contactPoint = FromBt(ray.m_hitPointWorld);
  // Row 0 stands if the terrain hit carries no usable triangle number.
  s->material = 0;
  const btCollisionObject* hit = ray.m_collisionObject;
  if (hit && hit->getUserIndex() == kTerrainTag) {
    const PhysicsWorld* w = body->world;
    if (ray.triangle >= 0 && ray.triangle < static_cast<int>(w->terrainMaterials.size()))
      s->material = w->terrainMaterials[ray.triangle];
  } else {
    s->material = kBodyMaterial;
  }
}

// Takes the terrain down from the user to the used: the object leaves the world before it is
// deleted, the shape goes before the edge map and the index array, and the vectors that array
// points into are cleared last. With no terrain it changes nothing, so it can run at any time
// outside a step.
void RemoveTerrain(PhysicsWorld* world) {
  if (world->terrain) {
    world->dynamics->removeCollisionObject(world->terrain);
    delete world->terrain;
    world->terrain = nullptr;
  }
  delete world->terrainShape;
  world->terrainShape = nullptr;
  delete world->terrainEdges;
  world->terrainEdges = nullptr;
  delete world->terrainArray;
  world->terrainArray = nullptr;
  world->terrainVertices.clear();
  world->terrainIndices.clear();
  world->terrainMaterials.clear();
}

}  // namespace

PhysicsWorld* CreatePhysicsWorld(const SizeInfo& sizes, void* allocator, const Vec3& gravity) {
  (void)sizes;      // capacities are accepted; Bullet grows as needed
  (void)allocator;  // always the default allocator
  PhysicsWorld* w = new PhysicsWorld;
  w->configuration = new btDefaultCollisionConfiguration();
  w->dispatcher = new btCollisionDispatcher(w->configuration);
  w->broadphase = new btDbvtBroadphase();
  w->solver = new btSequentialImpulseConstraintSolver();
  // The dynamics world only borrows the four helpers; DestroyPhysicsWorld has to delete them.
  w->dynamics = new btDiscreteDynamicsWorld(w->dispatcher, w->broadphase, w->solver, w->configuration);
  w->gravity = gravity;
  w->dynamics->setGravity(ToBt(gravity));
  // This hook is one global for the whole process. ContactAdded can serve several worlds because
  // it finds the world through the user pointers of the colliding objects.
  gContactAddedCallback = ContactAdded;
  return w;
}

// Frees the world with its bodies, boxes, sensors and controllers, so every handle obtained from
// it is dead afterwards. Callback objects and user data are left to the caller.
void DestroyPhysicsWorld(PhysicsWorld* world) {
  if (!world) return;
  for (RigidBody* b : world->bodies) {
    // A body leaves the world while its shapes still exist, and they are freed only after the
    // Bullet body that uses them.
    world->dynamics->removeRigidBody(b->rb);
    delete b->rb;
    for (Geometry* g : b->geometries) {
      delete g->shape;
      delete g;
    }
    delete b->compound;
    for (Sensor* s : b->sensors) delete s;
    for (Controller* c : b->controllers) delete c;
    delete b;
  }
  world->bodies.clear();
  RemoveTerrain(world);
  // The dynamics world goes first, since its destructor may still use the helpers deleted below.
  delete world->dynamics;
  delete world->solver;
  delete world->broadphase;
  delete world->dispatcher;
  delete world->configuration;
  delete world;
}

// Returns false for a null world or a row outside 0..255. ContactAdded looks the table up for each
// added contact, so a new value reaches later contacts without touching the bodies.
bool SetWorldMaterial(PhysicsWorld* world, int row, float friction, float restitution) {
  if (!world || row < 0 || row > 255) return false;
  world->materials[row].friction = friction;
  world->materials[row].restitution = restitution;
  return true;
}

// Replaces the terrain with a copy of the mesh. An empty mesh, or one without a valid triangle,
// leaves the world without terrain, and CastTerrainRay then reports every segment as clear.
void SetWorldTerrain(PhysicsWorld* world, const TerrainMesh& mesh) {
  if (!world) return;
  RemoveTerrain(world);
  if (!mesh.vertices || !mesh.triangles || mesh.vertexCount <= 0 || mesh.triangleCount <= 0) return;
  world->terrainVertices.reserve(mesh.vertexCount);
  for (int i = 0; i < mesh.vertexCount; ++i) world->terrainVertices.push_back(ToBt(mesh.vertices[i]));
  // Triangles with an index outside the vertex array are dropped; the material list
  // keeps the kept triangles' rows in step with Bullet's triangle numbering.
  for (int t = 0; t < mesh.triangleCount; ++t) {
    const TerrainTriangle& tri = mesh.triangles[t];
    bool valid = true;
    for (int k = 0; k < 3; ++k)
      if (tri.indices[k] < 0 || tri.indices[k] >= mesh.vertexCount) valid = false;
    if (!valid) continue;
    for (int k = 0; k < 3; ++k) world->terrainIndices.push_back(tri.indices[k]);
    // If triangle 1 of 0, 1, 2 is dropped, Bullet numbers the old triangle 2 as 1, and its
    // material is at index 1 here too.
    world->terrainMaterials.push_back(tri.materialId);
  }
  if (world->terrainMaterials.empty()) return;

  // The addresses are taken only now that the vectors are full; an earlier push_back could have
  // moved their storage.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(world->terrainMaterials.size());
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(world->terrainIndices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(world->terrainVertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(world->terrainVertices.data());
  // A btVector3 has four floats, of which Bullet reads three; the stride skips the padding.
  part.m_vertexStride = sizeof(btVector3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  world->terrainArray = new btTriangleIndexVertexArray();
  world->terrainArray->addIndexedMesh(part, PHY_INTEGER);
  world->terrainShape = new btBvhTriangleMeshShape(world->terrainArray, true);
  world->terrainEdges = new btTriangleInfoMap();
  // Attaches the edge data to the shape, where btAdjustInternalEdgeContacts looks for it. It needs
  // the finished shape, and without it the correction in ContactAdded would do nothing.
  btGenerateInternalEdgeInfo(world->terrainShape, world->terrainEdges);

  btCollisionObject* o = new btCollisionObject();
  o->setCollisionShape(world->terrainShape);
  // The callback flag is what makes Bullet call ContactAdded for a contact.
  o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                       btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  o->setUserIndex(kTerrainTag);
  // ContactAdded casts this pointer according to the tag, so tag and pointer must be set as a
  // pair.
  o->setUserPointer(world);
  o->setFriction(world->materials[0].friction);
  o->setRestitution(world->materials[0].restitution);
  world->terrain = o;
  // Only the static group is masked out, so bodies and rays still meet the terrain.
  world->dynamics->addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

// Closest hit along a segment on the terrain alone.
struct TerrainRayCallback : public btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Rejecting bodies in the broadphase filter means that one standing in front of the ground
    // cannot shorten the result.
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o->getUserIndex() != kTerrainTag) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
};

// The fraction gives the point from + (to - from) * f: going from height 10 to 0 over ground at
// height 4 returns 0.6. Without terrain the answer is 1.
float CastTerrainRay(PhysicsWorld* world, const Vec3& from, const Vec3& to) {
  if (!world || !world->terrain) return 1.0f;
  const btVector3 a = ToBt(from), b = ToBt(to);
  // A segment of no length has no direction to cast along and counts as clear.
  if ((b - a).length2() <= 0) return 1.0f;
  TerrainRayCallback ray(a, b);
  world->dynamics->rayTest(a, b, ray);
  return ray.hasHit() ? float(ray.m_closestHitFraction) : 1.0f;
}

void AdvanceWorld(PhysicsWorld* world, float seconds, int steps, void* report) {
  (void)report;
  // Written as a negated comparison so that a NaN time is refused along with zero and negative
  // ones.
  if (!world || steps <= 0 || !(seconds > 0.0f)) return;
  // 0.02 seconds in 4 steps gives four integrations of 0.005.
  float dt = seconds / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    // The sensors of all bodies finish before the first callback, so no controller sees a reading
    // altered by another. OnControl must not add bodies or controllers, because these loops walk
    // the vectors directly.
    for (RigidBody* b : world->bodies)
      for (Sensor* s : b->sensors) CastSensor(b, s);
    for (RigidBody* b : world->bodies)
      for (Controller* c : b->controllers)
        if (c->callback) c->callback->OnControl(c);
    // Bullet clears forces after every step, so the held values go in every sub-step.
    for (RigidBody* b : world->bodies)
      for (Controller* c : b->controllers) {
        // A controller holding zero leaves the body alone, so that it can fall asleep. Any other
        // value wakes it, since Bullet does not integrate a sleeping body.
        bool acting = c->force.Dot(c->force) > 0.0f || c->torque.Dot(c->torque) > 0.0f;
        if (acting) {
          b->rb->activate(true);
          b->rb->applyCentralForce(ToBt(c->force));
          b->rb->applyTorque(ToBt(c->torque));
        }
      }
    // no fixed step: one integration of exactly dt
    world->dynamics->stepSimulation(dt, 0);
  }
}

// The new body has mass 1, unit inertia, no boxes and an identity pose. Its place in the bodies
// list is what gets its sensors cast and its controllers run.
RigidBody* CreateWorldBody(PhysicsWorld* world) {
  if (!world) return nullptr;
  RigidBody* b = new RigidBody;
  b->world = world;
  b->compound = new btCompoundShape();
  // With no motion state, the pose lives in the Bullet body itself, which is where the getters and
  // setters below work on it.
  btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, b->compound, ToBt(b->inertia));
  info.m_friction = world->materials[kBodyMaterial].friction;
  info.m_restitution = world->materials[kBodyMaterial].restitution;
  b->rb = new btRigidBody(info);
  b->rb->setUserPointer(b);
  b->rb->setUserIndex(kBodyTag);
  b->rb->setCollisionFlags(b->rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  world->dynamics->addRigidBody(b->rb);
  // Runs after the body has joined the world, because joining sets its gravity too.
  RefreshMassProps(b);
  world->bodies.push_back(b);
  return b;
}

void SetBodyCollideLinked(RigidBody* body, bool flag) {
  if (body) body->collideLinked = flag;
}

// Starts as a unit cube at the body's origin, matching the defaults of Geometry. Mass and inertia
// do not follow the boxes; they are set separately.
Geometry* AddBodyGeometry(RigidBody* body) {
  if (!body) return nullptr;
  Geometry* g = new Geometry;
  g->body = body;
  g->shape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
  body->geometries.push_back(g);
  RebuildCompound(body);
  return g;
}

void SetGeometryBox(Geometry* geometry, float width, float height, float depth) {
  SetGeometryBox(geometry, Vec3(width, height, depth));
}

void SetGeometryBox(Geometry* geometry, const Vec3& size) {
  if (!geometry) return;
  geometry->size = size;
  // Bullet's box keeps its margin inside the half extents: the box is exactly this size
  btBoxShape* old = geometry->shape;
  // Bullet takes half extents: a size of (2, 1, 4) becomes (1, 0.5, 2). The box gets a new shape
  // and keeps its placement.
  geometry->shape = new btBoxShape(btVector3(0.5f * size.x, 0.5f * size.y, 0.5f * size.z));
  RebuildCompound(geometry->body);
  delete old;  // only once the compound no longer refers to it
}

// The placement is relative to the body's origin, which for Bullet is also the centre of mass.
void SetGeometryTransform(Geometry* geometry, const Transform& transform) {
  if (!geometry) return;
  geometry->placement = transform;
  RebuildCompound(geometry->body);
}

Sensor* AddBodySensor(RigidBody* body) {
  if (!body) return nullptr;
  Sensor* s = new Sensor;
  s->body = body;
  body->sensors.push_back(s);
  return s;
}

// The results keep their old values until the next sub-step casts the new line.
void SetSensorLine(Sensor* sensor, const Vec3& origin, const Vec3& line) {
  if (!sensor) return;
  sensor->origin = origin;
  sensor->line = line;
}

// The callback must outlive its use by AdvanceWorld. It may be null: a force set from outside is
// then still applied.
Controller* AddBodyController(RigidBody* body, ControllerCallback* callback, int period) {
  (void)period;  // every controller runs in every sub-step
  if (!body) return nullptr;
  Controller* c = new Controller;
  c->body = body;
  c->callback = callback;
  body->controllers.push_back(c);
  return c;
}

void UpdateBodyBounds(RigidBody* body) {
  if (!body) return;
  body->compound->recalculateLocalAabb();
  body->world->dynamics->updateSingleAabb(body->rb);
}

// The longest side stands for all three, so the body resists turning equally about every axis.
// Size (2, 1, 4) with mass 3 gives 2 * 16 * 3 / 3 = 32 for each.
Vec3 BoxInertiaDiagonal(const Vec3& size, float mass) {
  float s = std::max(size.x, std::max(size.y, size.z));
  float i = 2.0f * s * s * mass / 3.0f;
  return Vec3(i, i, i);
}

void SetBodyInertia(RigidBody* body, const Vec3& diagonal) {
  if (!body) return;
  body->inertia = diagonal;
  RefreshMassProps(body);
}

// The inertia stays as it was; a caller who wants it to match the new mass has to set it too.
void SetBodyMass(RigidBody* body, float mass) {
  if (!body) return;
  body->mass = mass;
  RefreshMassProps(body);
}

// Kept apart from Bullet's user pointer, which must go on holding the RigidBody for ContactAdded.
void SetBodyUserData(RigidBody* body, void* data) {
  if (body) body->userData = data;
}

void* GetBodyUserData(RigidBody* body) { return body ? body->userData : nullptr; }

Vec3 GetBodyPosition(RigidBody* body) { return body ? FromBt(body->rb->getWorldTransform().getOrigin()) : Vec3(); }

// Moves the body at once and keeps its velocities. It does not wake a sleeping body.
void SetBodyPosition(RigidBody* body, const Vec3& position) {
  if (!body) return;
  body->rb->getWorldTransform().setOrigin(ToBt(position));
  PoseChanged(body);
}

Mat3 GetBodyRotation(RigidBody* body) {
  return body ? FromBt(body->rb->getWorldTransform().getBasis()) : Mat3::Identity();
}

// The matrix must be a pure rotation, because GetBodyAngularMomentum uses its transpose as the
// inverse.
void SetBodyRotation(RigidBody* body, const Mat3& rotation) {
  if (!body) return;
  body->rb->getWorldTransform().setBasis(ToBt(rotation));
  PoseChanged(body);
}

Transform GetBodyTransform(RigidBody* body) {
  if (!body) return Transform();
  const btTransform& t = body->rb->getWorldTransform();
  return Transform(FromBt(t.getBasis()), FromBt(t.getOrigin()));
}

Vec3 GetBodyVelocity(RigidBody* body) { return body ? FromBt(body->rb->getLinearVelocity()) : Vec3(); }

void SetBodyVelocity(RigidBody* body, const Vec3& velocity) {
  if (!body) return;
  body->rb->setLinearVelocity(ToBt(velocity));
  // A sleeping body would not be integrated, so the new velocity would not move it.
  body->rb->activate(true);
}

// L = R I R^T w in world axes
Vec3 GetBodyAngularMomentum(RigidBody* body) {
  if (!body) return Vec3();
  const btMatrix3x3& r = body->rb->getWorldTransform().getBasis();
  // The inertia is diagonal only in body axes, so the angular velocity is turned into them, scaled
  // and turned back. With no rotation, inertia (2, 3, 4) and velocity (1, 0, 1) give (2, 0, 4).
  btVector3 local = r.transpose() * body->rb->getAngularVelocity();
  btVector3 li(local.x() * body->inertia.x, local.y() * body->inertia.y, local.z() * body->inertia.z);
  return FromBt(r * li);
}

// w = I_world^-1 L
void SetBodyAngularMomentum(RigidBody* body, const Vec3& momentum) {
  if (!body) return;
  // The inverse tensor must match the current rotation before it is used to turn momentum into
  // angular velocity.
  body->rb->updateInertiaTensor();
  body->rb->setAngularVelocity(body->rb->getInvInertiaTensorWorld() * ToBt(momentum));
  body->rb->activate(true);
}

Vec3 GetBodyPointVelocity(RigidBody* body, const Vec3& point) {
  if (!body || !body->rb->isActive()) return Vec3();
  // Velocity plus spin cross offset: velocity (1, 0, 0), spin (0, 2, 0) and offset (0, 0, 3) give
  // (7, 0, 0).
  return FromBt(body->rb->getVelocityInLocalPoint(ToBt(point)));
}

Sensor* FirstBodySensor(RigidBody* body) {
  if (!body || body->sensors.empty()) return nullptr;
  return body->sensors.front();
}

// Finds the given sensor again by a linear search. The last sensor, or one of another body, gives
// null, which ends a walk begun with FirstBodySensor.
Sensor* NextBodySensor(RigidBody* body, Sensor* sensor) {
  if (!body || !sensor) return nullptr;
  auto it = std::find(body->sensors.begin(), body->sensors.end(), sensor);
  if (it == body->sensors.end() || ++it == body->sensors.end()) return nullptr;
  return *it;
}

// Origin and direction come back in body space, unlike the normal and the contact point; turn them
// by the body's pose before combining the two kinds.
Vec3 GetSensorOrigin(Sensor* sensor) { return sensor ? sensor->origin : Vec3(); }
Vec3 GetSensorDirection(Sensor* sensor) { return sensor ? sensor->line.Normalized() : Vec3(); }
float GetSensorDepth(Sensor* sensor) { return sensor ? sensor->depth : 0.0f; }
Vec3 GetSensorNormal(Sensor* sensor) { return sensor ? sensor->normal : Vec3(); }
Vec3 GetSensorContactPoint(Sensor* sensor) { return sensor ? sensor->contactPoint : Vec3(); }
// A null sensor reads as row 0, while a real sensor that hit nothing reads as -1.
int GetSensorMaterial(Sensor* sensor) { return sensor ? sensor->material : 0; }

RigidBody* GetControllerBody(Controller* controller) { return controller ? controller->body : nullptr; }

// Replaces the held force rather than adding to it; a zero vector is needed to stop it. Set from
// within OnControl, it acts in the same sub-step.
void SetControlForce(Controller* controller, const Vec3& force) {
  if (controller) controller->force = force;
}

void SetControlTorque(Controller* controller, const Vec3& torque) {
  if (controller) controller->torque = torque;
}
