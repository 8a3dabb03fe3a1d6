// The game window on the real X server (the suite runs under Xvfb at 800 x 600).
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/window.h"
#include "platform/platform.h"
#include "render/gl.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

struct Box {
  std::string caption, text;
  MessageBoxButtons buttons;
};
std::vector<Box> boxes;
MessageBoxAnswer answer = MessageBoxAnswer::Yes;

MessageBoxAnswer RecordBox(const std::string& caption, const std::string& text, MessageBoxButtons buttons,
                           MessageBoxIcon) {
  boxes.push_back({caption, text, buttons});
  return buttons == MessageBoxButtons::YesNo ? answer : MessageBoxAnswer::Ok;
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under tests/with_display.sh)";
    boxes.clear();
    messageBoxHook = RecordBox;
    ASSERT_TRUE(PlatformInitVideo());
  }
  void TearDown() override {
    DestroyGameWindow();
    messageBoxHook = nullptr;
  }
};

TEST_F(Window, AModeTheDisplayLacksIsFullScreenAtTheDisplaysOwnSize) {
  // the X server offers only its own size: 1024 x 768 cannot be set, the desktop's
  // size can, and nothing is asked (a "No" would close the program)
  answer = MessageBoxAnswer::No;
  int desktopWidth = 0, desktopHeight = 0;
  ASSERT_TRUE(PlatformDesktopSize(&desktopWidth, &desktopHeight));
  ASSERT_NE(desktopWidth, 1024);
  const int oldWidth = screenWidth, oldHeight = screenHeight, oldIndex = resolutionIndex;
  ASSERT_TRUE(CreateGameWindow("Thunderhaul", 1024, 768, 32, true, 24));
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(screenWidth, desktopWidth);
  EXPECT_EQ(screenHeight, desktopHeight);
  int width = 0, height = 0;
  DrawingAreaSize(&width, &height);
  EXPECT_EQ(width, desktopWidth);
  EXPECT_EQ(height, desktopHeight);
  // the display switch (Alt+Enter) out and back in, with the stored size lacking again
  SetFullscreen(false);
  EXPECT_FALSE(fullscreen);
  screenWidth = 1024;
  screenHeight = 768;
  SetFullscreen(true);
  EXPECT_TRUE(fullscreen) << "Alt+Enter did nothing";
  EXPECT_EQ(screenWidth, desktopWidth);
  EXPECT_TRUE(boxes.empty());
  screenWidth = oldWidth;
  screenHeight = oldHeight;
  resolutionIndex = oldIndex;
  desktopResolution = false;
}

TEST_F(Window, ProjectionFollowsStateAndSurvivesZeroHeight) {
  ASSERT_EQ(PlatformCreateWindow("Thunderhaul", 320, 240, 32, 24, false), WindowError::None);
  gameState = 1;
  ResizeScene(320, 0);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[3], 1);
  EXPECT_EQ(viewport[2], 320);
  float projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_TRUE(std::isfinite(projection[0]));
  ResizeScene(400, 300);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[5], 1.0 / std::tan(35.0 * M_PI / 360.0), 1e-4);  // menus: 35 degrees
  gameState = 0;
  cameraFovSpeed = 20.0f;  // the race view widens with speed: 65 + 0.5 x 20 degrees
  ResizeScene(400, 300);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[5], 1.0 / std::tan(75.0 * M_PI / 360.0), 1e-4);
  EXPECT_NEAR(projection[0], projection[5] * 300.0 / 400.0, 1e-4);
  gameState = 1;
  cameraFovSpeed = 0.0f;
}

TEST_F(Window, ColourAndDepthTheDisplayCannotGiveFallBackToTheDefaults) {
  // the X server has no visual with a 99-bit depth buffer
  for (int colour : {32, 16}) {
    boxes.clear();
    ASSERT_TRUE(CreateGameWindow("Thunderhaul", 320, 240, colour, false, 99)) << "colour " << colour;
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(depth, 24) << "colour " << colour;
    DestroyGameWindow();
  }
}

TEST_F(Window, HangUpIsACloseRequest) {
  WindowMessage m;
  while (PlatformPeekMessage(&m)) {
  }
  ASSERT_EQ(std::raise(SIGHUP), 0);  // the process lives on
  ASSERT_TRUE(PlatformPeekMessage(&m));
  EXPECT_EQ(m.type, MessageType::Close);
  ASSERT_EQ(std::raise(SIGHUP), 0);
  ASSERT_TRUE(PlatformWaitMessage(&m, 1000));
  EXPECT_EQ(m.type, MessageType::Close);
}

TEST_F(Window, DisplayModesOfTheServer) {
  int w = 0, h = 0;
  ASSERT_TRUE(PlatformGetDisplayMode(0, &w, &h));
  EXPECT_TRUE(IsDisplayModeAvailable(w, h));
  EXPECT_FALSE(IsDisplayModeAvailable(w + 1, h));
}

}  // namespace
