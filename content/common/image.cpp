/*
 * Fills RGBA images and writes them as TGA or BMP files. Each writer builds the complete file in
 * memory, turning the top-down RGBA rows into bottom-up BGR ones, and hands it to WriteFileBytes.
 * That creates the parent directories through MakeDirs before opening the file, and failures come
 * back as false.
 */
#include "common/image.h"
#include "math/bytes.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>

namespace content {

void Image::Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    rgba[i] = r;
    rgba[i + 1] = g;
    rgba[i + 2] = b;
    rgba[i + 3] = a;
  }
}

// Creates each prefix in turn: "a/b/c" tries "a/", "a/b/" and "a/b/c".
bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  for (size_t i = 0; i < path.size(); ++i) {
    partial += path[i];
    if (path[i] == '/' || i + 1 == path.size()) {
      if (partial == "/") continue;
      // EEXIST is accepted even when the name belongs to a plain file; the stat at the end catches
      // that for the full path.
      if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size) {
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && !MakeDirs(path.substr(0, slash))) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose comes first in the expression so that the file is closed even after a short write.
  // Buffered data may fail to reach the disk only here, so its result counts too.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

bool WriteTga(const std::string& path, const Image& image, int bits) {
  if (bits != 24 && bits != 32) return false;
  const int bpp = bits / 8;
  std::vector<uint8_t> out(18 + size_t(image.width) * size_t(image.height) * size_t(bpp));
  out[2] = 2;  // uncompressed true colour; every other header byte of the first 12 is 0
  SetLe16(out.data() + 12, uint16_t(image.width));
  SetLe16(out.data() + 14, uint16_t(image.height));
  out[16] = uint8_t(bits);
  // A zero descriptor puts the origin at the bottom left, matching the row order below.
  out[17] = 0;
  size_t o = 18;
  for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      out[o++] = p[2];
      out[o++] = p[1];
      out[o++] = p[0];
      if (bpp == 4) out[o++] = p[3];
    }
  }
  return WriteFileBytes(path, out.data(), out.size());
}

static void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) { SetLe16(v.data() + at, uint16_t(x)); }
static void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { SetLe32(v.data() + at, x); }

bool WriteBmp(const std::string& path, const Image& image) {
  // BMP rows are padded to a multiple of four bytes: width 5 needs 15, and (15 + 3) & ~3 gives 16.
  // The padding stays zero from the vector's initial fill.
  const size_t rowBytes = (size_t(image.width) * 3 + 3) & ~size_t(3);
  const size_t pixelBytes = rowBytes * size_t(image.height);
  std::vector<uint8_t> out(54 + pixelBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, uint32_t(out.size()));
  // Pixels start after the 14-byte file header and the 40-byte info header.
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, uint32_t(image.width));
  Put32(out, 22, uint32_t(image.height));  // positive: bottom-up
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, uint32_t(pixelBytes));
  Put32(out, 38, 2835);
  Put32(out, 42, 2835);
  for (int y = 0; y < image.height; ++y) {
    const int src = image.height - 1 - y;  // file row 0 is the bottom of the picture
    uint8_t* row = &out[54 + size_t(y) * rowBytes];
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, src);
      // Stored as blue, green, red; alpha is dropped.
      row[x * 3] = p[2];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[0];
    }
  }
  return WriteFileBytes(path, out.data(), out.size());
}

}  // namespace content
