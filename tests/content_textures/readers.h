// Independent readers of the files the texture generator writes, strict about
// every header field the game relies on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"  // the files are read whole by testcommon::ReadFileBytes

namespace texture_test {

// Pixels as the game uploads them: row 0 is the first row of the file, which is
// texture t = 0, the bottom of the picture. RGBA, alpha 255 for 24-bit files.
struct Texels {
  int width = 0;
  int height = 0;
  int bits = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int t) const { return &rgba[(size_t(t) * size_t(width) + size_t(x)) * 4]; }
  // same pixel addressed as drawn: y = 0 at the top of the picture
  const uint8_t* FromTop(int x, int y) const { return At(x, height - 1 - y); }
};

// Uncompressed true-colour TGA with the fixed 12 header bytes; fails on any other
// header, a size mismatch or a depth other than 24 or 32.
bool ParseTga(const std::vector<uint8_t>& bytes, Texels* out, std::string* why);
// 24-bit uncompressed bottom-up BMP with 4-byte row padding.
bool ParseBmp(const std::vector<uint8_t>& bytes, Texels* out, std::string* why);
bool LoadTexels(const std::string& path, Texels* out, std::string* why);

inline bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace texture_test
