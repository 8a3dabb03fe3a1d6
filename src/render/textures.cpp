// Texture loading: our own TGA and BMP readers and the three texture tables.
#include <cstdio>
#include <cstring>

#include "math/bytes.h"
#include "render/render_local.h"
#include "render/texture_slots.h"

// Turns TGA and BMP files into OpenGL textures. A file is read whole, a parser checks its header
// and converts the pixels to RGB or RGBA order, and the upload step builds mipmaps for the texture
// bound at that moment. The table loaders derive each path from a slot number and fill the arrays
// below. TGA images keep their pixels in memory after the upload, while BMP images are freed once
// OpenGL has them. The loaders need a current OpenGL context, the parsers do not.
TgaTexture tgaTextures[21];
unsigned int bmpTextures[101];
unsigned int startupTextures[4];

namespace {

constexpr int kMaxImageSize = 8192;  // bigger images are refused before allocation

// Acts on the texture bound at the time, so the caller binds first. Magnification is GL_LINEAR
// whatever the minification filter, since mipmaps play no part in enlarging.
void SetFilters(GLint minFilter, GLint wrap) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Slot 7 with "tga" gives "base/textures/tex07.tga", 23 characters, well within the 64-byte
// buffers the callers pass.
void TextureName(int number, const char* extension, char* out, size_t size) {
  snprintf(out, size, "base/textures/%s", TextureFileName(number, extension).c_str());
}

}  // namespace

// Fills the bound texture. With the default alignment of 4, OpenGL would take a 5-pixel RGB row as
// 16 bytes instead of 15, skewing the picture and reading past its end.
void UploadMipmaps(int components, int width, int height, const unsigned char* pixels) {
  // rows are tightly packed in every image the readers return
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum format = components == 4 ? GL_RGBA : GL_RGB;
  gluBuild2DMipmaps(GL_TEXTURE_2D, components == 4 ? GL_RGBA : GL_RGB, width, height, format, GL_UNSIGNED_BYTE, pixels);
}

// ---- TGA -------------------------------------------------------------------------------

TgaTexture::~TgaTexture() { ReleaseTgaTexture(*this, true); }

bool ParseTga(const unsigned char* data, long size, TgaTexture& out) {
  // Matching all 12 bytes admits only uncompressed true-colour files with no ID field, no colour
  // map and a zero origin. That is why the pixels can be taken to start at byte 18.
  static const unsigned char kHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (!data || size < 18) return false;
  if (memcmp(data, kHeader, 12) != 0) return false;
  int width = int(GetLe16(data + 12));
  int height = int(GetLe16(data + 14));
  int bits = data[16];
  // byte 17, the descriptor, is ignored: rows are never flipped
  if (bits != 24 && bits != 32) return false;
  if (width < 1 || height < 1 || width > kMaxImageSize || height > kMaxImageSize) return false;
  int bytesPerPixel = bits / 8;
  // Widened before multiplying; the size limit caps this at 8192 * 8192 * 4 = 268435456 bytes.
  size_t total = size_t(width) * size_t(height) * size_t(bytesPerPixel);
  unsigned char* pixels = new unsigned char[total];
  size_t available = size_t(size - 18);
  // A 2 by 2 image at 24 bits needs 12 bytes; a 24-byte file has 6 after the header, so two pixels
  // are copied and two are zeroed. At 32 bits the missing pixels get alpha 0 too.
  size_t copied = available < total ? available : total;
  memcpy(pixels, data + 18, copied);
  // a short file: what it lacks stays black
  memset(pixels + copied, 0, total - copied);
  // TGA stores blue first: swapping bytes 0 and 2 gives RGB, and a fourth byte, the alpha, stays
  // in place.
  for (size_t i = 0; i + 2 < total; i += size_t(bytesPerPixel)) {
    unsigned char b = pixels[i];
    pixels[i] = pixels[i + 2];
    pixels[i + 2] = b;
  }
  // The old pixels go only once the new ones are ready, so a refused file leaves the texture as it
  // was.
  delete[] out.pixels;
  out.pixels = pixels;
  out.width = width;
  out.height = height;
  out.components = bytesPerPixel == 3 ? 3 : 4;
  return true;
}

// Filter mode 1 samples the full-size image only; other modes blend between mipmap levels. A file
// that can't be read or parsed returns false before a texture name is generated.
bool LoadTgaTexture(TgaTexture& texture, const char* path, int filterMode) {
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return false;
  if (!ParseTga(file.data(), long(file.size()), texture)) return false;
  GLuint name = 0;
  glGenTextures(1, &name);
  texture.texture = name;
  glBindTexture(GL_TEXTURE_2D, name);
  SetFilters(filterMode == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);
  UploadMipmaps(texture.components, texture.width, texture.height, texture.pixels);
  return true;
}

// 0xffffffff marks a texture without a name, and the pixel pointer is cleared, so a second release
// does nothing. With deleteTexture false only the pixels are freed.
void ReleaseTgaTexture(TgaTexture& texture, bool deleteTexture) {
  if (deleteTexture && texture.texture != 0xffffffffu && texture.texture != 0) {
    GLuint name = texture.texture;
    glDeleteTextures(1, &name);
    texture.texture = 0xffffffffu;
  }
  delete[] texture.pixels;
  texture.pixels = nullptr;
}

