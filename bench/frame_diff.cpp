// Compares two frames of the fixed-frame run (binary PPM) pixel by pixel: prints the
// share of pixels whose largest channel difference exceeds 8 % of full scale, and
// writes a difference image: such pixels red, the others their difference four
// times brighter in grey.
// Usage: frame_diff BEFORE.ppm AFTER.ppm [DIFF.ppm]; exit 0 when at most 2 % differ,
// 1 when more do, 2 on a file it cannot read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPpm(const char* path, Image& image) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  int maxValue = 0;
  bool ok = std::fscanf(file, "P6 %d %d %d", &image.width, &image.height, &maxValue) == 3 && maxValue == 255 &&
            image.width > 0 && image.height > 0 && image.width <= 16384 && image.height <= 16384 &&
            std::fgetc(file) != EOF;
  if (ok) {
    image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
    ok = std::fread(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size();
  }
  std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: frame_diff BEFORE.ppm AFTER.ppm [DIFF.ppm]\n");
    return 2;
  }
  Image a, b;
  if (!ReadPpm(argv[1], a) || !ReadPpm(argv[2], b)) {
    std::fprintf(stderr, "frame_diff: cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "frame_diff: sizes differ\n");
    return 2;
  }
  const int kLimit = 20;  // 8 % of 255
  size_t pixels = size_t(a.width) * size_t(a.height), over = 0;
  long long sum = 0;
  std::vector<unsigned char> diff(a.rgb.size());
  for (size_t i = 0; i < pixels; ++i) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
      if (d > largest) largest = d;
      sum += d;
    }
    unsigned char* out = &diff[i * 3];
    if (largest > kLimit) {
      ++over;
      out[0] = 255, out[1] = 0, out[2] = 0;
    } else {
      out[0] = out[1] = out[2] = (unsigned char)(largest * 4);
    }
  }
  double share = 100.0 * double(over) / double(pixels);
  std::printf("%s: %.3f %% of pixels differ by more than 8 %%, mean difference %.3f levels\n", argv[2], share,
              double(sum) / double(pixels * 3));
  if (argc > 3) {
    FILE* file = std::fopen(argv[3], "wb");
    if (file) {
      std::fprintf(file, "P6\n%d %d\n255\n", a.width, a.height);
      std::fwrite(diff.data(), 1, diff.size(), file);
      std::fclose(file);
    }
  }
  return share <= 2.0 ? 0 : 1;
}
