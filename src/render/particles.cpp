// Particle effects drawn: fixed-size clouds of camera-facing quads (the effect file
// and the particles' motion are in effect_file.cpp); the wheel dust of the four trucks.
#include <cmath>

#include "render/render_local.h"
#include "render/texture_slots.h"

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
  // the puff is soft all over: the largest image alone, filtered, looks as the
  // smaller ones blended would on far grains, at half the fetches and without
  // choosing an image for every four pixels of the overdrawn cloud
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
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

void UpdateWheelDust(const SceneFrame& scene) {
  const Vec3& viewer = scene.camera.viewer;
  for (int i = 0; i < 4; ++i) {
    const SceneTruck& truck = scene.trucks[i];
    if (!truck.inRace) continue;
    const Vec3& back = truck.dustDrift;
    UpdateEffect(dustEffects[i], scene.step, back.x, back.y, back.z);
    for (int w = 0; w < 4; ++w) {
      const Vec3& point = truck.dustPoint[w];
      if (truck.dustShown[w])
        DrawEffect(dustEffects[i], point.x, point.y, point.z, viewer.x, viewer.y, viewer.z,
                   tgaTextures[kTgaDust].texture);
    }
  }
}
