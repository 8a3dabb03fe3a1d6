// The 2D layer on screens of every shape: where the 800 x 600 design space lies in
// the drawing area, and the mouse mapped back by the same rule.
#include <gtest/gtest.h>

#include <cmath>

#include "game/window.h"
#include "saves/saves.h"

namespace {

struct Shape {
  const char* name;
  int width, height;
  // pixels where the design space's left and top edges lie, and its size in pixels
  int left, top, spanX, spanY;
};

const Shape kShapes[] = {
    {"4:3 800x600", 800, 600, 0, 0, 800, 600},           {"4:3 1024x768", 1024, 768, 0, 0, 1024, 768},
    {"4:3 640x480", 640, 480, 0, 0, 640, 480},           {"5:4 1280x1024", 1280, 1024, 0, 32, 1280, 960},
    {"16:9 1920x1080", 1920, 1080, 240, 0, 1440, 1080},  {"16:9 1280x720", 1280, 720, 160, 0, 960, 720},
    {"16:10 1680x1050", 1680, 1050, 140, 0, 1400, 1050}, {"16:10 1920x1200", 1920, 1200, 160, 0, 1600, 1200},
    {"21:9 2560x1080", 2560, 1080, 560, 0, 1440, 1080},  {"21:9 3440x1440", 3440, 1440, 760, 0, 1920, 1440},
};

TEST(ScreenShape, DesignSpaceIsCentredUnstretchedAtFullHeightOrWidth) {
  for (const Shape& s : kShapes) {
    OverlayEdges e = OverlayEdgesFor(s.width, s.height);
    // units per pixel the same across and down: never stretched
    float perPixelX = (e.right - e.left) / float(s.width), perPixelY = (e.top - e.bottom) / float(s.height);
    EXPECT_NEAR(perPixelX, perPixelY, 1e-5f) << s.name;
    EXPECT_NEAR((e.left + e.right) * 0.5f, 400.0f, 1e-3f) << s.name << " centred across";
    EXPECT_NEAR((e.bottom + e.top) * 0.5f, 300.0f, 1e-3f) << s.name << " centred down";
    EXPECT_TRUE(e.left <= 0.0f && e.right >= 800.0f && e.bottom <= 0.0f && e.top >= 600.0f) << s.name;
    EXPECT_TRUE((e.left == 0.0f && e.right == 800.0f) || (e.bottom == 0.0f && e.top == 600.0f))
        << s.name << ": fills the height or the width";
    // where the design space's corner is drawn, in pixels
    EXPECT_NEAR(-e.left / perPixelX, float(s.left), 0.01f) << s.name;
    EXPECT_NEAR((e.top - 600.0f) / perPixelY, float(s.top), 0.01f) << s.name;
    EXPECT_NEAR(800.0f / perPixelX, float(s.spanX), 0.01f) << s.name;
    EXPECT_NEAR(600.0f / perPixelY, float(s.spanY), 0.01f) << s.name;
  }
}

TEST(ScreenShape, MouseHitsEveryButtonWhereItIsDrawn) {
  // menu-space points (y down) on the carousel's buttons and the option rows: the
  // pixel each is drawn at maps back onto it
  const int points[][2] = {{161, 481}, {354, 564}, {446, 481}, {634, 564}, {356, 481}, {444, 574},
                           {241, 131}, {559, 409}, {0, 0},     {799, 599}, {400, 300}};
  for (const Shape& s : kShapes) {
    for (const auto& p : points) {
      // the centre of the pixel that shows menu point p
      float px = float(s.left) + (float(p[0]) + 0.5f) * float(s.spanX) / 800.0f;
      float py = float(s.top) + (float(p[1]) + 0.5f) * float(s.spanY) / 600.0f;
      int mx = -1, my = -1;
      ScreenToMenu(int(px), int(py), s.width, s.height, &mx, &my);
      EXPECT_NEAR(mx, p[0], 1) << s.name << " x of " << p[0] << "," << p[1];
      EXPECT_NEAR(my, p[1], 1) << s.name << " y of " << p[0] << "," << p[1];
    }
    // the screen's own corners: outside the design space on the sides of a wide one
    int mx, my;
    ScreenToMenu(0, 0, s.width, s.height, &mx, &my);
    EXPECT_EQ(mx, int(std::floor(-float(s.left) * 800.0f / float(s.spanX)))) << s.name;
    EXPECT_EQ(my, int(std::floor(-float(s.top) * 600.0f / float(s.spanY)))) << s.name;
    ScreenToMenu(s.width - 1, s.height - 1, s.width, s.height, &mx, &my);
    const int unit = int(std::ceil(800.0f / float(s.spanX)));  // menu units of one pixel
    EXPECT_GE(mx, 800 - unit) << s.name;
    EXPECT_GE(my, 600 - unit) << s.name;
  }
}

TEST(ScreenShape, DrawingAreaFollowsTheWindowAndIgnoresAnEmptyOne) {
  ForgetDrawingArea();
  resolutionIndex = 2;
  int w = 0, h = 0;
  DrawingAreaSize(&w, &h);
  EXPECT_EQ(w, 1024) << "the resolution's size until the window tells";
  EXPECT_EQ(h, 768);
  SetDrawingArea(1920, 1080);
  SetDrawingArea(0, 0);  // a minimised window
  DrawingAreaSize(&w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  OverlayEdges e = OverlayEdgesNow();
  EXPECT_NEAR(e.left, -133.333f, 0.01f);
  ForgetDrawingArea();
  resolutionIndex = 1;
}

}  // namespace
