// The garage behind the menus: the selected truck standing under the night sky in
// the rain, the camera swaying slowly, with the glow chain run on the picture.
#include <cmath>

#include "render/frame_passes.h"
#include "render/render_local.h"

Ms3dModel* garageModel = nullptr;
Ms3dModel* garageTreeModel = nullptr;

namespace {

// G, the garage transform, plays the part of the camera; the light set stays in
// scene space.
void ApplyGarageTransform(const Vec3& eye, float a, float b) {
  glTranslatef(eye.x, eye.y, eye.z);
  glRotatef(a, 1, 0, 0);
  glRotatef(b, 0, 1, 0);
}

// The four wheels at their places under the body, each with the lights handed over
// in its own space; the light program is bound.
void DrawGarageWheels(const GarageScene& garage, const Vec3& eye, float a, float b) {
  for (int order = 0; order < 4; ++order) {
    Mat4 placement = GarageWheelPlacement(garage.frontAxle, garage.rearAxle, order);
    ComputeLightsAt(placement);
    glPushMatrix();
    ApplyGarageTransform(eye, a, b);
    glMultMatrixf(placement.m);
    UploadModelSpaceLights();
    if (garage.wheelModel) DrawModel(*garage.wheelModel);
    glPopMatrix();
  }
}

}  // namespace

Vec3 GarageEye(float clock) { return Vec3(0, -0.2f, std::sin(clock * 0.012f) - 12.0f); }

void GarageAngles(float clock, float* a, float* b) {
  *a = std::sin(clock * 0.017f) * 5.0f + 5.0f;
  *b = std::sin(clock * 0.005f) * 20.0f - 45.0f;
}

void LoadGarageModels() {
  garageModel = new Ms3dModel;
  garageModel->LoadModelData("base/garage/garage.ms3d");
  LoadMaterialTextures(*garageModel);
  garageTreeModel = new Ms3dModel;
  garageTreeModel->LoadModelData("base/garage/trees.ms3d");
  LoadMaterialTextures(*garageTreeModel);
}

void DrawGarageScene(const SceneFrame& frame, const GarageScene& garage) {
  const Vec3 eye = GarageEye(garage.clock);
  float a, b;
  GarageAngles(garage.clock, &a, &b);

  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  DrawGarageReflection(garage.clock, eye, frame.camera.fieldOfView);
  FramePassEnd(kPassReflection);
  // the menu frame cleared the window; the frame texture the scene may go into
  // instead is cleared here
  if (BeginSceneTarget()) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetSceneViewport();
  ComputeWorldSpaceLights();

  // The garage and the truck first, the trees and the sky after them: the walls
  // hide most of both, and hidden pixels are then refused by the depth test
  // instead of being shaded and painted over. The picture is the same as drawing
  // sky, trees, garage in turn; the trees keep the flash level of before the light
  // set-up runs the lightning down.
  float treesAmbient = TreesAmbientLevel();
  glPushMatrix();
  ApplyGarageTransform(eye, a, b);

  UseProgram(kLightSlot);
  SetVehicleLights(frame.lights, frame.step);
  SetPlainMaterial(0.15f);
  UploadModelSpaceLights();
  // the truck before the garage behind it: the walls and the floor it hides are
  // then refused by the depth test, not shaded first and painted over
  SetBodyReflection(true);
  if (garage.bodyModel) DrawModel(*garage.bodyModel);
  SetBodyReflection(false);
  glPopMatrix();
  DrawGarageWheels(garage, eye, a, b);
  ComputeWorldSpaceLights();
  glPushMatrix();
  ApplyGarageTransform(eye, a, b);
  UploadModelSpaceLights();
  // the floor and the ground beyond it last: the walls, the fence and the clutter hide
  // parts of them, and the workshop's front wall the floor inside
  if (garageModel) DrawModelFirstMeshLast(*garageModel);
  UnbindProgram();
  FramePassEnd(kPassTrucks);

  DrawTrees(garageTreeModel, 0.65f, treesAmbient);
  FramePassEnd(kPassTrees);

  glColor4f(1, 1, 1, 1);
  DrawSkyDome(frame.step);
  glPopMatrix();
  FramePassEnd(kPassSky);

  glColor4f(1, 1, 1, 1);
  DrawRain(Vec3(), frame.camera.viewer, frame.step);
  FramePassEnd(kPassRain);

  RunGlowChain();
  FramePassEnd(kPassGlow);
}
