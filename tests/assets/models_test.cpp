// The MS3D reader: what it keeps of a file, what it refuses, and the surface classes
// and texture names the rest of the game takes from a model. All fixtures are built
// here; no GL context is needed.
#include <gtest/gtest.h>

#include <vector>

#include "assets/models.h"
#include "common/ms3d.h"

using namespace testcommon;
using Bytes = std::vector<unsigned char>;

namespace {

// The model is passed in by reference so that a test can load a second file into one already
// filled and see what the refusal left there.
bool Load(Ms3dModel& model, const Bytes& file) { return model.LoadModelFromMemory(file.data(), long(file.size())); }

// Holds both for a model whose load was refused and for one that was released: counts and pointers
// have to go back together.
void ExpectEmpty(const Ms3dModel& model) {
  EXPECT_EQ(model.vertexCount, 0);
  EXPECT_EQ(model.triangleCount, 0);
  EXPECT_EQ(model.meshCount, 0);
  EXPECT_EQ(model.materialCount, 0);
  EXPECT_EQ(model.vertices, nullptr);
  EXPECT_EQ(model.meshes, nullptr);
}

// Versions 2 and 5 are the direct neighbours of the accepted pair, so a check that is off by one
// at either end fails here. The triangle count shows that a refused file leaves nothing in the
// model.
TEST(Ms3dReader, OnlyVersionsThreeAndFourLoad) {
  const struct {
    int version;
    bool loads;
  } cases[] = {{2, false}, {3, true}, {4, true}, {5, false}};
  for (const auto& c : cases) {
    Ms3dModel model;
    EXPECT_EQ(Load(model, SimpleMs3d(c.version)), c.loads) << "version " << c.version;
    EXPECT_EQ(model.triangleCount, c.loads ? 1 : 0);
  }
  Bytes wrongId = SimpleMs3d();
  // Only the last character of the ten-character id is changed, so the reader has to compare the
  // id to its end.
  wrongId[9] = '1';
  Ms3dModel model;
  EXPECT_FALSE(Load(model, wrongId));
}

TEST(Ms3dReader, FieldsAsStored) {
  Ms3dModel model;
  ASSERT_TRUE(Load(model, SimpleMs3d()));
  ASSERT_EQ(model.vertexCount, 3);
  EXPECT_EQ(model.vertices[2].position[0], 2.0f);
  EXPECT_EQ(model.vertices[2].position[2], 1.0f);
  // The bone id has to be read as a signed value: an unsigned byte would give 255 here.
  EXPECT_EQ(model.vertices[1].boneId, -1);
  const Ms3dTriangle& tri = model.triangles[0];
  // t is stored flipped: file (0, 0.25, 1) becomes (1, 0.75, 0)
  EXPECT_EQ(tri.t[0], 1.0f);
  EXPECT_EQ(tri.t[1], 0.75f);
  EXPECT_EQ(tri.t[2], 0.0f);
  // 0.1 has no exact binary form, so it is compared with a small tolerance; the other values are
  // exact in binary and are compared as such.
  EXPECT_FLOAT_EQ(tri.s[1], 0.1f);
  EXPECT_EQ(tri.normals[2][1], 1.0f);
  EXPECT_EQ(tri.vertexIndices[2], 2);
  ASSERT_EQ(model.meshCount, 1);
  EXPECT_EQ(model.meshes[0].materialIndex, 0);
  ASSERT_EQ(model.materialCount, 1);
  EXPECT_EQ(model.materials[0].transparency, 0.5f);
  EXPECT_EQ(model.materials[0].shininess, 8.0f);
  EXPECT_STREQ(model.materials[0].textureFile, "");
}

TEST(Ms3dReader, SurfaceClassesFromTransparency) {
  // The values sit around the class borders. Class 1 begins above 0.2 and no later than 0.333,
  // class 2 above 0.5 and no later than 0.666, and 1.0 still belongs to class 2. Values outside 0
  // to 1, here 1.5 and -0.1, fall back to class 0.
  const float transparency[] = {0.2f, 0.333f, 0.5f, 0.666f, 0.9f, 1.0f, 1.5f, -0.1f};
  const int expected[] = {0, 1, 1, 2, 2, 2, 0, 0};
  // Eight triangles for the eight transparencies, and a ninth for the group without a material.
  std::vector<Ms3dTri> tris(9);
  std::vector<Ms3dGroup> groups;
  std::vector<Ms3dMat> materials;
  // Triangle, group and material i belong together, so the class of triangle i depends on
  // transparency[i] alone and the last loop can compare by index.
  for (unsigned i = 0; i < 8; ++i) {
    groups.push_back({{i}, int(i)});
    materials.push_back({transparency[i], ""});
  }
  groups.push_back({{8}, -1});  // no material: class 0
  Ms3dModel model;
  ASSERT_TRUE(Load(model, Ms3dFile(4, 3, tris, groups, materials)));
  EXPECT_EQ(model.meshes[8].materialIndex, -1);
  model.AssignSurfaceClasses();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(model.triangles[i].surfaceClass, expected[i]) << transparency[i];
  EXPECT_EQ(model.triangles[8].surfaceClass, 0);
}

// Triangle 1 is in both groups. The first has transparency 0.5 and would give it class 1, the
// second has 0.9 and gives class 2, which has to remain.
TEST(Ms3dReader, LaterMeshWinsAndOrphansGetClassZero) {
  std::vector<Ms3dTri> tris(3);
  std::vector<Ms3dGroup> groups = {{{0, 1}, 0}, {{1}, 1}};  // triangle 2 is in no group
  std::vector<Ms3dMat> materials = {{0.5f, ""}, {0.9f, ""}};
  Ms3dModel model;
  ASSERT_TRUE(Load(model, Ms3dFile(3, 3, tris, groups, materials)));
  // A value no class uses is planted first, so the 0 expected below can only come from
  // AssignSurfaceClasses and not from loading.
  model.triangles[2].surfaceClass = 7;
  model.AssignSurfaceClasses();
  EXPECT_EQ(model.triangles[0].surfaceClass, 1);
  EXPECT_EQ(model.triangles[1].surfaceClass, 2);
  EXPECT_EQ(model.triangles[2].surfaceClass, 0);
}

TEST(Ms3dReader, EveryTruncationIsRefusedAndLeavesTheModelAsItWas) {
  Bytes file = SimpleMs3d();
  // the four trailing bytes of ignored data aside, every cut loses something needed
  size_t needed = file.size() - 14;
  // Cut 0 is the empty file, for which the vector's data pointer may be null. Each round takes a
  // new model, so nothing from an earlier cut can hide a partial load.
  for (size_t cut = 0; cut < needed; ++cut) {
    Ms3dModel model;
    Bytes part(file.begin(), file.begin() + long(cut));
    EXPECT_FALSE(Load(model, part)) << "cut at " << cut;
    ExpectEmpty(model);
  }
  // a model already filled keeps its contents when a broken file is refused
  Ms3dModel model;
  ASSERT_TRUE(Load(model, SimpleMs3d()));
  Bytes half(file.begin(), file.begin() + long(file.size() / 2));
  // For this to hold, the reader may give up the old contents only once the new file has proved
  // good.
  EXPECT_FALSE(Load(model, half));
  EXPECT_EQ(model.triangleCount, 1);
}

// Each case has a single index exactly one past the end: vertex 3 of three, triangle 1 of one,
// material 1 of one. The first two use material -1, which is valid, so nothing else can cause the
// refusal.
TEST(Ms3dReader, OutOfRangeIndicesRefuseTheWholeFile) {
  Ms3dTri badVertex;
  badVertex.v[2] = 3;  // only vertices 0..2
  Ms3dTri good;
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"vertex index", Ms3dFile(4, 3, {badVertex}, {{{0}, -1}}, {})},
      {"triangle index", Ms3dFile(4, 3, {good}, {{{1}, -1}}, {})},
      {"material index", Ms3dFile(4, 3, {good}, {{{0}, 1}}, {{0, ""}})},
  };
  for (const auto& c : cases) {
    Ms3dModel model;
    EXPECT_FALSE(Load(model, c.file)) << c.what;
    ExpectEmpty(model);
  }
}

