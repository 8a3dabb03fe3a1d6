// Small scenes for the simulation tests: flat grids of terrain triangles.
#pragma once
#include <vector>

#include "physics/kit.h"

// A flat square of side 2 * half at height y, split into cells x cells quads
// (two triangles each), every triangle of the given surface class. The arrays are
// kept by the caller for as long as the world exists.
struct FlatGround {
  std::vector<Vec3> vertices;
  std::vector<TerrainTriangle> triangles;
  TerrainMesh Mesh();
};
FlatGround MakeFlatGround(float half, int cells, float y, int surface);
