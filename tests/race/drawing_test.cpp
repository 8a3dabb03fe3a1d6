// The route markers and the countdown overlay, as the race works them out and the
// renderer draws them, on a real GL context (Mesa, offscreen), read back from the
// frame. No textures are loaded: the quads show their plain colour.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/frame_clock.h"
#include "game/game.h"
#include "platform/platform.h"
#include "race/race.h"
#include "race/race_util.h"
#include "render/gl.h"
#include "sim/sim.h"

namespace {

constexpr int kWidth = 280;
constexpr int kHeight = 40;

class MarkersOnScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ready = PlatformInitVideo() && PlatformCreateWindow("markers", kWidth, kHeight, 32, 24, false) == WindowError::None;
  }
  static void TearDownTestSuite() {
    if (ready) {
      PlatformReleaseContext();
      PlatformDestroyWindow();
    }
    PlatformQuitVideo();
  }
  void SetUp() override {
    ASSERT_TRUE(ready) << "no offscreen GL context";
    // waypoints 8 apart along +x from the origin, where the player stands (no body);
    // checkpoints at 5 (x = 40) and 10 (x = 80)
    ASSERT_TRUE(UseWaypoints(StraightWaypoints(16, 8.0f, 5)));
    trucks[0].body = nullptr;
    trucks[0].nextCheckpoint = 5;
    frameStep = 1.0f;
    markerPhase = 0.0f;  // the squares at about their middle size
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // a top view: x 0..140 across the picture, z -10..10 up it, 2 pixels a unit
    glOrtho(0.0, 140.0, -10.0, 10.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 50, 0, 0, 0, 0, 0, 0, -1);
  }
  // colour of the pixel whose centre lies at world point (x, z) of the top view
  void Pixel(float x, float z, float rgb[3]) {
    int px = int(x * 2.0f - 0.5f), py = int((10.0f - z) * 2.0f - 0.5f);
    unsigned char c[4] = {};
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
    for (int k = 0; k < 3; ++k) rgb[k] = c[k] / 255.0f;
  }
  static bool ready;
};
bool MarkersOnScreen::ready = false;

TEST_F(MarkersOnScreen, NextCheckpointOrangeOthersGreenFadedNearTheTruck) {
  DrawRouteMarkers();
  struct Case {
    float x, z;
    float r, g, b;
    const char* what;
  } cases[] = {
      {40, 2.0f, 1, 0.5f, 0, "next checkpoint: orange square"},
      {80, 2.0f, 0, 0.25f, 0, "another checkpoint: dark green square"},
      {24, 0.5f, 1, 0.5f, 0, "route strip at 24"},
      {16, 0.5f, 0.6f, 0.3f, 0, "route strip at 16, alpha 0.6"},
      {8, 0.5f, 0, 0, 0, "waypoint 8 away: not drawn"},
      {32, 0.5f, 0, 0, 0, "waypoint 32 touches a checkpoint: no strip of its own"},
      {24, 1.5f, 0, 0, 0, "beside the 2 units wide strip"},
  };
  for (const Case& c : cases) {
    float rgb[3];
    Pixel(c.x, c.z, rgb);
    EXPECT_NEAR(rgb[0], c.r, 0.03f) << c.what;
    EXPECT_NEAR(rgb[1], c.g, 0.03f) << c.what;
    EXPECT_NEAR(rgb[2], c.b, 0.03f) << c.what;
  }
  // the pass leaves depth writing and culling on, blending off
  GLboolean depthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_TRUE(depthMask);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(MarkersOnScreen, ReachedCheckpointTurnsGreen) {
  trucks[0].nextCheckpoint = 10;
  DrawRouteMarkers();
  float rgb[3];
  Pixel(40, 2.0f, rgb);
  EXPECT_NEAR(rgb[0], 0.0f, 0.03f);
  EXPECT_NEAR(rgb[1], 0.25f, 0.03f);
  Pixel(80, 2.0f, rgb);
  EXPECT_NEAR(rgb[0], 1.0f, 0.03f);
  EXPECT_NEAR(rgb[1], 0.5f, 0.03f);
}

TEST_F(MarkersOnScreen, CheckpointSquareBreathes) {
  // at the pulse's widest (phase pi/2) the square reaches 2.8 x 1.15 = 3.22 from its
  // centre, at its narrowest 2.8 x 0.85 = 2.38; the strip under it ends at 3
  markerPhase = kPi / 2 - 0.075f;
  DrawRouteMarkers();
  float rgb[3];
  Pixel(80 + 2.75f, 2.25f, rgb);
  EXPECT_NEAR(rgb[1], 0.25f, 0.03f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  markerPhase = 3 * kPi / 2 - 0.075f;
  DrawRouteMarkers();
  Pixel(80 + 2.75f, 2.25f, rgb);
  EXPECT_NEAR(rgb[1], 0.0f, 0.03f);
}

// ---- start countdown overlay ---------------------------------------------------------

// brightness at a point of the 800 x 600 overlay space, stretched over the picture
float OverlayBrightness(float x, float y) {
  int px = int(x / 800.0f * kWidth), py = int(y / 600.0f * kHeight);
  unsigned char c[4] = {};
  glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
  return c[0] / 255.0f;
}

TEST_F(MarkersOnScreen, CountdownPicturesFadeInAtTheirPlaces) {
  struct Case {
    float t;
    float x, y;        // a point of the overlay
    float brightness;  // white times the picture's alpha, added to black
  } cases[] = {
      {2.5f, 400, 444, 0.0f},    // nothing before 3 s
      {3.25f, 400, 444, 0.25f},  // "3" fading in, 128 x 128 at (336, 380)
      {4.5f, 400, 444, 0.5f},   {5.75f, 400, 444, 0.75f}, {5.75f, 300, 444, 0.0f},  // left of the small pictures
      {6.5f, 300, 444, 0.5f},    // the wide one, 256 x 128 at (272, 380)
      {7.75f, 500, 444, 0.25f},  // fading out again
      {7.75f, 400, 370, 0.0f},   // below it
      {8.5f, 400, 444, 0.0f},
  };
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    raceTimer = c.t;
    DrawCountdown();
    EXPECT_NEAR(OverlayBrightness(c.x, c.y), c.brightness, 0.03f) << c.t << " at " << c.x << ", " << c.y;
  }
  // the overlay leaves the matrices and the blending as it found them
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  float m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  EXPECT_NEAR(m[0], 2.0f / 140.0f, 1e-6f);  // the top view's projection
  // drawing leaves the countdown where it is: the race step advances it
  frameStep = 2.0f;
  raceTimer = 3.5f;
  DrawCountdown();
  EXPECT_EQ(raceTimer, 3.5f);
}

}  // namespace
