// The renderer's file readers: TGA and BMP images, effect files. All fixtures are
// built here; no GL context is needed.
#include <gtest/gtest.h>

#include <cstring>

#include "render/fixtures.h"
#include "render/render.h"

using namespace fixture;

namespace {

// ---- TGA -------------------------------------------------------------------------------

TEST(TgaReader, TwentyFourBitSwapsToRgbWithoutFlipping) {
  // two rows: the first row of the file stays the first row
  Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // BGR
  // Bit 0x20 of the descriptor marks a top-left origin. Both values must give the same bytes, so
  // the reader reorders no rows and the row order stays the caller's concern.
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
  // Only bytes 0 and 2 of the pixel trade places: 10 20 30 40 becomes 30 20 10 40.
  const unsigned char expected[] = {30, 20, 10, 40};
  EXPECT_EQ(memcmp(tga.pixels, expected, 4), 0);
}

TEST(TgaReader, RefusedHeaders) {
  // 1024 bytes more than cover the 2 x 2 cases. The oversized ones have too few, but short data
  // alone is no ground for refusal, as ShortFileIsZeroFilled shows, so the header must decide.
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
    // A refusal has to leave the fresh texture empty, not half filled in with a size or depth from
    // the bad header.
    EXPECT_EQ(tga.pixels, nullptr) << c.what;
    EXPECT_EQ(tga.components, 0) << c.what;
  }
  Bytes withId = TgaFile(2, 2, 24, px);
  // Byte 0 gives the length of a field lying between header and pixels; a non-zero length is
  // refused, not skipped.
  withId[0] = 4;  // an image identifier field
  TgaTexture tga;
  EXPECT_FALSE(ParseTga(withId.data(), long(withId.size()), tga));
}

TEST(TgaReader, ShortFileIsZeroFilled) {
  Bytes pixels = {1, 2, 3, 4, 5, 6};  // two of four pixels
  TgaTexture tga;
  Bytes file = TgaFile(2, 2, 24, pixels);
  ASSERT_TRUE(ParseTga(file.data(), long(file.size()), tga));
  // 2 x 2 x 3 needs 12 bytes and the file has 6: those are still swapped to RGB, and the rest must
  // read as zero.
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
  // The rows come back tight, 18 bytes in all; with the padding kept, the second row would start
  // at byte 12 instead of 9.
  EXPECT_EQ(memcmp(image->pixels, rgb.data(), rgb.size()), 0);
  FreeRgbImage(image);

  // a top-down file (negative height) comes back bottom row first as well
  Bytes topDown = file;
  int32_t h = -2;
  // Only the height field at offset 22 changes. The stored rows are the same, but the first now
  // means the top one, so the reader has to exchange them.
  memcpy(&topDown[22], &h, 4);
  image = ParseBmp(topDown.data(), long(topDown.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(memcmp(image->pixels, rgb.data() + 9, 9), 0);
  EXPECT_EQ(memcmp(image->pixels + 9, rgb.data(), 9), 0);
  FreeRgbImage(image);
}

TEST(BmpReader, RefusesWhatItCannotRead) {
  Bytes rgb(4 * 4 * 3, 9);
  // Rows of 4 x 3 = 12 bytes need no padding, so cutting the last byte off loses real pixel data.
  Bytes good = BmpFile(4, 4, rgb);
  auto with = [&](size_t offset, int32_t value) {
    Bytes b = good;
    memcpy(&b[offset], &value, 4);
    return b;
  };
  auto bits = [&](unsigned value) {
    Bytes b = good;
    // The depth is a 16-bit field at 28; a four-byte write as in the other helper would spill into
    // the compression field at 30.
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
    // Null whenever the case passes, so FreeRgbImage must accept null; an image accepted by
    // mistake is still released.
    FreeRgbImage(image);
  }
}

}  // namespace
