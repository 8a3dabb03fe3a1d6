// Compares two frames of the fixed-frame run (binary PPM): prints the share of pixels
// whose largest channel difference exceeds 8 % of full scale, and the structural
// similarity of the two (SSIM and the edge similarity, see frame_compare.h); writes a
// difference image: pixels over the limit red, the others their difference four times
// brighter in grey.
// Usage: frame_diff BEFORE.ppm AFTER.ppm [DIFF.ppm]; exit 0 when at most 2 % differ,
// 1 when more do, 2 on a file it cannot read.
#include <cstdio>
#include <vector>

#include "frame_compare.h"

int main(int argc, char** argv) {
  using namespace framecompare;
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
  std::vector<unsigned char> diff;
  PixelDifference d = ComparePixels(a, b, argc > 3 ? &diff : nullptr);
  Similarity s = CompareStructure(a, b);
  std::printf(
      "%s: %.3f %% of pixels differ by more than 8 %%, mean difference %.3f levels; SSIM %.4f, "
      "edge similarity %.4f (%.1f %% of pixels edges)\n",
      argv[2], d.overShare, d.meanLevels, s.ssim, s.edges, s.edgeShare);
  if (argc > 3) {
    FILE* file = std::fopen(argv[3], "wb");
    if (file) {
      std::fprintf(file, "P6\n%d %d\n255\n", a.width, a.height);
      std::fwrite(diff.data(), 1, diff.size(), file);
      std::fclose(file);
    }
  }
  return d.overShare <= 2.0 ? 0 : 1;
}
