/*
 * Builds small image files in memory, makes folders for them and runs an offscreen GL context
 * whose pixels can be read back. Pixels can be read only between a successful OpenGlContext and
 * CloseGlContext.
 */
#include "render/fixtures.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "render/gl.h"

namespace fixture {

// Text longer than width is cut off and then has no terminating zero.
void PutText(Bytes& b, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) PutU8(b, i < text.size() ? (unsigned char)text[i] : 0);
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
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  Bytes b;
  PutU8(b, 'B');
  PutU8(b, 'M');
  // The pixels start after a 14-byte file header and a 40-byte info header, hence 54.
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
      // BMP stores blue first, so the RGB input is swapped.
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
  // Failure gives an empty string, which the caller must check before changing into it.
  return dir ? dir : "";
}

void MakeDirs(const std::string& path) {
  std::string partial;
  // Running one step past the end creates the last folder too: "a/b" makes "a", then "a/b".
  // Results of mkdir are ignored, so existing folders do no harm.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty()) mkdir(partial.c_str(), 0755);
    }
    if (i < path.size()) partial += path[i];
  }
}

bool OpenGlContext(int width, int height) {
  // SDL picks its driver when video starts, so this must come first.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!PlatformInitVideo()) return false;
  return PlatformCreateWindow("render test", width, height, 32, 24, false) == WindowError::None;
}

// Each step checks its own state, so this also works after OpenGlContext failed halfway.
void CloseGlContext() {
  if (PlatformHasContext()) PlatformReleaseContext();
  if (PlatformWindowExists()) PlatformDestroyWindow();
}

void ReadPixel(int x, int y, unsigned char rgb[3]) {
  unsigned char rgba[4];
  // The back buffer is undefined after a swap, so read before swapping.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  rgb[0] = rgba[0];
  rgb[1] = rgba[1];
  rgb[2] = rgba[2];
}

}  // namespace fixture
