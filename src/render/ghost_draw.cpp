// The ghost truck: the record lap's vehicle at the replayed pose, blended over the
// finished scene without the light program, so the headlights neither light it nor
// come from it, and without depth writes, so it hides nothing drawn after it.
#include "render/render_local.h"

void DrawGhost(const SceneGhost& ghost) {
  if (!ghost.visible || !ghost.bodyModel || ghost.alpha <= 0.0f) return;

  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // pale and blue-grey, see-through: lit by nothing it would glare in the night
  glColor4f(0.5f, 0.7f, 1.0f, ghost.alpha);
  glPushMatrix();
  glMultMatrixf(ghost.body.m);
  for (const Mat4& wheel : ghost.wheelPlacement) {
    glPushMatrix();
    glMultMatrixf(wheel.m);
    if (ghost.wheelModel) DrawModel(*ghost.wheelModel);
    glPopMatrix();
  }
  glTranslatef(0, 0.15f, 0);
  DrawModel(*ghost.bodyModel);
  glPopMatrix();
  glPopAttrib();
  glEnable(GL_CULL_FACE);  // DrawModel leaves culling off
}
