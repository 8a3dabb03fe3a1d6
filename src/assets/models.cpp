// MilkShape 3D models: the reader (versions 3 and 4), surface classes and release.
// The reader checks every count and index against the file and fills the model only
// when the whole file is consistent.
#include "assets/models.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "math/bytes.h"
#include "platform/files.h"

namespace {

// A cursor over the file buffer that refuses to read past its end.
struct Reader {
  const unsigned char* data;
  size_t size;
  // Stays at or below size, so size - pos in Has cannot wrap around.
  size_t pos = 0;
  bool ok = true;

  // Compares by subtraction, so a huge n cannot overflow: with size 20 and pos 14, asking for 8
  // fails as 6 < 8. A failure sticks, and later reads return 0 without moving.
  bool Has(size_t n) {
    if (!ok || size - pos < n) ok = false;
    return ok;
  }
  void Skip(size_t n) {
    if (Has(n)) pos += n;
  }
  // A 0 may be data or a failed read; only ok tells them apart.
  unsigned U8() {
    if (!Has(1)) return 0;
    return data[pos++];
  }
  unsigned U16() {
    if (!Has(2)) return 0;
    unsigned v = GetLe16(data + pos);
    pos += 2;
    return v;
  }
  int32_t I32() {
    if (!Has(4)) return 0;
    int32_t v = GetLeI32(data + pos);
    pos += 4;
    return v;
  }
  float F32() {
    if (!Has(4)) return 0;
    float f = GetLeF32(data + pos);
    pos += 4;
    return f;
  }
};

// What the reader fills before anything is published into the model.
struct ParsedModel {
  std::vector<Ms3dVertex> vertices;
  std::vector<Ms3dTriangle> triangles;
  // Runs parallel to meshTriangles, one entry per group, as materials and textureFiles do per
  // material.
  std::vector<int32_t> meshMaterial;
  std::vector<std::vector<int32_t>> meshTriangles;
  std::vector<Ms3dMaterial> materials;
  std::vector<std::string> textureFiles;
};

// Reads the sections in file order, each led by a 16-bit count: vertices, triangles, groups,
// materials. On false, out may be partly filled and must be dropped. Bytes after the materials are
// ignored.
bool ParseMs3d(const unsigned char* data, size_t size, ParsedModel& out) {
  Reader in{data, size};
  if (!in.Has(14) || memcmp(data, "MS3D000000", 10) != 0) return false;
  in.Skip(10);
  int32_t version = in.I32();
  if (version != 3 && version != 4) return false;

  unsigned vertexCount = in.U16();
  // A vertex takes 1 + 12 + 1 + 1 = 15 bytes. Checking the whole block before the resize means a
  // false count allocates nothing.
  if (!in.Has(size_t(vertexCount) * 15)) return false;
  out.vertices.resize(vertexCount);
  for (Ms3dVertex& v : out.vertices) {
    in.Skip(1);
    for (float& p : v.position) p = in.F32();
    v.boneId = int8_t(in.U8());
    in.Skip(1);
  }

  unsigned triangleCount = in.U16();
  // A triangle takes 2 + 6 + 36 + 12 + 12 + 2 = 70 bytes.
  if (!in.Has(size_t(triangleCount) * 70)) return false;
  out.triangles.resize(triangleCount);
  for (Ms3dTriangle& t : out.triangles) {
    in.Skip(2);
    for (int32_t& index : t.vertexIndices) {
      index = int32_t(in.U16());
      // With 100 vertices, 0 to 99 pass and 100 refuses the file, so later code can index the
      // vertices directly.
      if (unsigned(index) >= vertexCount) return false;
    }
    for (auto& normal : t.normals)
      for (float& c : normal) c = in.F32();
    for (float& s : t.s) s = in.F32();
    for (float& tc : t.t) tc = 1.0f - in.F32();
    in.Skip(2);
    t.surfaceClass = 0;
  }

  unsigned groupCount = in.U16();
  out.meshMaterial.resize(groupCount);
  out.meshTriangles.resize(groupCount);
  // Groups vary in length, so they cannot be checked as one block; the loop stops at the first
  // failed read instead.
  for (unsigned g = 0; g < groupCount && in.ok; ++g) {
    in.Skip(33);
    unsigned count = in.U16();
    // Two bytes per index, plus the material byte that follows them.
    if (!in.Has(size_t(count) * 2 + 1)) return false;
    std::vector<int32_t>& indices = out.meshTriangles[g];
    indices.resize(count);
    for (int32_t& index : indices) {
      index = int32_t(in.U16());
      if (unsigned(index) >= triangleCount) return false;
    }
    // The byte is signed: 255 becomes -1, no material. Its upper bound waits until the end,
    // because the material count comes later in the file.
    out.meshMaterial[g] = int32_t(int8_t(in.U8()));
  }

  unsigned materialCount = in.U16();
  // A material takes 32 + 64 + 8 + 1 + 256 = 361 bytes.
  if (!in.Has(size_t(materialCount) * 361)) return false;
  out.materials.resize(materialCount);
  out.textureFiles.resize(materialCount);
  for (unsigned m = 0; m < materialCount; ++m) {
    Ms3dMaterial& material = out.materials[m];
    in.Skip(32);
    for (float& c : material.ambient) c = in.F32();
    for (float& c : material.diffuse) c = in.F32();
    for (float& c : material.specular) c = in.F32();
    for (float& c : material.emissive) c = in.F32();
    material.shininess = in.F32();
    material.transparency = in.F32();
    in.Skip(1);
    const char* name = reinterpret_cast<const char*>(data + in.pos);
    // A name filling all 128 bytes has no terminator, so the length is capped.
    out.textureFiles[m].assign(name, strnlen(name, 128));
    in.Skip(128 + 128);
  }
  if (!in.ok) return false;
  // a group may name no material (-1 or any negative value), never a missing one
  for (int32_t index : out.meshMaterial)
    if (index >= int32_t(materialCount)) return false;
  return true;
}

}  // namespace

