// Two measures of how far one picture is from another: the share of pixels that
// differ by more than 8 % (sees a shifted or recoloured picture, not a blurred one:
// a dark scene scaled up from a quarter of its pixels still counts under 1 %), and
// two measures of their brightness's structure: SSIM (1 for the same picture) and an
// edge similarity. SSIM averages over the whole picture, so the flat night sky that
// both copies share keeps it near 1 however soft the edges. The edge similarity looks
// only where either picture has an edge (a brightness gradient of 5 levels or more)
// and compares the gradient's strength there pixel by pixel (the gradient magnitude
// similarity, 1 where both are alike, 0 where one picture has an edge the other lacks):
// blurred edges, stair steps, vanished rain streaks and merged lights all lower it.
#pragma once
#include <vector>

namespace framecompare {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // width x height x 3, rows in any order (both alike)
};

// A binary PPM (P6, 8 bits); false when the file is missing, damaged or not that kind.
bool ReadPpm(const char* path, Image& image);

struct PixelDifference {
  double overShare = 0;   // per cent of pixels with a channel more than 8 % off
  double meanLevels = 0;  // mean channel difference in levels of 255
};

struct Similarity {
  double ssim = 0;       // mean SSIM over the picture
  double edges = 0;      // mean gradient magnitude similarity over the edge pixels
  double edgeShare = 0;  // per cent of pixels that count as edges
};

// Both pictures must have the same size.
PixelDifference ComparePixels(const Image& a, const Image& b, std::vector<unsigned char>* diffImage = nullptr);
Similarity CompareStructure(const Image& a, const Image& b);

}  // namespace framecompare
