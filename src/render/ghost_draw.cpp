// The ghost truck: the record lap's vehicle at the replayed pose, blended over the
// finished scene without the light program, so the headlights neither light it nor
// come from it, and without depth writes, so it hides nothing drawn after it.
#include "render/ghost_draw.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/render_local.h"
#include "sim/sim.h"

void DrawGhost() {
  GhostSample pose;
  if (!GhostVisible(&pose)) return;
  const int v = ghostReplay.vehicle;
  if (v < 0 || v > 11 || !carModels[v]) return;
  const Vec3 side = pose.forward.Cross(pose.up);  // body z, to the right
  const Mat4 body = Mat4::FromTransform(Transform(Mat3(pose.forward, pose.up, side), pose.position));

  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // pale and blue-grey, see-through: lit by nothing it would glare in the night
  glColor4f(0.5f, 0.7f, 1.0f, 0.45f);
  glPushMatrix();
  glMultMatrixf(body.m);
  // wheels at rest, half out of their springs, turning with nothing
  for (int w = 0; w < 4; ++w) {
    const Mat4 wheel = WheelPlacement(vehicleTable[v][3], vehicleTable[v][4], w, 0.82f, 0.0f, 0.0f);
    glPushMatrix();
    glMultMatrixf(wheel.m);
    if (wheelModels[v]) DrawModel(*wheelModels[v]);
    glPopMatrix();
  }
  glTranslatef(0, 0.15f, 0);
  DrawModel(*carModels[v]);
  glPopMatrix();
  glPopAttrib();
  glEnable(GL_CULL_FACE);  // DrawModel leaves culling off
}
