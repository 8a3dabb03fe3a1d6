/*
 * Builds MS3D model files in memory, field by field in little-endian order: header, vertices,
 * triangles, groups, materials, then animation data. Each list is preceded by its 16-bit count,
 * and nothing is padded, so the order and width of the writes are the format.
 */
#include "common/ms3d.h"

#include "common/bytes.h"

namespace testcommon {

namespace {

// Fills a fixed-width field: shorter text is padded with zeros, longer text is cut, and text of
// exactly that width gets no terminator.
void PutText(std::vector<unsigned char>& b, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) PutU8(b, i < text.size() ? (unsigned char)text[i] : 0);
}

}  // namespace

std::vector<unsigned char> Ms3dFile(int version, unsigned vertexCount, const std::vector<Ms3dTri>& tris,
                                    const std::vector<Ms3dGroup>& groups, const std::vector<Ms3dMat>& materials) {
  std::vector<unsigned char> b;
  PutText(b, "MS3D000000", 10);
  PutI32(b, version);
  PutU16(b, vertexCount);
  for (unsigned i = 0; i < vertexCount; ++i) {
    PutU8(b, 0);
    // Positions follow from the index, so vertices can be told apart: vertex 3 lies at (3, 1,
    // 1.5).
    PutF32(b, float(i));
    PutF32(b, float(i % 2));
    PutF32(b, 0.5f * float(i));
    PutU8(b, 0xff);  // bone -1
    PutU8(b, 1);
  }
  PutU16(b, unsigned(tris.size()));
  for (const Ms3dTri& t : tris) {
    PutU16(b, 0);
    // Indices are written as given, without a check against vertexCount.
    for (unsigned v : t.v) PutU16(b, v);
    for (int k = 0; k < 3; ++k) {
      PutF32(b, 0);
      PutF32(b, 1);
      PutF32(b, 0);
    }
    for (int k = 0; k < 3; ++k) PutF32(b, 0.1f * float(k));
    for (float tc : t.t) PutF32(b, tc);
    PutU8(b, 1);
    PutU8(b, 0);
  }
  PutU16(b, unsigned(groups.size()));
  for (const Ms3dGroup& g : groups) {
    PutU8(b, 0);
    PutText(b, "group", 32);
    PutU16(b, unsigned(g.triangles.size()));
    for (unsigned t : g.triangles) PutU16(b, t);
    // A material of -1 becomes the byte 0xff.
    PutU8(b, unsigned(g.material) & 0xff);
  }
  PutU16(b, unsigned(materials.size()));
  for (const Ms3dMat& m : materials) {
    PutText(b, "material", 32);
    for (int i = 0; i < 16; ++i) PutF32(b, 0.25f);
    PutF32(b, 8.0f);
    PutF32(b, m.transparency);
    PutU8(b, 0);
    PutText(b, m.texture, 128);
    PutText(b, "", 128);
  }
  // trailing animation data the reader ignores
  PutF32(b, 24.0f);
  PutF32(b, 0.0f);
  PutI32(b, 1);
  PutU16(b, 0);
  return b;
}

std::vector<unsigned char> SimpleMs3d(int version) {
  Ms3dTri tri;
  tri.t[0] = 0;
  tri.t[1] = 0.25f;
  tri.t[2] = 1;
  Ms3dGroup group;
  group.triangles = {0};
  group.material = 0;
  return Ms3dFile(version, 3, {tri}, {group}, {Ms3dMat{0.5f, ""}});
}

}  // namespace testcommon
