// The start countdown overlay: 3, 2, 1, go, drawn over the race view.
#include "game/frame_clock.h"
#include "race/race.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/texture_slots.h"

namespace {

// The countdown picture shown at time t: 3, 2, 1 for a second each, then "go" fading in
// and out over two seconds. False while nothing is shown.
bool CountdownImage(float t, int* slot, float* x, float* width, float* alpha) {
  if (t > 3.0f && t < 4.0f) {
    *slot = kBmpCountdown3;
    *x = 336.0f;
    *width = 128.0f;
    *alpha = t - 3.0f;
  } else if (t > 4.0f && t < 5.0f) {
    *slot = kBmpCountdown2;
    *x = 336.0f;
    *width = 128.0f;
    *alpha = t - 4.0f;
  } else if (t > 5.0f && t < 6.0f) {
    *slot = kBmpCountdown1;
    *x = 336.0f;
    *width = 128.0f;
    *alpha = t - 5.0f;
  } else if (t > 6.0f && t < 8.0f) {
    *slot = kBmpCountdownGo;
    *x = 272.0f;
    *width = 256.0f;
    *alpha = t < 7.0f ? t - 6.0f : 8.0f - t;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void StartCountdown() {
  int slot = 0;
  float x = 0.0f, width = 0.0f, alpha = 0.0f;
  if (CountdownImage(raceTimer, &slot, &x, &width, &alpha)) {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
    PushOverlayProjection();
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, bmpTextures[slot]);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    const float y = 380.0f, height = 128.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + width, y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + width, y + height);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y + height);
    glEnd();

    PopProjection();
    glPopMatrix();
    glPopAttrib();
  }
  AdvanceCountdown(RaceStep());
}
