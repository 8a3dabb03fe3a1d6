// MS3D model files built inside the tests: a few vertices on a line, and the
// triangles, groups and materials a test lists, each field where the reader expects it.
#pragma once
#include <string>
#include <vector>

namespace testcommon {

struct Ms3dTri {
  unsigned v[3] = {0, 1, 2};
  float t[3] = {0, 0, 0};
};
struct Ms3dGroup {
  std::vector<unsigned> triangles;
  int material = -1;
};
struct Ms3dMat {
  float transparency = 0;
  std::string texture;
};
// An MS3D file of the given version: vertexCount vertices on a line, the triangles,
// groups and materials as listed.
std::vector<unsigned char> Ms3dFile(int version, unsigned vertexCount, const std::vector<Ms3dTri>& tris,
                                    const std::vector<Ms3dGroup>& groups, const std::vector<Ms3dMat>& materials);
// One triangle, one group, one material.
std::vector<unsigned char> SimpleMs3d(int version = 4);

}  // namespace testcommon