// Releasing has to reset the pointers as well as free the memory, or the second call would free it
// again.
TEST(Ms3dReader, ReleaseTwiceLeavesAnEmptyModel) {
  Ms3dModel model;
  ASSERT_TRUE(Load(model, SimpleMs3d()));
  model.ReleaseModel();
  ExpectEmpty(model);
  model.ReleaseModel();
  ExpectEmpty(model);
  // and the destructor releases once more
}

TEST(Ms3dReader, MissingFileFails) {
  Ms3dModel model;
  EXPECT_FALSE(model.LoadModelData("base/no/such/model.ms3d"));
  EXPECT_FALSE(model.LoadModelData(nullptr));
  ExpectEmpty(model);
}

// A ".." is refused only as a whole path component, with either separator and also at the end;
// dots within a name, as in "paint..tga", pass. It is not resolved first: "base\..\x.bmp" would
// stay inside the game and is refused all the same.
TEST(ContentPath, OnlyRelativePathsInsideTheGame) {
  const struct {
    const char* path;
    bool safe;
  } cases[] = {
      {"base/textures/truck.tga", true},
      {"base\\cars\\1\\paint.bmp", true},
      {"paint..tga", true},
      {"/etc/passwd", false},
      {"\\share\\x.bmp", false},
      {"C:\\x.bmp", false},
      {"../x.tga", false},
      {"base/../../x.tga", false},
      {"base\\..\\x.bmp", false},
      {"base/..", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeContentPath(c.path), c.safe) << (c.path ? c.path : "null");
}

}  // namespace