ModelBase::~ModelBase() { ReleaseModel(); }

// Parses into a temporary first, so a refused file leaves the current model as it was. Surface
// classes are all 0 afterwards until AssignSurfaceClasses runs.
bool Ms3dModel::LoadModelFromMemory(const unsigned char* data, long size) {
  if (!data || size <= 0) return false;
  ParsedModel parsed;
  if (!ParseMs3d(data, size_t(size), parsed)) return false;

  ReleaseModel();
  vertexCount = int32_t(parsed.vertices.size());
  // At least one element is allocated, so the pointer is not null even for an empty model.
  vertices = new Ms3dVertex[vertexCount > 0 ? vertexCount : 1];
  std::copy(parsed.vertices.begin(), parsed.vertices.end(), vertices);
  triangleCount = int32_t(parsed.triangles.size());
  triangles = new Ms3dTriangle[triangleCount > 0 ? triangleCount : 1];
  std::copy(parsed.triangles.begin(), parsed.triangles.end(), triangles);
  meshCount = int32_t(parsed.meshMaterial.size());
  meshes = new Ms3dMesh[meshCount > 0 ? meshCount : 1];
  for (int32_t g = 0; g < meshCount; ++g) {
    Ms3dMesh& mesh = meshes[g];
    mesh.materialIndex = parsed.meshMaterial[g];
    mesh.triangleCount = int32_t(parsed.meshTriangles[g].size());
    mesh.triangleIndices = new int32_t[mesh.triangleCount > 0 ? mesh.triangleCount : 1];
    std::copy(parsed.meshTriangles[g].begin(), parsed.meshTriangles[g].end(), mesh.triangleIndices);
  }
  materialCount = int32_t(parsed.materials.size());
  materials = new Ms3dMaterial[materialCount > 0 ? materialCount : 1];
  for (int32_t m = 0; m < materialCount; ++m) {
    materials[m] = parsed.materials[m];
    const std::string& name = parsed.textureFiles[m];
    // The parsed material carries no name pointer; each model material gets its own copy,
    // terminator included, which ReleaseModel frees.
    materials[m].textureFile = new char[name.size() + 1];
    memcpy(materials[m].textureFile, name.c_str(), name.size() + 1);
  }
  return true;
}

bool Ms3dModel::LoadModelData(const char* path) {
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return false;
  return LoadModelFromMemory(file.data(), long(file.size()));
}

// Judges the text alone and never touches the disk. "a/../b" is refused, while "a..b" passes
// because only a whole component counts.
bool IsSafeContentPath(const char* path) {
  if (!path || !path[0]) return false;
  if (path[0] == '/' || path[0] == '\\') return false;
  // path[0] is not the terminator here, so path[1] can be read.
  if (path[1] == ':') return false;  // a drive letter
  // no ".." component, with either kind of separator
  const char* p = path;
  while (*p) {
    const char* end = p;
    while (*end && *end != '/' && *end != '\\') ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    // Steps over one separator; at the end of the string p lands on the terminator and the loop
    // ends.
    p = *end ? end + 1 : end;
  }
  return true;
}

namespace {
// Splits 0 to 1 into three bands: 0.2 gives 0, 0.5 gives 1 and 1.0 gives 2. Values outside the
// range, and NaN, fall through to 0.
int SurfaceClass(float transparency) {
  if (transparency >= 0.0f && transparency < 0.333f) return 0;
  if (transparency >= 0.333f && transparency < 0.666f) return 1;
  if (transparency >= 0.666f && transparency <= 1.0f) return 2;
  return 0;
}
}  // namespace

// Passes each mesh's material class to its triangles; one listed in two meshes keeps the class of
// the later mesh. Run it again after a load, which resets the classes.
void ModelBase::AssignSurfaceClasses() {
  // triangles of no mesh keep class 0
  for (int32_t t = 0; t < triangleCount; ++t) triangles[t].surfaceClass = 0;
  for (int32_t g = 0; g < meshCount; ++g) {
    const Ms3dMesh& mesh = meshes[g];
    int surface = 0;
    // A mesh without a material keeps class 0.
    if (mesh.materialIndex >= 0 && mesh.materialIndex < materialCount)
      surface = SurfaceClass(materials[mesh.materialIndex].transparency);
    for (int32_t i = 0; i < mesh.triangleCount; ++i) {
      int32_t t = mesh.triangleIndices[i];
      if (t >= 0 && t < triangleCount) triangles[t].surfaceClass = surface;
    }
  }
}

// Leaves null pointers and zero counts, so it can be called again or followed by a new load.
void ModelBase::ReleaseModel() {
  drawData.reset();  // the renderer's textures and buffers first, while the data is whole
  // The inner arrays go first, while the mesh and material arrays that point to them still exist.
  for (int32_t g = 0; g < meshCount; ++g) delete[] meshes[g].triangleIndices;
  for (int32_t m = 0; m < materialCount; ++m) delete[] materials[m].textureFile;
  delete[] meshes;
  delete[] materials;
  delete[] triangles;
  delete[] vertices;
  meshes = nullptr;
  materials = nullptr;
  triangles = nullptr;
  vertices = nullptr;
  meshCount = materialCount = triangleCount = vertexCount = 0;
}
