// MS3D reader: any bytes are either refused (the model stays empty) or give a
// model whose every index lies inside its arrays.
#include <cstdint>
#include <cstdlib>

#include "assets/models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ms3dModel model;
  bool loaded = model.LoadModelFromMemory(data, long(size));
  if (!loaded && (model.vertexCount || model.triangleCount || model.meshCount || model.materialCount)) abort();
  for (int32_t t = 0; t < model.triangleCount; ++t)
    for (int32_t v : model.triangles[t].vertexIndices)
      if (v < 0 || v >= model.vertexCount) abort();
  for (int32_t g = 0; g < model.meshCount; ++g) {
    const Ms3dMesh& mesh = model.meshes[g];
    for (int32_t i = 0; i < mesh.triangleCount; ++i)
      if (mesh.triangleIndices[i] < 0 || mesh.triangleIndices[i] >= model.triangleCount) abort();
    if (mesh.materialIndex >= model.materialCount) abort();
  }
  model.AssignSurfaceClasses();
  model.ReleaseModel();
  return 0;
}
