// MilkShape 3D models as the files hold them: vertices, triangles, meshes (the file's
// groups) and materials, the careful reader (versions 3 and 4), the surface classes
// the ground of a race is made of, and the check on the texture names a file gives.
// The race reads the collision model from here and the physics its triangles; nothing
// here knows GL. What the renderer makes of a model (its textures, vertex buffers)
// hangs on the model as drawData, which the renderer fills and the model frees.
#pragma once
#include <cstdint>
#include <memory>

struct Ms3dVertex {
  int8_t boneId = 0;
  float position[3] = {0, 0, 0};
};

struct Ms3dTriangle {
  float normals[3][3] = {};
  float s[3] = {};
  float t[3] = {};  // stored as 1 - t of the file
  int32_t vertexIndices[3] = {};
  int32_t surfaceClass = 0;  // 0, 1 or 2; set by AssignSurfaceClasses
};

struct Ms3dMesh {
  int32_t materialIndex = -1;  // -1 = no material
  int32_t triangleCount = 0;
  int32_t* triangleIndices = nullptr;
};

struct Ms3dMaterial {
  float ambient[4] = {}, diffuse[4] = {}, specular[4] = {}, emissive[4] = {};
  float shininess = 0;
  float transparency = 0;       // used as the surface class of the material
  char* textureFile = nullptr;  // owned
};

// What the renderer keeps for one model: the texture of each material and the vertex
// buffer of each mesh. The renderer makes it at the model's first texture load or
// draw; the model owns it and drops it with its arrays, and the renderer's destructor
// hands the GL objects back, so they go with the model wherever it is released.
struct ModelDrawData {
  virtual ~ModelDrawData() = default;
};

class ModelBase {
 public:
  ModelBase() = default;
  ModelBase(const ModelBase&) = delete;
  ModelBase& operator=(const ModelBase&) = delete;
  virtual ~ModelBase();
  virtual bool LoadModelData(const char* path) = 0;

  int32_t meshCount = 0;
  Ms3dMesh* meshes = nullptr;
  int32_t materialCount = 0;
  Ms3dMaterial* materials = nullptr;
  int32_t triangleCount = 0;
  Ms3dTriangle* triangles = nullptr;
  int32_t vertexCount = 0;
  Ms3dVertex* vertices = nullptr;

  // null until the renderer has made something of the model
  std::unique_ptr<ModelDrawData> drawData;

  void AssignSurfaceClasses();
  // Empties the model: its arrays and whatever the renderer made of it.
  void ReleaseModel();
};

class Ms3dModel : public ModelBase {
 public:
  Ms3dModel() = default;
  ~Ms3dModel() override = default;
  bool LoadModelData(const char* path) override;
  // The same from a file held in memory; the model is filled only when the whole
  // file is consistent.
  bool LoadModelFromMemory(const unsigned char* data, long size);
};

// A texture name from a model file is opened only when relative and free of "..".
bool IsSafeContentPath(const char* path);
