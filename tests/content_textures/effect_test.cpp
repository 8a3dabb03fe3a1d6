// The wheel-dust effect file: its 24 values in the game's layout, and a cloud
// that, run through the particle rules, is thrown back behind the wheel, stays
// low, grows and fades within a second or two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "readers.h"

namespace {

// Members stand in the order of the file's values, but ReadDust assigns each by its index, so
// struct padding plays no part.
struct Dust {
  int32_t count, oldBlend;
  float maxSize, drift[3], velocityScale[3], fadeScale;
  int32_t spawnSpread[3];
  float spawnOffset[3];
  int32_t fadeRange;
  float fadeDivisor, fadeBase, sizeGrowth, initialSize, speedDecay, spawnAlpha;
  int32_t blendMode;
};

// Returns false with *d untouched unless the file has exactly 24 * 4 = 96 bytes.
bool ReadDust(Dust* d) {
  std::vector<uint8_t> b;
  if (!testcommon::ReadFileBytes(std::string(TH_BASE_DIR) + "/effects/dust.eff", &b) || b.size() != 96) return false;
  uint32_t v[24];
  for (int i = 0; i < 24; ++i)
    v[i] = uint32_t(b[size_t(i) * 4]) | uint32_t(b[size_t(i) * 4 + 1]) << 8 | uint32_t(b[size_t(i) * 4 + 2]) << 16 |
           uint32_t(b[size_t(i) * 4 + 3]) << 24;
  // Copies the bits instead of converting the integer, since the word already holds a float's
  // pattern.
  auto f = [&](int i) {
    float x;
    std::memcpy(&x, &v[i], 4);
    return x;
  };
  d->count = int32_t(v[0]);
  d->oldBlend = int32_t(v[1]);
  d->maxSize = f(2);
  // Fills four vectors at once, from words 3..5, 6..8, 10..12 and 13..15; word 9, between them, is
  // the single fadeScale read below.
  for (int k = 0; k < 3; ++k) {
    d->drift[k] = f(3 + k);
    d->velocityScale[k] = f(6 + k);
    d->spawnSpread[k] = int32_t(v[10 + k]);
    d->spawnOffset[k] = f(13 + k);
  }
  d->fadeScale = f(9);
  d->fadeRange = int32_t(v[16]);
  d->fadeDivisor = f(17);
  d->fadeBase = f(18);
  d->sizeGrowth = f(19);
  d->initialSize = f(20);
  d->speedDecay = f(21);
  d->spawnAlpha = f(22);
  d->blendMode = int32_t(v[23]);
  return true;
}

TEST(DustEffect, ValuesAreUsable) {
  Dust d;
  ASSERT_TRUE(ReadDust(&d)) << "dust.eff missing or not 96 bytes";
  EXPECT_GT(d.count, 0);
  EXPECT_LE(d.count, 200);  // drawn up to 16 times a frame
  // fadeRange and each spawnSpread are right-hand sides of % in the next test, so zero would be a
  // division by zero there.
  EXPECT_GT(d.fadeRange, 0);
  for (int k = 0; k < 3; ++k) EXPECT_GT(d.spawnSpread[k], 0) << k;
  EXPECT_NE(d.fadeDivisor, 0.0f);
  EXPECT_GT(d.fadeBase, 0.0f) << "every grain must fade";
  EXPECT_GT(d.initialSize, 0.0f);
  EXPECT_GT(d.maxSize, d.initialSize);
  EXPECT_GT(d.speedDecay, 0.0f);
  EXPECT_TRUE(d.blendMode == 0 || d.blendMode == 1);
  const float floats[] = {d.maxSize,          d.drift[0],         d.drift[1],  d.drift[2],       d.velocityScale[0],
                          d.velocityScale[1], d.velocityScale[2], d.fadeScale, d.spawnOffset[0], d.spawnOffset[1],
                          d.spawnOffset[2],   d.fadeDivisor,      d.fadeBase,  d.sizeGrowth,     d.initialSize,
                          d.speedDecay,       d.spawnAlpha};
  for (float x : floats) EXPECT_TRUE(std::isfinite(x));
}

TEST(DustEffect, CloudTrailsBehindARollingWheel) {
  Dust d;
  ASSERT_TRUE(ReadDust(&d));
  // one grain from respawn to death, with the truck driving along +x so the
  // base velocity is (-100, 0, 0); random draws swept over their whole range
  for (int draw : {0, 7, 19, 33, 99}) {
    float alpha = 1, speed = 1, size = d.initialSize;
    float vel[3], off[3] = {0, 0, 0};
    const float base[3] = {-100, 0, 0};
    // With a spread of 20 and an offset of 10, a draw of 33 gives 13 - 10 = 3 on top of the base
    // velocity.
    for (int k = 0; k < 3; ++k) vel[k] = float(draw % d.spawnSpread[k]) - d.spawnOffset[k] + base[k];
    const float fade = float(draw % d.fadeRange) / d.fadeDivisor + d.fadeBase;
    int steps = 0;
    float lowest = 0, highest = 0;
    // The cap ends the loop for a grain that hardly fades; the upper limit on steps then fails the
    // test.
    while (alpha >= 0 && steps < 10000) {
      // Drift adds to the velocity at each step, so it acts as an acceleration. Speed drops before
      // the move, so even the first step is slowed.
      for (int k = 0; k < 3; ++k) vel[k] += d.drift[k];
      // The last subtraction can pass zero: a decay of 0.3 gives 0.7, 0.4, 0.1, -0.2, and speed
      // then stays at -0.2.
      if (speed > 0) speed -= d.speedDecay;
      for (int k = 0; k < 3; ++k) off[k] += vel[k] * d.velocityScale[k] * speed;
      alpha -= fade * d.fadeScale;
      // Size can end above maxSize by less than one sizeGrowth, as the test comes before the
      // addition.
      if (size < d.maxSize) size += d.sizeGrowth;
      lowest = std::min(lowest, off[1]);
      highest = std::max(highest, off[1]);
      ++steps;
    }
    // about 60 steps a second
    EXPECT_GE(steps, 25) << draw;
    // Together with the lower limit this allows a life of about 0.4 to 2.5 seconds.
    EXPECT_LE(steps, 150) << draw;
    EXPECT_LT(off[0], -1.0f) << "dust must fly back from the wheel";
    EXPECT_GT(off[0], -8.0f) << draw;
    EXPECT_LT(std::fabs(off[2]), 4.0f) << draw;
    EXPECT_GT(lowest, -0.5f) << "dust must not sink into the road";
    EXPECT_LT(highest, 3.0f) << "dust must stay near the ground";
    EXPECT_GT(size, 2 * d.initialSize) << "a puff grows as it spreads";
  }
}

}  // namespace
