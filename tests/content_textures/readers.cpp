/*
 * Turns whole TGA and BMP files into one RGBA layout, so that callers can compare pixels whatever
 * the format. LoadTexels reads the bytes and chooses the parser by the path's ending. Each parser
 * checks the header and the exact file size before it writes to *out or indexes a pixel, and
 * leaves a reason in *why when it refuses.
 */
#include "readers.h"

#include <cstdio>

#include "common/bytes.h"
#include "common/files.h"

namespace texture_test {

static uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return testcommon::GetU16(&b[at]); }
static uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return testcommon::GetU32(&b[at]); }

bool ParseTga(const std::vector<uint8_t>& b, Texels* out, std::string* why) {
  static const uint8_t kHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Must come first, as the header bytes below are indexed without further checks. The comma
  // expression stores the message and then returns false.
  if (b.size() < 18) return *why = "shorter than a TGA header", false;
  for (int i = 0; i < 12; ++i)
    if (b[size_t(i)] != kHeader[i]) return *why = "header byte " + std::to_string(i) + " differs", false;
  const int w = int(Le16(b, 12)), h = int(Le16(b, 14)), bits = b[16];
  if (bits != 24 && bits != 32) return *why = "depth " + std::to_string(bits), false;
  if (w <= 0 || h <= 0) return *why = "empty image", false;
  const size_t bpp = size_t(bits / 8);
  if (b.size() != 18 + size_t(w) * size_t(h) * bpp) return *why = "pixel data size mismatch", false;
  out->width = w;
  out->height = h;
  out->bits = bits;
  out->rgba.assign(size_t(w) * size_t(h) * 4, 255);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    const uint8_t* p = &b[18 + i * bpp];
    // The file holds blue, green, red, so the first and third bytes change places.
    out->rgba[i * 4] = p[2];
    out->rgba[i * 4 + 1] = p[1];
    out->rgba[i * 4 + 2] = p[0];
    if (bpp == 4) out->rgba[i * 4 + 3] = p[3];
  }
  return true;
}

bool ParseBmp(const std::vector<uint8_t>& b, Texels* out, std::string* why) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return *why = "not a BMP", false;
  if (Le32(b, 2) != b.size()) return *why = "file size field wrong", false;
  const uint32_t offset = Le32(b, 10);
  if (Le32(b, 14) < 40) return *why = "old header", false;
  const int32_t w = int32_t(Le32(b, 18)), h = int32_t(Le32(b, 22));
  // A negative BMP height marks rows stored from the top down.
  if (w <= 0 || h <= 0) return *why = "not a bottom-up image", false;
  if (Le16(b, 26) != 1 || Le16(b, 28) != 24) return *why = "not 24 bits", false;
  if (Le32(b, 30) != 0) return *why = "compressed", false;
  // Rounds a row up to a multiple of 4: a width of 5 takes 15 bytes and is stored in 16.
  const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
  if (offset < 54 || size_t(offset) + row * size_t(h) != b.size()) return *why = "pixel data size mismatch", false;
  out->width = w;
  out->height = h;
  out->bits = 24;
  out->rgba.assign(size_t(w) * size_t(h) * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &b[offset + size_t(y) * row + size_t(x) * 3];
      uint8_t* o = &out->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
    }
  return true;
}

bool LoadTexels(const std::string& path, Texels* out, std::string* why) {
  std::vector<uint8_t> bytes;
  if (!testcommon::ReadFileBytes(path, &bytes)) return *why = "cannot open " + path, false;
  // The match is case-sensitive, and any other ending goes to the BMP parser.
  const bool tga = path.size() > 4 && path.compare(path.size() - 4, 4, ".tga") == 0;
  return tga ? ParseTga(bytes, out, why) : ParseBmp(bytes, out, why);
}

}  // namespace texture_test
