// The night world around the trucks: the reflection image the paint mirrors, the
// sky dome with its two drifting cloud layers, the sky box of the reflection image,
// and the rain.
#include <cmath>

#include "math/random.h"
#include "render/drawing_area.h"
#include "render/render_local.h"
#include "render/texture_slots.h"

RainDrop rainDrops[1200];
float cloudScroll = 0.0f;

namespace {

GLUquadric* skyQuadric = nullptr;    // made once, reused by every sphere
constexpr double kRainWidth = 0.03;  // half width of a streak across the view
constexpr float kRainAlpha = 0.35f;

void Corner(float s, float t, float x, float y, float z) {
  glTexCoord2f(s, t);
  glVertex3f(x, y, z);
}

}  // namespace

void ScatterRainDrops() {
  for (RainDrop& drop : rainDrops) {
    float x = float(GameRandom() % 100 - 50);
    float y = float(GameRandom() % 24 - 4);
    float z = float(GameRandom() % 100 - 50);
    drop.position = Vec3(x, y, z);
  }
}

namespace {

// The reflection image is drawn into its texture (render targets) or into the corner
// of the back buffer, at its size (ReflectionSize); mirrored left to right when asked,
// by its projection, so that it is drawn once instead of drawn, drawn again flipped and
// copied once more. Only the corner is cleared: the scene that follows clears its own
// part of the window.
void BeginReflectionImage(bool mirrored) {
  int size = ReflectionSize();
  BeginReflectionTarget(size);
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (mirrored) {
    glScalef(-1, 1, 1);
    glFrontFace(GL_CW);  // the mirror turns every triangle over
  }
  gluPerspective(90.0, 1.0, 0.01, 8000.0);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glScissor(0, 0, size, size);
  glEnable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glLoadIdentity();
}

// Back to the window, or the corner copied into the reflection texture (made anew at
// the other size when the safety net changes it); the frame gets its projection and
// its turn of the triangles back.
void FinishReflectionImage(double fieldOfView) {
  static int madeSize = 256;  // the size the renderer set-up made it at
  int size = ReflectionSize();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glBindTexture(GL_TEXTURE_2D, reflectionTexture);
  if (EndReflectionTarget()) {
    madeSize = size;
  } else if (size == madeSize) {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size, size);
  } else {
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, size, size, 0);
    madeSize = size;
  }
  glFrontFace(GL_CCW);
  SetFrameProjection(fieldOfView);
}

}  // namespace

void SetFrameProjection(double fieldOfView) {
  int width, height;
  DrawingAreaSize(&width, &height);
  SetViewProjection(width, height, fieldOfView);
}

void DrawRaceReflection(const SceneFrame& scene) {
  // the paint mirrors the world: the image flipped left to right
  BeginReflectionImage(true);
  UseProgram(kLightSlot);
  const Vec3 from = scene.reflectionFrom, to = scene.reflectionTowards;
  gluLookAt(from.x, from.y, from.z, to.x, to.y, to.z, 0, 1, 0);
  SetUniform4f(kAmbientColor, 0.2f, 0.2f, 0.2f, 1);
  SetLightEye(to);
  ComputeWorldSpaceLights();
  UploadModelSpaceLights();
  // the image looks from the truck: its nearest runs first
  if (scene.track) DrawModelNearFirst(*scene.track, from);
  UnbindProgram();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  DrawSkyBox(0, -1000, 0, 8000, 3000, 8000);
  glDisable(GL_LIGHTING);
  FinishReflectionImage(scene.camera.fieldOfView);
}

void DrawGarageReflection(float clock, const Vec3& eye, double fieldOfView) {
  BeginReflectionImage(false);
  UseProgram(kLightSlot);
  gluLookAt(0, 0, 0, eye.x, eye.y, eye.z, 0, 1, 0);
  SetUniform4f(kAmbientColor, 0.2f, 0.2f, 0.2f, 1);
  SetLightEye(eye);
  ComputeWorldSpaceLights();
  glPushMatrix();
  glRotatef(std::sin(clock * 0.017f) * 5.0f + 10.0f, 1, 0, 0);
  glRotatef(std::sin(clock * 0.01f) * -60.0f, 0, 1, 0);
  UploadModelSpaceLights();
  glDisable(GL_LIGHTING);
  if (garageModel) DrawModel(*garageModel);
  glPopMatrix();
  UnbindProgram();
  FinishReflectionImage(fieldOfView);
}

