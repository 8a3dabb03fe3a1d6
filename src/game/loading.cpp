// The loading screen: one of the two start-up pictures over the whole screen.
#include "game/game.h"
#include "render/gl.h"
#include "render/render.h"

namespace {
void FullScreenQuad(unsigned int texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2i(0, 0);
  glTexCoord2f(1, 0);
  glVertex2i(800, 0);
  glTexCoord2f(1, 1);
  glVertex2i(800, 600);
  glTexCoord2f(0, 1);
  glVertex2i(0, 600);
  glEnd();
}
}  // namespace

bool StartRenderer() {
  bool started = InitRenderer();
  BuildFonts();
  gameState = kMainMenuState;
  selectedCar = 0;
  selectedTrack = 1;
  menuClock = 40.0f;
  return started;
}

void DrawLoadingScreen(int mode) {
  glColor4f(1, 1, 1, 1);
  glDisable(GL_LIGHTING);
  PushOverlayProjection();
  if (mode == 0) FullScreenQuad(startupTextures[0]);
  if (mode == 1) {
    FullScreenQuad(startupTextures[1]);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    PrintText(425, 24, 1, "Loding game resources...");
    glDisable(GL_BLEND);
  }
  PopProjection();
  glLoadIdentity();
}
