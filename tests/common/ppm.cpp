/*
 * Turns bottom-up RGB rows into a binary PPM file.
 */
#include "common/ppm.h"

#include <cstdio>

namespace testcommon {

bool WritePpm(const std::string& path, const unsigned char* rgbBottomUp, int width, int height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
  const size_t row = size_t(width) * 3;
  for (int y = height - 1; y >= 0 && ok; --y) ok = std::fwrite(rgbBottomUp + size_t(y) * row, 1, row, file) == row;
  // fclose comes first so the file is closed even after a failed write, and its flush can fail
  // too.
  return std::fclose(file) == 0 && ok;
}

}  // namespace testcommon
