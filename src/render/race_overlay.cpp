// The camera's look-at, the route markers and the start countdown's picture.
#include "render/race_overlay.h"

#include "render/gl.h"
#include "render/render.h"
#include "render/texture_slots.h"

void LookFromTo(const Vec3& eye, const Vec3& centre) {
  // Multiplies into whichever matrix is current. With y fixed as up, eye and centre must not lie
  // on one vertical, or the view has no defined sideways axis.
  gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, 0.0, 1.0, 0.0);
}

void DrawRouteMarkerQuads(const RouteMarkerQuad* markers, int count) {
  // With depth writes off, overlapping markers blend instead of hiding each other, while the depth
  // test still lets the scene hide them.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);

  for (int i = 0; i < count; ++i) {
    const RouteMarkerQuad& m = markers[i];
    glColor4f(m.rgba[0], m.rgba[1], m.rgba[2], m.rgba[3]);
    // local -z toward the next waypoint, +z toward the previous one
    const float hp = m.risePrev, hn = m.riseNext;
    glPushMatrix();
    glTranslatef(m.position.x, m.position.y, m.position.z);
    // The strip runs along local -z, so 90 is taken off: heading 0 turns -z onto +x, heading 90
    // needs no turn.
    glRotatef(m.heading - 90.0f, 0.0f, 1.0f, 0.0f);

    glBindTexture(GL_TEXTURE_2D, tgaTextures[kTgaRouteStrip].texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, hp - 0.5f, 3.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, hp - 0.5f, 3.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, hn - 0.5f, -3.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, hn - 0.5f, -3.0f);
    glEnd();

    // The square reuses the strip's end heights at its own edges, so the two are coplanar when r
    // is 3.
    if (m.squareHalf > 0.0f) {
      const float r = m.squareHalf;
      glBindTexture(GL_TEXTURE_2D, tgaTextures[kTgaCheckpoint].texture);
      glBegin(GL_QUADS);
      glTexCoord2f(0.0f, 0.0f);
      glVertex3f(-r, hp - 0.5f, r);
      glTexCoord2f(1.0f, 0.0f);
      glVertex3f(r, hp - 0.5f, r);
      glTexCoord2f(1.0f, 1.0f);
      glVertex3f(r, hn - 0.5f, -r);
      glTexCoord2f(0.0f, 1.0f);
      glVertex3f(-r, hn - 0.5f, -r);
      glEnd();
    }
    glPopMatrix();
  }

  // These are fixed values, not the caller's saved state; the blend function, texture binding and
  // colour stay changed.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void DrawCountdownPicture(int number, float alpha) {
  // 3, 2 and 1 are 128 units square, the start picture twice as wide
  static const int kSlots[4] = {kBmpCountdownGo, kBmpCountdown1, kBmpCountdown2, kBmpCountdown3};
  // Guards the kSlots index below.
  if (number < 0 || number > 3) return;
  const float width = number == 0 ? 256.0f : 128.0f;
  // Centred on x = 400: the start picture spans 272 to 528, a digit 336 to 464.
  const float x = 400.0f - 0.5f * width, y = 380.0f, height = 128.0f;
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
  PushOverlayProjection();
  // PushOverlayProjection leaves the model-view matrix current, so this saves that one;
  // glPushAttrib does not cover matrices.
  glPushMatrix();
  glLoadIdentity();

  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glEnable(GL_BLEND);
  // Additive: black texels add nothing, and alpha scales how much the rest brightens.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, bmpTextures[kSlots[number]]);
  glColor4f(1.0f, 1.0f, 1.0f, alpha);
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

  // Must come before glPopMatrix, as it makes the model-view stack current again.
  PopProjection();
  glPopMatrix();
  glPopAttrib();
}
