// Images of the content generator and their file writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// 8-bit RGBA image, rows stored top to bottom (row 0 is the top of the picture,
// as Cairo draws it). The writers turn it bottom-up, the order the game uploads:
// the first row of a file becomes texture row t = 0.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  uint8_t* At(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  void Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
};

// Uncompressed true-colour TGA: the 12 fixed header bytes 00 00 02 00..00, then
// width, height, 24 or 32 bits per pixel and a zero descriptor; BGR(A) pixels.
bool WriteTga(const std::string& path, const Image& image, int bits);
// 24-bit uncompressed BMP, bottom-up rows padded to four bytes.
bool WriteBmp(const std::string& path, const Image& image);

// Creates a directory and its parents; true when it exists afterwards.
bool MakeDirs(const std::string& path);
// Writes bytes to a file, creating its directory first.
bool WriteFileBytes(const std::string& path, const void* data, size_t size);

}  // namespace content
