/*
 * Reads binary PPM pictures and measures how far two of them differ, once on the raw channels and
 * once on brightness. The structural measure turns each picture into luma, then takes two paths
 * from it: blurred means, variances and covariance give the SSIM, and gradients give the edge
 * similarity. Pixels are indexed by the first picture's size, so callers check that the sizes
 * match beforehand.
 */
#include "frame_compare.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace framecompare {

bool ReadPpm(const char* path, Image& image) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  int maxValue = 0;
  // The size limits bound the allocation below, at most 16384 x 16384 x 3 bytes. The fgetc takes
  // the single whitespace byte that ends the header, so that fread starts on the first pixel.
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

PixelDifference ComparePixels(const Image& a, const Image& b, std::vector<unsigned char>* diffImage) {
  const int kLimit = 20;  // 8 % of 255
  size_t pixels = size_t(a.width) * size_t(a.height), over = 0;
  long long sum = 0;
  if (diffImage) diffImage->assign(a.rgb.size(), 0);
  for (size_t i = 0; i < pixels; ++i) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
      if (d > largest) largest = d;
      sum += d;
    }
    // Strictly above the limit: a largest difference of 20 does not count, 21 does.
    if (largest > kLimit) ++over;
    if (diffImage) {
      unsigned char* out = &(*diffImage)[i * 3];
      if (largest > kLimit) {
        out[0] = 255, out[1] = 0, out[2] = 0;
      } else {
        // Fits a byte, since largest is at most 20 here and so the grey at most 80.
        out[0] = out[1] = out[2] = (unsigned char)(largest * 4);
      }
    }
  }
  PixelDifference d;
  d.overShare = pixels ? 100.0 * double(over) / double(pixels) : 0.0;
  d.meanLevels = pixels ? double(sum) / double(pixels * 3) : 0.0;
  return d;
}

namespace {

// brightness as the eye weighs the channels (BT.601), in levels of 255
std::vector<float> Luma(const Image& image) {
  std::vector<float> y(size_t(image.width) * size_t(image.height));
  for (size_t i = 0; i < y.size(); ++i)
    y[i] = 0.299f * image.rgb[i * 3] + 0.587f * image.rgb[i * 3 + 1] + 0.114f * image.rgb[i * 3 + 2];
  return y;
}

// Gaussian blur (sigma 1.5, 11 taps), separable, the edges clamped.
std::vector<float> Blur(const std::vector<float>& in, int width, int height) {
  float taps[11];
  float total = 0;
  for (int k = 0; k < 11; ++k) total += taps[k] = std::exp(-float((k - 5) * (k - 5)) / (2.0f * 1.5f * 1.5f));
  // With the taps summing to 1, a flat area keeps its brightness through the blur.
  for (float& t : taps) t /= total;
  std::vector<float> rows(in.size()), out(in.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float s = 0;
      for (int k = 0; k < 11; ++k) {
        int xx = x + k - 5;
        // In column 0 the taps 0 to 5 all read column 0, so the weights still sum to 1 at the
        // border.
        xx = xx < 0 ? 0 : xx >= width ? width - 1 : xx;
        s += taps[k] * in[size_t(y) * width + xx];
      }
      rows[size_t(y) * width + x] = s;
    }
  // The second pass must read the finished rows, not the input; two passes cost 22 taps a pixel
  // where a square kernel would cost 121.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float s = 0;
      for (int k = 0; k < 11; ++k) {
        int yy = y + k - 5;
        yy = yy < 0 ? 0 : yy >= height ? height - 1 : yy;
        s += taps[k] * rows[size_t(yy) * width + x];
      }
      out[size_t(y) * width + x] = s;
    }
  return out;
}

// Gradient strength (Prewitt, in levels a pixel); 0 on the border.
std::vector<float> Gradient(const std::vector<float>& l, int width, int height) {
  // The loops leave out the outermost pixels, whose neighbours would lie outside; a picture under
  // 3 pixels wide or high stays all 0.
  std::vector<float> g(l.size(), 0.0f);
  for (int y = 1; y < height - 1; ++y)
    for (int x = 1; x < width - 1; ++x) {
      auto at = [&](int dx, int dy) { return l[size_t(y + dy) * width + x + dx]; };
      // The mean of three differences, each taken across two pixels: an upright step of 15 levels
      // gives 15 in the column on either side of it.
      float gx = (at(1, -1) + at(1, 0) + at(1, 1) - at(-1, -1) - at(-1, 0) - at(-1, 1)) / 3.0f;
      float gy = (at(-1, 1) + at(0, 1) + at(1, 1) - at(-1, -1) - at(0, -1) - at(1, -1)) / 3.0f;
      g[size_t(y) * width + x] = std::sqrt(gx * gx + gy * gy);
    }
  return g;
}

}  // namespace

Similarity CompareStructure(const Image& a, const Image& b) {
  const int w = a.width, h = a.height;
  std::vector<float> x = Luma(a), y = Luma(b);
  std::vector<float> xx(x.size()), yy(x.size()), xy(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    xx[i] = x[i] * x[i];
    yy[i] = y[i] * y[i];
    xy[i] = x[i] * y[i];
  }
  std::vector<float> mx = Blur(x, w, h), my = Blur(y, w, h);
  std::vector<float> sxx = Blur(xx, w, h), syy = Blur(yy, w, h), sxy = Blur(xy, w, h);
  // These keep the quotient defined where both pictures are black or flat and the other terms are
  // 0.
  const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double ux = mx[i], uy = my[i];
    // Variance is the blurred square less the square of the blurred mean. Float rounding can push
    // that just below 0 in flat areas, hence the fmax; the covariance may rightly be negative and
    // is left alone.
    double vx = std::fmax(0.0, sxx[i] - ux * ux), vy = std::fmax(0.0, syy[i] - uy * uy), cov = sxy[i] - ux * uy;
    double s = ((2 * ux * uy + c1) * (2 * cov + c2)) / ((ux * ux + uy * uy + c1) * (vx + vy + c2));
    sum += s;
  }
  Similarity r;
  r.ssim = x.empty() ? 1.0 : sum / double(x.size());
  // an edge of 5 levels or more in either picture; the constant keeps faint edges
  // (a few levels) from counting as wholly different
  const double kEdge = 5.0, kSoft = 25.0;
  std::vector<float> ga = Gradient(x, w, h), gb = Gradient(y, w, h);
  double edgeSum = 0;
  size_t edgePixels = 0;
  for (size_t i = 0; i < ga.size(); ++i) {
    if (ga[i] < kEdge && gb[i] < kEdge) continue;
    // Equal strengths give 1; 10 against 0 gives 25 / (100 + 25) = 0.2.
    edgeSum += (2.0 * ga[i] * gb[i] + kSoft) / (double(ga[i]) * ga[i] + double(gb[i]) * gb[i] + kSoft);
    ++edgePixels;
  }
  // Without an edge in either picture there is nothing to differ, so the result is 1.
  r.edges = edgePixels ? edgeSum / double(edgePixels) : 1.0;
  r.edgeShare = ga.empty() ? 0.0 : 100.0 * double(edgePixels) / double(ga.size());
  return r;
}

}  // namespace framecompare
