/*
 * Builds a square grid of terrain triangles centred on the origin and wraps it as a mesh for the
 * physics.
 */
#include "sim_util.h"

TerrainMesh FlatGround::Mesh() {
  TerrainMesh m;
  // The mesh borrows the vectors' storage: growing either vector afterwards would leave it
  // pointing at freed memory.
  m.vertices = vertices.data();
  m.vertexCount = static_cast<int>(vertices.size());
  m.triangles = triangles.data();
  m.triangleCount = static_cast<int>(triangles.size());
  return m;
}

FlatGround MakeFlatGround(float half, int cells, float y, int surface) {
  FlatGround g;
  float step = 2.0f * half / cells;
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j) g.vertices.push_back(Vec3(-half + step * i, y, -half + step * j));
  // Has to match the push order above, cells + 1 vertices to a row: with 40 cells, at(1, 0) is 41.
  auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      // counter-clockwise seen from above: normals point up
      TerrainTriangle a, b;
      a.indices[0] = at(i, j);
      a.indices[1] = at(i, j + 1);
      a.indices[2] = at(i + 1, j);
      b.indices[0] = at(i + 1, j);
      b.indices[1] = at(i, j + 1);
      b.indices[2] = at(i + 1, j + 1);
      a.materialId = b.materialId = surface;
      g.triangles.push_back(a);
      g.triangles.push_back(b);
    }
  return g;
}