// One sphere with the sky colour and both cloud layers in one program: the picture
// of the three nested spheres drawn over each other (the plain one, then the two
// cloud layers added at half strength), whose texture coordinates differ only by
// the layers' drift, at a third of the pixels' cost.
void DrawSkyDome(Hundredths step) {
  glDisable(GL_CULL_FACE);
  if (!skyQuadric) {
    skyQuadric = gluNewQuadric();
    gluQuadricNormals(skyQuadric, GLU_SMOOTH);
    gluQuadricTexture(skyQuadric, GL_TRUE);
  }
  cloudScroll += 0.000001f * step;
  glScalef(1, 0.14f, 1);
  glPushMatrix();

  // the clouds light up with the lightning, with the same two flashes as the sky light
  float flash = lightningPhase > 0.0f ? std::fmax(std::cos(lightningPhase), 0.0f) : 0.0f;
  float clouds = 1.0f + 5.0f * flash;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, bmpTextures[kBmpClouds]);
  // the dome is so large that the clouds are seen magnified but for a thin band at
  // the horizon: the largest image alone does, and spares the renderer choosing an
  // image for every four pixels
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  UseProgram(kSkySlot);
  SetUniform1i(kDecal, 0);
  SetUniform4f(kSkyColor, 0.05f + 0.12f * flash, 0.05f + 0.12f * flash, 0.05f + 0.16f * flash, 1);
  SetUniform4f(kCloudColor, 0.1f * clouds, 0.1f * clouds, 0.15f * clouds, 0.5f);
  // the second layer drifted 50 times as far again as the first
  SetUniform2f(kCloudShift, cloudScroll, cloudScroll * 51.0f);
  // the farthest thing drawn: nothing after it is tested against its depth
  glDepthMask(GL_FALSE);
  gluSphere(skyQuadric, 14000, 16, 16);
  glDepthMask(GL_TRUE);
  UnbindProgram();

  glPopMatrix();
  glScalef(1, 7.142857f, 1);
  glEnable(GL_CULL_FACE);
}

void DrawSkyBox(float centreX, float bottomY, float centreZ, float width, float height, float depth) {
  float x0 = centreX - width / 2, x1 = x0 + width;
  float z0 = centreZ - depth / 2, z1 = z0 + depth;
  float y0 = bottomY, y1 = bottomY + height;
  glEnable(GL_TEXTURE_2D);

  glBindTexture(GL_TEXTURE_2D, bmpTextures[kBmpSkyBox]);
  glBegin(GL_QUADS);
  Corner(1, 0, x1, y0, z0);
  Corner(1, 1, x1, y1, z0);
  Corner(0, 1, x0, y1, z0);
  Corner(0, 0, x0, y0, z0);
  glEnd();

  glBindTexture(GL_TEXTURE_2D, bmpTextures[kBmpSkyBox + 1]);
  glBegin(GL_QUADS);
  Corner(1, 0, x0, y0, z1);
  Corner(1, 1, x0, y1, z1);
  Corner(0, 1, x1, y1, z1);
  Corner(0, 0, x1, y0, z1);
  glEnd();

  glBindTexture(GL_TEXTURE_2D, bmpTextures[kBmpSkyBox + 2]);
  glBegin(GL_QUADS);
  Corner(0, 1, x1, y1, z0);
  Corner(0, 0, x1, y1, z1);
  Corner(1, 0, x0, y1, z1);
  Corner(1, 1, x0, y1, z0);
  glEnd();

  glBindTexture(GL_TEXTURE_2D, bmpTextures[kBmpSkyBox + 3]);
  glBegin(GL_QUADS);
  Corner(1, 1, x0, y1, z0);
  Corner(0, 1, x0, y1, z1);
  Corner(0, 0, x0, y0, z1);
  Corner(1, 0, x0, y0, z0);
  glEnd();

  glBindTexture(GL_TEXTURE_2D, bmpTextures[kBmpSkyBox + 4]);
  glBegin(GL_QUADS);
  Corner(0, 0, x1, y0, z0);
  Corner(1, 0, x1, y0, z1);
  Corner(1, 1, x1, y1, z1);
  Corner(0, 1, x1, y1, z0);
  glEnd();
}

void MoveRainDrops(const Vec3& centre, Hundredths step) {
  for (RainDrop& drop : rainDrops) {
    drop.position.y -= 0.4f * step;
    if (drop.position.y < centre.y - 4.0f) {
      drop.position.x = centre.x + float(GameRandom() % 100 - 50);
      drop.position.y = centre.y + 20.0f + float(GameRandom() % 10);
      drop.position.z = centre.z + float(GameRandom() % 100 - 50);
    }
  }
}

void DrawRain(const Vec3& centre, const Vec3& viewer, Hundredths step) {
  MoveRainDrops(centre, step);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, tgaTextures[kTgaRain].texture);
  // a little wider and brighter than a hair line, so that the streaks read as rain
  // on the dark picture
  glColor4f(1, 1, 1, kRainAlpha);
  const double ex = viewer.x, ey = viewer.y, ez = viewer.z;
  glBegin(GL_TRIANGLES);
  for (const RainDrop& drop : rainDrops) {
    // a streak: narrow across the view, its full length upright; all drops in one
    // batch, since a begin/end pair per drop costs the software renderer a draw call each
    EmitFacingQuadAt(drop.position.x, drop.position.y, drop.position.z, ex, ey, ez, kRainWidth, 1.0);
  }
  glEnd();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
}
