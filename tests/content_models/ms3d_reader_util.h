// A small MS3D reader and ray caster for the content checks, reading the files
// the way the game's loader does (t flipped, transparency as surface class).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testmodels {

struct Tri {
  int v[3];
  float n[3][3];
  float s[3], t[3];
  int surfaceClass = 0;
};
struct Group {
  int material = -1;
  std::vector<int> triangles;
};
struct Material {
  float transparency = 0;
  std::string texture;
};
struct Model {
  std::vector<float> pos;  // x, y, z
  std::vector<Tri> tris;
  std::vector<Group> groups;
  std::vector<Material> materials;
  int VertexCount() const { return int(pos.size() / 3); }
};

// False for a missing, foreign or truncated file, or an index out of range.
bool LoadMs3d(const std::string& path, Model* model, std::string* error);
int SurfaceClass(float transparency);

struct Waypoint {
  float x, y, z;
  int32_t flag;
};
bool LoadWaypoints(const std::string& path, std::vector<Waypoint>* out);

// Image header of an uncompressed TGA: size and bits.
bool TgaSize(const std::string& path, int* w, int* h, int* bits);

// Downward rays onto a model's triangles.
class RayGrid {
 public:
  explicit RayGrid(const Model& model);
  // Highest triangle under (x, z) that lies below y; false when the ray falls through.
  bool Down(double x, double y, double z, double* hitY, int* surfaceClass) const;

 private:
  const Model& m_;
  double x0_ = 0, z0_ = 0, cell_ = 8;
  int nx_ = 1, nz_ = 1;
  std::vector<std::vector<int>> buckets_;
};

}  // namespace testmodels
