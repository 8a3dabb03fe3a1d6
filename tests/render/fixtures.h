// Small files built inside the tests, and an OpenGL context without an X server.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/files.h"
#include "common/ms3d.h"

namespace fixture {

using Bytes = std::vector<unsigned char>;

// little-endian values (common/bytes.h)
using testcommon::PutF32;
using testcommon::PutI32;
using testcommon::PutU16;
using testcommon::PutU8;
void PutText(Bytes& b, const std::string& text, size_t width);  // zero padded

// MS3D files (common/ms3d.h)
using testcommon::Ms3dFile;
using testcommon::Ms3dGroup;
using testcommon::Ms3dMat;
using testcommon::Ms3dTri;
using testcommon::SimpleMs3d;

// An uncompressed TGA: pixels given as BGR(A) rows in file order.
Bytes TgaFile(int width, int height, int bits, const Bytes& pixels, int type = 2, int descriptor = 0);
// A 24-bit bottom-up BMP from RGB rows, bottom row first.
Bytes BmpFile(int width, int height, const Bytes& rgbBottomUp);

inline bool WriteFile(const std::string& path, const Bytes& bytes) { return testcommon::WriteFileBytes(path, bytes); }
inline bool WriteText(const std::string& path, const std::string& text) {
  return testcommon::WriteFileBytes(path, text);
}
// A fresh folder under /tmp; the test changes into it and back.
std::string MakeTempDir();
void MakeDirs(const std::string& path);

// Creates a hidden 800 x 600 window with a GL compatibility context on the
// offscreen video driver (no X server needed). False when none can be made.
bool OpenGlContext(int width = 800, int height = 600);
void CloseGlContext();
// RGB of the back buffer at (x, y), origin bottom left.
void ReadPixel(int x, int y, unsigned char rgb[3]);

}  // namespace fixture
