// BMP reader: an accepted file gives width x height x 3 bytes, bottom row first.
#include <cstdint>
#include <cstdlib>

#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RgbImage* image = ParseBmp(data, long(size));
  if (!image) return 0;
  if (image->width < 1 || image->height < 1 || image->width > 8192 || image->height > 8192) abort();
  size_t total = size_t(image->width) * size_t(image->height) * 3;
  volatile unsigned char last = image->pixels[total - 1];
  (void)last;
  FreeRgbImage(image);
  return 0;
}
