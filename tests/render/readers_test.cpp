// The file readers: MS3D models, TGA and BMP images, effect files. All fixtures are
// built here; no GL context is needed.
#include <gtest/gtest.h>

#include <cstring>

#include "render/fixtures.h"
#include "render/render.h"

using namespace fixture;

namespace {

bool Load(Ms3dModel& model, const Bytes& file) { return model.LoadModelFromMemory(file.data(), long(file.size())); }

void ExpectEmpty(const Ms3dModel& model) {
  EXPECT_EQ(model.vertexCount, 0);
  EXPECT_EQ(model.triangleCount, 0);
  EXPECT_EQ(model.meshCount, 0);
  EXPECT_EQ(model.materialCount, 0);
  EXPECT_EQ(model.vertices, nullptr);
  EXPECT_EQ(model.meshes, nullptr);
}

// ---- MS3D -----------------------------------------------------------------------------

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
  EXPECT_EQ(model.vertices[1].boneId, -1);
  const Ms3dTriangle& tri = model.triangles[0];
  // t is stored flipped: file (0, 0.25, 1) becomes (1, 0.75, 0)
  EXPECT_EQ(tri.t[0], 1.0f);
  EXPECT_EQ(tri.t[1], 0.75f);
  EXPECT_EQ(tri.t[2], 0.0f);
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
  const float transparency[] = {0.2f, 0.333f, 0.5f, 0.666f, 0.9f, 1.0f, 1.5f, -0.1f};
  const int expected[] = {0, 1, 1, 2, 2, 2, 0, 0};
  std::vector<Ms3dTri> tris(9);
  std::vector<Ms3dGroup> groups;
  std::vector<Ms3dMat> materials;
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

TEST(Ms3dReader, LaterMeshWinsAndOrphansGetClassZero) {
  std::vector<Ms3dTri> tris(3);
  std::vector<Ms3dGroup> groups = {{{0, 1}, 0}, {{1}, 1}};  // triangle 2 is in no group
  std::vector<Ms3dMat> materials = {{0.5f, ""}, {0.9f, ""}};
  Ms3dModel model;
  ASSERT_TRUE(Load(model, Ms3dFile(3, 3, tris, groups, materials)));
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
  EXPECT_FALSE(Load(model, half));
  EXPECT_EQ(model.triangleCount, 1);
}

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

// ---- TGA -------------------------------------------------------------------------------

TEST(TgaReader, TwentyFourBitSwapsToRgbWithoutFlipping) {
  // two rows: the first row of the file stays the first row
  Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // BGR
  for (int descriptor : {0, 0x20}) {
    TgaTexture tga;
    Bytes file = TgaFile(2, 2, 24, pixels, 2, descriptor);
    ASSERT_TRUE(ParseTga(file.data(), long(file.size()), tga));
    EXPECT_EQ(tga.width, 2);
    EXPECT_EQ(tga.height, 2);
    EXPECT_EQ(tga.components, 3);
    const unsigned char expected[] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
    EXPECT_EQ(memcmp(tga.pixels, expected, 12), 0) << "descriptor " << descriptor;
  }
}

TEST(TgaReader, ThirtyTwoBitKeepsAlphaLast) {
  Bytes pixels = {10, 20, 30, 40};  // B G R A
  TgaTexture tga;
  Bytes file = TgaFile(1, 1, 32, pixels);
  ASSERT_TRUE(ParseTga(file.data(), long(file.size()), tga));
  EXPECT_EQ(tga.components, 4);
  const unsigned char expected[] = {30, 20, 10, 40};
  EXPECT_EQ(memcmp(tga.pixels, expected, 4), 0);
}

TEST(TgaReader, RefusedHeaders) {
  Bytes px(16 * 16 * 4, 7);
  const Bytes tiny = TgaFile(1, 1, 24, {});
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"run-length type 10", TgaFile(2, 2, 24, px, 10)},
      {"colour-mapped type 1", TgaFile(2, 2, 24, px, 1)},
      {"16 bits", TgaFile(2, 2, 16, px)},
      {"8 bits", TgaFile(2, 2, 8, px)},
      {"zero width", TgaFile(0, 2, 24, px)},
      {"wider than 8192", TgaFile(8193, 1, 24, px)},
      {"taller than 8192", TgaFile(1, 65535, 32, px)},
      {"header only 17 bytes", Bytes(tiny.begin(), tiny.begin() + 17)},
  };
  for (const auto& c : cases) {
    TgaTexture tga;
    EXPECT_FALSE(ParseTga(c.file.data(), long(c.file.size()), tga)) << c.what;
    EXPECT_EQ(tga.pixels, nullptr) << c.what;
    EXPECT_EQ(tga.components, 0) << c.what;
  }
  Bytes withId = TgaFile(2, 2, 24, px);
  withId[0] = 4;  // an image identifier field
  TgaTexture tga;
  EXPECT_FALSE(ParseTga(withId.data(), long(withId.size()), tga));
}

TEST(TgaReader, ShortFileIsZeroFilled) {
  Bytes pixels = {1, 2, 3, 4, 5, 6};  // two of four pixels
  TgaTexture tga;
  Bytes file = TgaFile(2, 2, 24, pixels);
  ASSERT_TRUE(ParseTga(file.data(), long(file.size()), tga));
  const unsigned char expected[] = {3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(tga.pixels, expected, 12), 0);
}

// ---- BMP -------------------------------------------------------------------------------

TEST(BmpReader, BottomUpRgbWithPaddedRows) {
  // 3 x 2: rows of 9 bytes padded to 12 in the file
  Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  Bytes file = BmpFile(3, 2, rgb);
  RgbImage* image = ParseBmp(file.data(), long(file.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(memcmp(image->pixels, rgb.data(), rgb.size()), 0);
  FreeRgbImage(image);

  // a top-down file (negative height) comes back bottom row first as well
  Bytes topDown = file;
  int32_t h = -2;
  memcpy(&topDown[22], &h, 4);
  image = ParseBmp(topDown.data(), long(topDown.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(memcmp(image->pixels, rgb.data() + 9, 9), 0);
  EXPECT_EQ(memcmp(image->pixels + 9, rgb.data(), 9), 0);
  FreeRgbImage(image);
}

TEST(BmpReader, RefusesWhatItCannotRead) {
  Bytes rgb(4 * 4 * 3, 9);
  Bytes good = BmpFile(4, 4, rgb);
  auto with = [&](size_t offset, int32_t value) {
    Bytes b = good;
    memcpy(&b[offset], &value, 4);
    return b;
  };
  auto bits = [&](unsigned value) {
    Bytes b = good;
    b[28] = (unsigned char)value;
    return b;
  };
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"truncated pixels", Bytes(good.begin(), good.end() - 1)},
      {"8-bit", bits(8)},
      {"RLE compression", with(30, 1)},
      {"pixel offset past the end", with(10, 100000)},
      {"width above 8192", with(18, 9000)},
      {"zero height", with(22, 0)},
      {"not a bitmap", Bytes(54, 0)},
  };
  for (const auto& c : cases) {
    RgbImage* image = ParseBmp(c.file.data(), long(c.file.size()));
    EXPECT_EQ(image, nullptr) << c.what;
    FreeRgbImage(image);
  }
}

}  // namespace
