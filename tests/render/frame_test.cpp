// The frame driver with the game's own content from the build's base/: the two
// loading pictures in their time windows, then the menu frame. Pixels read back
// from the frame before the swap are compared with the source pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/window.h"
#include "platform/platform.h"
#include "render/gl.h"
#include "render/render.h"
#include "saves/saves.h"

namespace {

// The frame in an 800 x 600 window compared with a picture stretched over it, on a
// coarse grid away from the text: mean absolute difference per channel.
double DifferenceFromPicture(const RgbImage& picture, int skipBelowY) {
  std::vector<unsigned char> frame(800 * 600 * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  double sum = 0;
  int count = 0;
  for (int gy = 0; gy < 24; ++gy) {
    for (int gx = 0; gx < 32; ++gx) {
      int x = 12 + gx * 25, y = 12 + gy * 25;
      if (y < skipBelowY) continue;
      // picture rows bottom first, like the frame buffer
      int px = x * picture.width / 800, py = y * picture.height / 600;
      const unsigned char* p = picture.pixels + (size_t(py) * size_t(picture.width) + size_t(px)) * 3;
      const unsigned char* f = &frame[(size_t(y) * 800 + size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(f[c]));
      count += 3;
    }
  }
  return sum / count;
}

// Somewhere in the text's box (x from 425, y from 21, 24 characters of 10 units)
// the frame differs clearly from the picture.
bool TextDrawn(const RgbImage& picture) {
  std::vector<unsigned char> box(240 * 20 * 4);
  glReadPixels(425, 21, 240, 20, GL_RGBA, GL_UNSIGNED_BYTE, box.data());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 240; ++x) {
      int px = (425 + x) * picture.width / 800, py = (21 + y) * picture.height / 600;
      const unsigned char* p = picture.pixels + (size_t(py) * size_t(picture.width) + size_t(px)) * 3;
      const unsigned char* f = &box[(size_t(y) * 240 + size_t(x)) * 4];
      int d = std::abs(int(p[0]) - int(f[0])) + std::abs(int(p[1]) - int(f[1])) + std::abs(int(p[2]) - int(f[2]));
      if (d > 150) return true;
    }
  return false;
}

TEST(FrameDriver, LoadingPicturesThenTheMenu) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  RgbImage* first = ReadBmpImage("base/textures/tex42.bmp");
  RgbImage* second = ReadBmpImage("base/textures/tex41.bmp");
  if (!first || !second) GTEST_SKIP() << "the generated content is not in base/";
  ASSERT_TRUE(PlatformInitVideo());
  ASSERT_EQ(PlatformCreateWindow("Thunderhaul", 800, 600, 32, 24, false), WindowError::None);
  resolutionIndex = 1;
  screenWidth = 800;
  screenHeight = 600;
  soundOn = musicOn = false;
  ResizeScene(800, 600);
  ASSERT_TRUE(StartRenderer());

  bool sawFirst = false, sawSecond = false, sawMenu = false;
  int menuFrames = 0;
  // Frames of 40 ms on the game's clock, however long this machine takes to draw
  // them: the loading pictures' windows are times on that clock. The loading ends
  // after 8 of its seconds, some 220 frames; a thousand frames is a loading that
  // never ends.
  ResetFrameClock();
  float now = 0;
  for (int frame = 0; menuFrames < 5; ++frame) {
    ASSERT_LT(frame, 1000) << "the loading phase does not end; at " << startupTime << " s";
    bool loading = startupPhase;
    float time = startupTime;
    now += 40.0f;
    UpdateFrameClockAt(now);
    ASSERT_TRUE(DrawFrame());
    if (loading && !sawFirst && startupTime > 1.0f && startupTime < 6.0f) {
      EXPECT_LT(DifferenceFromPicture(*first, 0), 12.0) << "first picture at " << startupTime;
      EXPECT_GT(DifferenceFromPicture(*second, 0), 20.0);
      sawFirst = true;
    }
    if (loading && startupPhase && !sawSecond && time > 7.2f) {
      // the text sits at the bottom; the rest is the second picture
      EXPECT_LT(DifferenceFromPicture(*second, 60), 12.0) << "second picture at " << time;
      EXPECT_GT(DifferenceFromPicture(*first, 60), 20.0);
      EXPECT_TRUE(TextDrawn(*second)) << "no \"Loading game resources...\" over the picture";
      sawSecond = true;
    }
    if (!loading) {
      ++menuFrames;
      if (menuFrames == 5) {
        sawMenu = true;
        EXPECT_GT(DifferenceFromPicture(*second, 0), 20.0) << "menu frame still shows the loading picture";
      }
    }
    PlatformSwapBuffers();
  }
  EXPECT_TRUE(sawFirst);
  EXPECT_TRUE(sawSecond);
  EXPECT_TRUE(sawMenu);
  EXPECT_FALSE(startupPhase);
  EXPECT_NE(bmpTextures[36], 0u);  // the BMP table came with the end of loading
  EXPECT_NE(garageModel, nullptr);
  FreeRgbImage(first);
  FreeRgbImage(second);
  PlatformReleaseContext();
  PlatformDestroyWindow();
}

}  // namespace