unsigned int LoadTgaTextureRepeat(const char* path) {
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return 0;
  TgaTexture image;
  if (!ParseTga(file.data(), long(file.size()), image)) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  SetFilters(GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
  UploadMipmaps(image.components, image.width, image.height, image.pixels);
  // The name was never stored in the image, so it outlives it and belongs to the caller; only the
  // pixels are freed here.
  ReleaseTgaTexture(image, false);
  return name;
}

bool LoadTgaTextureTable() {
  bool ok = false;
  char path[64];
  for (int i = 0; i < kTgaSlotCount; ++i) {
    TextureName(i, "tga", path, sizeof path);
    ok = LoadTgaTexture(tgaTextures[i], path, (i == kTgaRouteStrip || i == kTgaCheckpoint) ? 1 : 0);
  }
  return ok;
}

// ---- BMP -------------------------------------------------------------------------------

// Uncompressed 24- and 32-bit bitmaps with any info header of 40 bytes or more;
// rows come back bottom first as RGB, whichever way the file stores them.
RgbImage* ParseBmp(const unsigned char* data, long size) {
  // 54 bytes are the 14-byte file header plus the smallest info header of 40, enough for every
  // field read below.
  if (!data || size < 54) return nullptr;
  if (data[0] != 'B' || data[1] != 'M') return nullptr;
  uint32_t pixelOffset = GetLe32(data + 10);
  uint32_t headerSize = GetLe32(data + 14);
  if (headerSize < 40 || 14u + headerSize > uint32_t(size)) return nullptr;
  int32_t width = int32_t(GetLe32(data + 18));
  int32_t height = int32_t(GetLe32(data + 22));
  unsigned planes = GetLe16(data + 26);
  unsigned bits = GetLe16(data + 28);
  uint32_t compression = GetLe32(data + 30);
  if (planes != 1 || (bits != 24 && bits != 32)) return nullptr;
  // BI_RGB, or BI_BITFIELDS for 32-bit data in the usual byte order
  if (compression != 0 && !(compression == 3 && bits == 32)) return nullptr;
  bool topDown = height < 0;
  // This value has no positive counterpart in 32 bits, so it must be refused before the negation.
  if (height == INT32_MIN) return nullptr;
  if (topDown) height = -height;
  if (width < 1 || height < 1 || width > kMaxImageSize || height > kMaxImageSize) return nullptr;
  size_t bytesPerPixel = bits / 8;
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
  size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
  // The offset is checked first so that the subtraction can't wrap below zero.
  if (pixelOffset > uint32_t(size) || size_t(size) - pixelOffset < stride * size_t(height)) return nullptr;
  RgbImage* image = new RgbImage;
  image->width = width;
  image->height = height;
  image->pixels = new unsigned char[size_t(width) * size_t(height) * 3];
  for (int row = 0; row < height; ++row) {
    // In a top-down file of 3 rows, output row 0 comes from file row 2.
    int fileRow = topDown ? height - 1 - row : row;
    const unsigned char* src = data + pixelOffset + stride * size_t(fileRow);
    unsigned char* dst = image->pixels + size_t(row) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      src += bytesPerPixel;
      dst += 3;
    }
  }
  return image;
}

RgbImage* ReadBmpImage(const char* path) {
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return nullptr;
  return ParseBmp(file.data(), long(file.size()));
}

void FreeRgbImage(RgbImage* image) {
  if (!image) return;
  delete[] image->pixels;
  delete image;
}

// Returns 0 when the image can't be read. The wrap mode is left at OpenGL's default, GL_REPEAT.
unsigned int LoadBmpTexture(const char* path) {
  RgbImage* image = ReadBmpImage(path);
  if (!image || !image->pixels) {
    FreeRgbImage(image);
    return 0;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  UploadMipmaps(3, image->width, image->height, image->pixels);
  FreeRgbImage(image);
  return name;
}

namespace {

// All of the listed files or none: names are generated only when every image was read.
bool LoadBmpSet(const int* numbers, int count, unsigned int* names, int nameCount, int repeatSlot, bool clamp) {
  std::vector<RgbImage*> images;
  char path[64];
  bool all = true;
  for (int i = 0; i < count; ++i) {
    TextureName(numbers[i], "bmp", path, sizeof path);
    RgbImage* image = ReadBmpImage(path);
    if (!image) {
      all = false;
      break;
    }
    images.push_back(image);
  }
  if (all) {
    // nameCount may exceed count: the BMP table asks for 101 names and gives images to the first
    // 51.
    glGenTextures(nameCount, names);
    for (int i = 0; i < count; ++i) {
      glBindTexture(GL_TEXTURE_2D, names[i]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      if (clamp) {
        // repeatSlot is a position in the list, which equals the slot number only because the BMP
        // table lists its slots in order.
        GLint wrap = i == repeatSlot ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      }
      UploadMipmaps(3, images[i]->width, images[i]->height, images[i]->pixels);
    }
  }
  // Frees what was read on success and failure alike.
  for (RgbImage* image : images) FreeRgbImage(image);
  return all;
}

}  // namespace

bool LoadBmpTextureTable() {
  int numbers[kBmpSlotCount];
  for (int i = 0; i < kBmpSlotCount; ++i) numbers[i] = i;
  return LoadBmpSet(numbers, kBmpSlotCount, bmpTextures, 101, kBmpClouds, true);
}

bool LoadStartupTextures() {
  // the two loading pictures first; slots 0 and 40 are plain
  static const int numbers[4] = {kBmpLoading, kBmpLoadingDone, 0, 40};
  return LoadBmpSet(numbers, 4, startupTextures, 4, -1, false);
}
