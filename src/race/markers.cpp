// Route markers: translucent strips along the racing line and pulsing squares at the
// checkpoints, faded in between 10 and 20 units from the player's truck.
#include <algorithm>
#include <cmath>

#include "game/frame_clock.h"
#include "race/race.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/texture_slots.h"
#include "sim/sim.h"

float markerPhase = 0.0f;

float MarkerAlpha(float distance) {
  // the marker right under the truck has already gone
  if (!(distance > 10.0f) || !(distance < 100.0f)) return 0.0f;
  return std::min(1.0f, (distance - 10.0f) * 0.1f);
}

void DrawRouteMarkers() {
  markerPhase += 0.075f * frameStep;
  const float s = 1.0f + 0.15f * std::sin(markerPhase);
  const Vec3 player = trucks[0].body ? GetBodyPosition(trucks[0].body) : Vec3();
  const int next = trucks[0].nextCheckpoint;

  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);

  const int last = std::min(lastWaypoint, kMaxWaypoints - 1);
  for (int q = last; q >= 0; --q) {
    const int qNext = q + 1 > last ? 0 : q + 1;
    const int qPrev = q - 1 < 0 ? last : q - 1;
    const Waypoint& w = waypoints[q];
    const float alpha = MarkerAlpha((w.position - player).Length());
    if (alpha <= 0.0f) continue;

    const bool checkpoint = w.isCheckpoint == 1;
    const bool plain = w.isCheckpoint == 0 && waypoints[qNext].isCheckpoint == 0 && waypoints[qPrev].isCheckpoint == 0;
    if (!checkpoint && !plain) continue;  // nothing of its own next to a checkpoint

    if (checkpoint && q != next) {
      glColor4f(0.0f, 0.25f, 0.0f, alpha);
    } else {
      glColor4f(1.0f, 0.5f, 0.0f, alpha);
    }
    const float heading = YawDifference(Vec3(1.0f, 0.0f, 0.0f), waypoints[qNext].position - w.position) * 57.2957f;
    // local -z toward the next waypoint, +z toward the previous one
    const float hp = (waypoints[qPrev].position.y - w.position.y) * 0.5f;
    const float hn = (waypoints[qNext].position.y - w.position.y) * 0.5f;

    glPushMatrix();
    glTranslatef(w.position.x, w.position.y, w.position.z);
    glRotatef(heading - 90.0f, 0.0f, 1.0f, 0.0f);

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

    if (checkpoint) {
      const float r = 2.8f * s;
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

  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}
