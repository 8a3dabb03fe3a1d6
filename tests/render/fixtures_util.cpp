#include "render/fixtures.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "render/gl.h"

namespace fixture {

void PutText(Bytes& b, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) PutU8(b, i < text.size() ? (unsigned char)text[i] : 0);
}

Bytes Ms3dFile(int version, unsigned vertexCount, const std::vector<Ms3dTri>& tris,
               const std::vector<Ms3dGroup>& groups, const std::vector<Ms3dMat>& materials) {
  Bytes b;
  PutText(b, "MS3D000000", 10);
  PutI32(b, version);
  PutU16(b, vertexCount);
  for (unsigned i = 0; i < vertexCount; ++i) {
    PutU8(b, 0);
    PutF32(b, float(i));
    PutF32(b, float(i % 2));
    PutF32(b, 0.5f * float(i));
    PutU8(b, 0xff);  // bone -1
    PutU8(b, 1);
  }
  PutU16(b, unsigned(tris.size()));
  for (const Ms3dTri& t : tris) {
    PutU16(b, 0);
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

Bytes SimpleMs3d(int version) {
  Ms3dTri tri;
  tri.t[0] = 0;
  tri.t[1] = 0.25f;
  tri.t[2] = 1;
  Ms3dGroup group;
  group.triangles = {0};
  group.material = 0;
  return Ms3dFile(version, 3, {tri}, {group}, {Ms3dMat{0.5f, ""}});
}

Bytes TgaFile(int width, int height, int bits, const Bytes& pixels, int type, int descriptor) {
  Bytes b = {0, 0, (unsigned char)type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutU16(b, unsigned(width));
  PutU16(b, unsigned(height));
  PutU8(b, unsigned(bits));
  PutU8(b, unsigned(descriptor));
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

Bytes BmpFile(int width, int height, const Bytes& rgb) {
  size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  Bytes b;
  PutU8(b, 'B');
  PutU8(b, 'M');
  PutI32(b, int32_t(54 + stride * size_t(height)));
  PutI32(b, 0);
  PutI32(b, 54);
  PutI32(b, 40);
  PutI32(b, width);
  PutI32(b, height);
  PutU16(b, 1);
  PutU16(b, 24);
  PutI32(b, 0);
  PutI32(b, int32_t(stride * size_t(height)));
  PutI32(b, 2835);
  PutI32(b, 2835);
  PutI32(b, 0);
  PutI32(b, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      PutU8(b, p[2]);
      PutU8(b, p[1]);
      PutU8(b, p[0]);
    }
    for (size_t i = size_t(width) * 3; i < stride; ++i) PutU8(b, 0);
  }
  return b;
}

std::string MakeTempDir() {
  char name[] = "/tmp/th_render_XXXXXX";
  const char* dir = mkdtemp(name);
  return dir ? dir : "";
}

void MakeDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty()) mkdir(partial.c_str(), 0755);
    }
    if (i < path.size()) partial += path[i];
  }
}

bool OpenGlContext(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!PlatformInitVideo()) return false;
  return PlatformCreateWindow("render test", width, height, 32, 24, false) == WindowError::None;
}

void CloseGlContext() {
  if (PlatformHasContext()) PlatformReleaseContext();
  if (PlatformWindowExists()) PlatformDestroyWindow();
}

void ReadPixel(int x, int y, unsigned char rgb[3]) {
  unsigned char rgba[4];
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  rgb[0] = rgba[0];
  rgb[1] = rgba[1];
  rgb[2] = rgba[2];
}

}  // namespace fixture
