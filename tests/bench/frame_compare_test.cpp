// The picture comparison must see what the pixel share misses: a night scene drawn
// small and scaled up keeps almost every pixel within 8 %, yet its edges, thin
// streaks and small lights are gone.
#include "frame_compare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using framecompare::Image;

// A night scene in miniature: a dark sky and road, a few thin rain streaks, a row of
// small lights, a truck's bright edge and a chequered banner.
Image NightScene(int width, int height) {
  Image image;
  image.width = width, image.height = height;
  image.rgb.assign(size_t(width) * size_t(height) * 3, 0);
  auto put = [&](int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    unsigned char* p = &image.rgb[(size_t(y) * width + x) * 3];
    p[0] = (unsigned char)r, p[1] = (unsigned char)g, p[2] = (unsigned char)b;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(x, y, 8, 10, 14 + y / 40);
  for (int k = 0; k < 12; ++k)  // rain streaks, one pixel wide
    for (int t = 0; t < 14; ++t) put(13 + k * 25 + t / 4, 20 + (k * 37) % 120 + t, 70, 80, 95);
  for (int k = 0; k < 9; ++k)  // small lights, two by two
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) put(30 + k * 31 + dx, 170 + dy, 240, 200, 120);
  for (int x = 60; x < 180; ++x) put(x, 200 + (x - 60) / 12, 220, 220, 230);  // the trailer's lit edge
  for (int y = 30; y < 42; ++y)                                               // the banner's squares, three pixels wide
    for (int x = 200; x < 260; ++x)
      if (((x - 200) / 3 + (y - 30) / 3) % 2 == 0) put(x, y, 200, 200, 200);
  return image;
}

// The picture drawn at scale (nearest pixel) and brought back up to its size,
// without filtering or with a bilinear filter, as a renderer's safety net does.
Image DrawnSmall(const Image& full, double scale, bool filtered) {
  int w = int(full.width * scale + 0.5), h = int(full.height * scale + 0.5);
  Image small;
  small.width = w, small.height = h;
  small.rgb.resize(size_t(w) * size_t(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sx = int((x + 0.5) / scale), sy = int((y + 0.5) / scale);
        small.rgb[(size_t(y) * w + x) * 3 + c] = full.rgb[(size_t(sy) * full.width + sx) * 3 + c];
      }
  Image up = full;
  for (int y = 0; y < full.height; ++y)
    for (int x = 0; x < full.width; ++x)
      for (int c = 0; c < 3; ++c) {
        double fx = (x + 0.5) * scale - 0.5, fy = (y + 0.5) * scale - 0.5;
        double v;
        if (filtered) {
          int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
          double ax = fx - x0, ay = fy - y0;
          auto at = [&](int sx, int sy) {
            sx = sx < 0 ? 0 : sx >= w ? w - 1 : sx;
            sy = sy < 0 ? 0 : sy >= h ? h - 1 : sy;
            return double(small.rgb[(size_t(sy) * w + sx) * 3 + c]);
          };
          v = (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x0 + 1, y0)) +
              ay * ((1 - ax) * at(x0, y0 + 1) + ax * at(x0 + 1, y0 + 1));
        } else {
          int sx = int((x + 0.5) * scale), sy = int((y + 0.5) * scale);
          v = small.rgb[(size_t(sy < h ? sy : h - 1) * w + (sx < w ? sx : w - 1)) * 3 + c];
        }
        up.rgb[(size_t(y) * full.width + x) * 3 + c] = (unsigned char)(v + 0.5);
      }
  return up;
}

TEST(FrameCompare, SameOrFaintlyNoisyPictureIsSimilar) {
  Image scene = NightScene(320, 240);
  framecompare::Similarity same = framecompare::CompareStructure(scene, scene);
  EXPECT_NEAR(same.ssim, 1.0, 1e-6);
  EXPECT_NEAR(same.edges, 1.0, 1e-6);
  EXPECT_EQ(framecompare::ComparePixels(scene, scene).overShare, 0.0);
  // one level up or down here and there, as two renderers' rounding differ
  Image noisy = scene;
  for (size_t i = 0; i < noisy.rgb.size(); i += 7) noisy.rgb[i] = (unsigned char)(noisy.rgb[i] + (i % 2 ? 1 : -1));
  framecompare::Similarity near = framecompare::CompareStructure(scene, noisy);
  EXPECT_GT(near.ssim, 0.97);
  EXPECT_GT(near.edges, 0.97);
}

TEST(FrameCompare, SeesBlurThePixelShareMisses) {
  Image scene = NightScene(320, 240);
  struct Case {
    double scale;
    bool filtered;
    double edgesAtMost;
  } cases[] = {{0.4, false, 0.6}, {0.4, true, 0.5}, {0.5, true, 0.55}};
  double previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.filtered ? " filtered" : " unfiltered"));
    Image up = DrawnSmall(scene, c.scale, c.filtered);
    framecompare::PixelDifference pixels = framecompare::ComparePixels(scene, up);
    framecompare::Similarity s = framecompare::CompareStructure(scene, up);
    EXPECT_LT(pixels.overShare, 2.0);  // what frame_diff lets pass
    EXPECT_LT(s.edges, c.edgesAtMost);
    EXPECT_LT(s.edges, s.ssim - 0.3);  // the flat sky hides most of it from the plain mean
    previous = s.edges;
  }
  // a larger scale keeps more of the picture
  EXPECT_GT(framecompare::CompareStructure(scene, DrawnSmall(scene, 0.75, true)).edges, previous);
}

}  // namespace
