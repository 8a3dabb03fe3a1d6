// TGA reader: a refused file leaves no pixels; an accepted one has a buffer of
// exactly width x height x components bytes (ASan checks the last one is there).
#include <cstdint>
#include <cstdlib>

#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TgaTexture tga;
  if (!ParseTga(data, long(size), tga)) {
    if (tga.pixels) abort();
    return 0;
  }
  if (tga.components != 3 && tga.components != 4) abort();
  if (tga.width < 1 || tga.height < 1 || tga.width > 8192 || tga.height > 8192) abort();
  size_t total = size_t(tga.width) * size_t(tga.height) * size_t(tga.components);
  volatile unsigned char last = tga.pixels[total - 1];
  (void)last;
  delete[] tga.pixels;
  tga.pixels = nullptr;
  return 0;
}
