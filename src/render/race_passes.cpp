// The 3D passes of the race frame, as the frame driver calls them in its order: the
// scene cleared, the trucks, the track, the sky, the trees and the state around the
// route markers. The trucks go to the renderer on their own, the rest of the scene
// in one piece.
#include "render/render_local.h"

// The software renderer draws what it has been sent while the game sends the next
// pass, but each hand-over ends a batch that all its threads finish together, the
// fast ones waiting for the one with the last tiles. So only the trucks go ahead:
// the renderer draws them while the track, the longest to send, is sent; the track,
// trees, sky, dust and rain then make one batch. The picture is the same.
namespace {
void FlushToRenderer() { glFlush(); }
}  // namespace

void ClearFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
}

void BeginRaceScene() {
  // only the scene's part of the window: the composite covers the rest
  int width, height;
  SceneSize(&width, &height);
  BeginSceneTarget();
  SetSceneViewportAndScissor(width, height);
  glEnable(GL_SCISSOR_TEST);
  ClearFrame();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glColor4f(1, 1, 1, 1);
}

void DrawTrucksPass(const SceneFrame& scene) {
  UseProgram(kLightSlot);
  const GLfloat sunPosition[4] = {200, 600, 0, 1};
  glLightfv(GL_LIGHT1, GL_POSITION, sunPosition);
  SetVehicleLights(scene.lights, scene.step);
  SetLightEye(scene.camera.eye);
  SetPlainMaterial(0.05f);
  // the trucks' own lamps light them only dimly; the track gets them in full
  SetHeadlightColours(0.2f);
  DrawVehicles(scene);
  FlushToRenderer();
}

void DrawTrackPass(const SceneFrame& scene) {
  ComputeWorldSpaceLights();
  SetHeadlightColours(1.0f);
  UploadModelSpaceLights();
  if (scene.track) DrawModelNearFirst(*scene.track, modelEye);
  UnbindProgram();
}

void DrawSkyPass(Hundredths step) {
  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  DrawSkyDome(step);
}

void DrawTrees(const Ms3dModel* trees, float ambient, float flash) {
  glDisable(GL_CULL_FACE);
  UseProgram(kTreesSlot);
  ComputeWorldSpaceLights();
  SetTreesUniforms(ambient, flash);
  if (trees) DrawModel(*trees);
  UnbindProgram();
  glEnable(GL_CULL_FACE);
}

void BeginUnlitOverlay() {
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
}

void EndUnlitOverlay() {
  glEnable(GL_FOG);
  glDisable(GL_LIGHTING);
}

void PlaceMenuLight() {
  const GLfloat lightPosition[4] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
}
