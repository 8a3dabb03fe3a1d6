// Particle effects drawn: fixed-size clouds of camera-facing quads (the effect file
// and the particles' motion are in effect_file.cpp); the wheel dust of the four trucks.
#include <cmath>

#include "game/frame_clock.h"
#include "race/race.h"
#include "render/render_local.h"
#include "render/texture_slots.h"
#include "sim/sim.h"

ParticleEffect dustEffects[4];

void DrawEffect(const ParticleEffect& e, float ex, float ey, float ez, float vx, float vy, float vz,
                unsigned int texture) {
  if (!e.particles) return;
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  if (e.blendMode == 1)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < e.count; ++i) {
    const ParticleEffect::Particle& p = e.particles[i];
    if (p.alpha <= 0) continue;  // fully faded: nothing to see
    glColor4f(e.color.x, e.color.y, e.color.z, p.alpha);
    double px = double(ex) + p.offset.x, py = double(ey) + p.offset.y, pz = double(ez) + p.offset.z;
    // a grain as wide as high, the whole cloud in one batch
    EmitFacingQuadAt(px, py, pz, vx, vy, vz, p.size, p.size);
  }
  glEnd();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void UpdateWheelDust() {
  static const float kWheelPoints[4][2] = {{2.0f, -1.1f}, {2.0f, 1.1f}, {-1.8f, 1.1f}, {-1.8f, -1.1f}};
  for (int i = 0; i < 4; ++i) {
    Truck& truck = trucks[i];
    if (!truck.body) continue;
    Vec3 back = -GetBodyVelocity(truck.body);
    back.Normalize();
    back *= 100.0f;
    UpdateEffect(dustEffects[i], frameStep, back.x, back.y, back.z);
    Transform placement = GetBodyTransform(truck.body);
    for (int w = 0; w < 4; ++w) {
      Vec3 local(kWheelPoints[w][0], -truck.wheelExtension[w], kWheelPoints[w][1]);
      Vec3 point = placement.Apply(local);
      if (!raceCountdown && wheelSurface[w] == 0)
        DrawEffect(dustEffects[i], point.x, point.y, point.z, viewerPoint.x, viewerPoint.y, viewerPoint.z,
                   tgaTextures[kTgaDust].texture);
    }
  }
}
