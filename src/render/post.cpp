// The glow: the finished picture shrunk to 256 x 256 through the tone mapping (its
// two steps in one pass) and a two-pass blur, then laid over the picture additively.
// Every step draws into its glow image (render targets), or into the corner of the
// back buffer and copies from there.
#include "render/drawing_area.h"
#include "render/render_local.h"
#include "saves/saves.h"

namespace {

// the part of the frame texture the 3D scene fills, in texture coordinates (all of it
// unless the scene is drawn smaller than the window)
float sceneS = 1.0f, sceneT = 1.0f;
// the same as texels of the scene and pixels of the drawing area
float sceneTexelsX = 1.0f, sceneTexelsY = 1.0f, areaPixelsX = 1.0f, areaPixelsY = 1.0f;

void KeepSceneShare(int sceneWidth, int sceneHeight, int width, int height) {
  sceneS = float(sceneWidth) / float(width);
  sceneT = float(sceneHeight) / float(height);
  sceneTexelsX = float(sceneWidth);
  sceneTexelsY = float(sceneHeight);
  areaPixelsX = float(width);
  areaPixelsY = float(height);
}

// t of the frame texture at the top of a scene drawn into it: it lies in the texture's
// last rows, top row first, where the window holds it
float turnedTopT = 0.0f;

// t of the frame texture at the bottom and at the top of the picture
float FrameBottomT() { return FrameTextureTurned() ? 1.0f : 0.0f; }
float FrameTopT() { return FrameTextureTurned() ? turnedTopT : sceneT; }

// t runs from t0 at the bottom to t1 at the top
void Quad(float x1, float y1, float s1 = 1.0f, float t1 = 1.0f, float t0 = 0.0f) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, t0);
  glVertex2f(0, 0);
  glTexCoord2f(s1, t0);
  glVertex2f(x1, 0);
  glTexCoord2f(s1, t1);
  glVertex2f(x1, y1);
  glTexCoord2f(0, t1);
  glVertex2f(0, y1);
  glEnd();
}

// The same with unit 1's coordinates running over the part u1 x u1 of its texture.
void Quad2(float x1, float y1, float s1, float t0, float t1, float u1) {
  if (!pglMultiTexCoord2fARB) {
    Quad(x1, y1, s1, t1, t0);
    return;
  }
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (const auto& c : corners) {
    glTexCoord2f(c[0] * s1, c[1] > 0 ? t1 : t0);
    pglMultiTexCoord2fARB(GL_TEXTURE1_ARB, c[0] * u1, c[1] * u1);
    glVertex2f(c[0] * x1, c[1] * y1);
  }
  glEnd();
}

// The glow's images fill blurWidth x blurHeight, or less while the safety net draws
// the scene smaller (GlowImageSize), in the lower left corner of their textures;
// glowShare is that part in texture coordinates.
float glowShare = 1.0f;

int GlowSize(int full) { return GlowImageSize(full); }

}  // namespace

void PushOrthoProjection(double left, double right, double bottom, double top) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(left, right, bottom, top, -1, 1);
  glMatrixMode(GL_MODELVIEW);
}

void PushOverlayProjection() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  OverlayOrtho();
  glMatrixMode(GL_MODELVIEW);
}

void PopProjection() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void CopyFrameToScreenTexture() {
  int width, height, sceneWidth, sceneHeight;
  DrawingAreaSize(&width, &height);
  SceneSize(&sceneWidth, &sceneHeight);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, screenCopyTexture);
  // the copy is made at the screen's size; a window resized since gets one of its
  // new size, once
  static unsigned int madeFor = 0;
  static int madeWidth = 0, madeHeight = 0;
  if (madeFor != screenCopyTexture) {
    madeFor = screenCopyTexture;
    madeWidth = screenWidth;
    madeHeight = screenHeight;
  }
  if (width == madeWidth && height == madeHeight) {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, sceneWidth, sceneHeight);
  } else {
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, width, height, 0);
    madeWidth = width;
    madeHeight = height;
  }
  KeepSceneShare(sceneWidth, sceneHeight, width, height);
  FrameTextureCopied();
}

namespace {

// The scene's share of the frame texture it was drawn into (at the drawing area's size).
void UseSceneInFrameTexture() {
  int width, height, sceneWidth, sceneHeight;
  DrawingAreaSize(&width, &height);
  SceneSize(&sceneWidth, &sceneHeight);
  KeepSceneShare(sceneWidth, sceneHeight, width, height);
  turnedTopT = float(height - sceneHeight) / float(height);
}

// The glow image a step draws into, and the one the next step reads: with render
// targets the two blurs ping-pong between A and C and the last lands in B; by copies
// every step but the last goes through A.
unsigned int GlowImageOf(GlowProgram program, GlowStep kind) {
  if (program == kGlowBlur && kind == kGlowAlongSKept) return blurTextureB;
  if (program == kGlowBlur && kind == kGlowAlongT && RenderTargetsOn()) return blurTextureC;
  return blurTextureA;
}

}  // namespace

void PostProcessStep(GlowProgram program, GlowStep kind) {
  int width, height;
  DrawingAreaSize(&width, &height);
  if (program == kGlowToneMap && kind == kGlowFromFrame) glowShare = float(GlowSize(blurWidth)) / float(blurWidth);
  int glowWidth = GlowSize(blurWidth), glowHeight = GlowSize(blurHeight);
  // the step's quad covers its whole corner, and the composite later covers the
  // whole screen: nothing needs clearing, and the depth test has nothing to do
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  const unsigned int target = GlowImageOf(program, kind);
  const bool intoImage = BindGlowTarget(target);
  if (intoImage) {
    width = blurWidth;
    height = blurHeight;
  }
  glViewport(0, 0, width, height);  // the 3D scene may have used a corner of it
  glLoadIdentity();
  PushOrthoProjection(0, width, 0, height);
  glColor4f(1, 1, 1, 1);

  if (program == kGlowBlur) {
    UseProgram(kBlurSlot);
    SetUniform1i(kDecal, 0);
    // a glow of half the size blurs over half as many of its texels: the same
    // reach across the screen
    float step = 0.0039f * glowShare;
    if (kind == kGlowAlongT)
      SetUniform4f(kTexOffset, step, step, 0, 1);
    else
      SetUniform4f(kTexOffset, step, step, 1, 0);
  } else if (program == kGlowToneMap) {
    UseProgram(kHdrSlot);
    SetUniform1i(kDecal, 0);
    SetUniform1i(kDecal2, 1);
    SetUniform1f(kExposure, 0.31f);
    SetUniform1f(kGamma, 1.4f);
    SelectTextureUnit(1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, blurTextureB);
    SelectTextureUnit(0);
  }
  // what the step before drew
  unsigned int source = kind == kGlowFromFrame ? screenCopyTexture
                        : kind == kGlowAlongT  ? GlowImageOf(kGlowToneMap, kGlowFromFrame)
                                               : GlowImageOf(kGlowBlur, kGlowAlongT);
  glBindTexture(GL_TEXTURE_2D, source);
  if (kind == kGlowFromFrame) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  // unit 1 (the tone mapping's previous glow) reads the glow's own corner
  if (kind == kGlowFromFrame)
    Quad2(float(glowWidth), float(glowHeight), sceneS, FrameBottomT(), FrameTopT(), glowShare);
  else
    Quad2(float(glowWidth), float(glowHeight), glowShare, 0.0f, glowShare, glowShare);
  UnbindProgram();

  // The last step's glow goes into B alone: the composite adds it from there, and the
  // next frame's tone mapping reads its red channel there (what a luminance copy would
  // keep, without a change of format), so it is drawn or copied once, not into A as well.
  if (intoImage) {
    BindWindowTarget();
    DrawingAreaSize(&width, &height);
    glViewport(0, 0, width, height);  // the window's, as the composite expects
  } else {
    glBindTexture(GL_TEXTURE_2D, target);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, glowWidth, glowHeight);
  }
  if (program == kGlowToneMap) {
    SelectTextureUnit(1);
    glDisable(GL_TEXTURE_2D);
    SelectTextureUnit(0);
  }
  PopProjection();
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
}

void RunGlowChain() {
  glEnable(GL_TEXTURE_2D);
  // the scene drawn into the frame texture, or copied there from the back buffer
  if (EndSceneTarget())
    UseSceneInFrameTexture();
  else
    CopyFrameToScreenTexture();
  // the tone mapping's program takes its step twice in one pass
  PostProcessStep(kGlowToneMap, kGlowFromFrame);
  PostProcessStep(kGlowBlur, kGlowAlongT);
  PostProcessStep(kGlowBlur, kGlowAlongSKept);
}

void DrawOverlayQuad(float x0, float y0, float x1, float y1, float s0, float s1) {
  glBegin(GL_QUADS);
  glTexCoord2f(s0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(s1, 0);
  glVertex2f(x1, y0);
  glTexCoord2f(s1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(s0, 1);
  glVertex2f(x0, y1);
  glEnd();
}

namespace {

constexpr int kMaxCompositeLayers = 8;

// Where the share u (0..1) across `pixels` of the window reads an image of `texels`
// (a share of them, 0..1) brought up to it: the first and the last pixel centre on
// the first and the last texel, so that the filter never reaches past the image into
// what lies beyond it in its texture (an older picture); an image as wide as the
// window, or filling its texture (whose edge clamps), is read as it lies.
float ImageShare(float u, float pixels, float texels) {
  if (texels >= pixels || pixels <= 1.0f || texels <= 1.0f) return u;
  float centre = 0.5f + (u * pixels - 0.5f) * (texels - 1.0f) / (pixels - 1.0f);
  return centre / texels;
}

void CompositeCorner(const OverlayEdges& edges, const CompositeLayer* layer, float x, float y) {
  float u = (x - edges.left) / (edges.right - edges.left), v = (y - edges.bottom) / (edges.top - edges.bottom);
  float su = sceneS < 1.0f ? ImageShare(u, areaPixelsX, sceneTexelsX) : u;
  float sv = sceneT < 1.0f ? ImageShare(v, areaPixelsY, sceneTexelsY) : v;
  glTexCoord2f(su * sceneS, FrameBottomT() + sv * (FrameTopT() - FrameBottomT()));
  const float glow = glowShare * float(blurWidth);
  float gu = glowShare < 1.0f ? ImageShare(u, areaPixelsX, glow) : u;
  float gv = glowShare < 1.0f ? ImageShare(v, areaPixelsY, glow) : v;
  pglMultiTexCoord2fARB(GL_TEXTURE1_ARB, gu * glowShare, gv * glowShare);
  if (layer) {
    float s = layer->s0 + (x - layer->x0) / (layer->x1 - layer->x0) * (layer->s1 - layer->s0);
    float t = (y - layer->y0) / (layer->y1 - layer->y0);
    pglMultiTexCoord2fARB(GL_TEXTURE2_ARB, s, t);
    pglMultiTexCoord2fARB(GL_TEXTURE3_ARB, s, t);
  }
  glVertex2f(x, y);
}

void CompositeQuad(const OverlayEdges& edges, const CompositeLayer* layer, float x0, float y0, float x1, float y1) {
  CompositeCorner(edges, layer, x0, y0);
  CompositeCorner(edges, layer, x1, y0);
  CompositeCorner(edges, layer, x1, y1);
  CompositeCorner(edges, layer, x0, y1);
}

void SetUnitTexture(int unit, unsigned int texture, GLint mode) {
  SelectTextureUnit(unit);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void ResetUnit(int unit) {
  SelectTextureUnit(unit);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
}

// Adds an edge to a sorted list of distinct edges, kept inside low..high.
void AddEdge(float* list, int& n, float value, float low, float high) {
  if (value < low) value = low;
  if (value > high) value = high;
  for (int i = 0; i < n; ++i)
    if (list[i] == value) return;
  int i = n++;
  while (i > 0 && list[i - 1] > value) {
    list[i] = list[i - 1];
    --i;
  }
  list[i] = value;
}

// The layer a point lies in, or -1.
int LayerAt(const CompositeLayer* layers, int count, float x, float y) {
  for (int i = 0; i < count; ++i)
    if (x > layers[i].x0 && x < layers[i].x1 && y > layers[i].y0 && y < layers[i].y1) return i;
  return -1;
}

// The drawing area cut along every layer's edges: each cell is drawn once, with the
// layer it lies in (units 2 and 3) or plain (units 0 and 1 alone).
void DrawCompositeCells(const OverlayEdges& edges, const CompositeLayer* layers, int count) {
  float xs[2 + 2 * kMaxCompositeLayers], ys[2 + 2 * kMaxCompositeLayers];
  int nx = 0, ny = 0;
  AddEdge(xs, nx, edges.left, edges.left, edges.right);
  AddEdge(xs, nx, edges.right, edges.left, edges.right);
  AddEdge(ys, ny, edges.bottom, edges.bottom, edges.top);
  AddEdge(ys, ny, edges.top, edges.bottom, edges.top);
  for (int i = 0; i < count; ++i) {
    AddEdge(xs, nx, layers[i].x0, edges.left, edges.right);
    AddEdge(xs, nx, layers[i].x1, edges.left, edges.right);
    AddEdge(ys, ny, layers[i].y0, edges.bottom, edges.top);
    AddEdge(ys, ny, layers[i].y1, edges.bottom, edges.top);
  }
  // the plain cells first, a row's neighbours as one quad
  glBegin(GL_QUADS);
  for (int j = 0; j + 1 < ny; ++j) {
    float y = 0.5f * (ys[j] + ys[j + 1]);
    int i = 0;
    while (i + 1 < nx) {
      if (LayerAt(layers, count, 0.5f * (xs[i] + xs[i + 1]), y) >= 0) {
        ++i;
        continue;
      }
      int end = i + 1;
      while (end + 1 < nx && LayerAt(layers, count, 0.5f * (xs[end] + xs[end + 1]), y) < 0) ++end;
      CompositeQuad(edges, nullptr, xs[i], ys[j], xs[end], ys[j + 1]);
      i = end;
    }
  }
  glEnd();
  for (int k = 0; k < count; ++k) {
    if (layers[k].over) {
      // the texture over what lies below by its alpha, as blending by source alpha
      SetUnitTexture(2, layers[k].over, GL_DECAL);
      SelectTextureUnit(3);
      glDisable(GL_TEXTURE_2D);
    } else {
      SetUnitTexture(2, layers[k].shade, GL_MODULATE);
      SetUnitTexture(3, layers[k].glow, GL_ADD);
    }
    SelectTextureUnit(0);
    glBegin(GL_QUADS);
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i)
        if (LayerAt(layers, count, 0.5f * (xs[i] + xs[i + 1]), 0.5f * (ys[j] + ys[j + 1])) == k)
          CompositeQuad(edges, &layers[k], xs[i], ys[j], xs[i + 1], ys[j + 1]);
    glEnd();
  }
  if (count > 0) {
    ResetUnit(3);
    ResetUnit(2);
    SelectTextureUnit(0);
  }
}

// The same layers over the picture as framebuffer layers: darkened by the shade,
// the glow added; or the texture blended over by its alpha.
void BlendLayers(const CompositeLayer* layers, int count) {
  glEnable(GL_BLEND);
  for (int k = 0; k < count; ++k) {
    const CompositeLayer& l = layers[k];
    if (l.over) {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glBindTexture(GL_TEXTURE_2D, l.over);
      DrawOverlayQuad(l.x0, l.y0, l.x1, l.y1, l.s0, l.s1);
      continue;
    }
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, l.shade);
    DrawOverlayQuad(l.x0, l.y0, l.x1, l.y1, l.s0, l.s1);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, l.glow);
    DrawOverlayQuad(l.x0, l.y0, l.x1, l.y1, l.s0, l.s1);
  }
}

}  // namespace

void CompositeFrame(const CompositeLayer* layers, int count) {
  if (count > kMaxCompositeLayers) count = kMaxCompositeLayers;
  glLoadIdentity();
  PushOverlayProjection();
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
  // the picture fills the whole drawing area, whatever its shape
  const OverlayEdges edges = OverlayEdgesNow();
  glBindTexture(GL_TEXTURE_2D, screenCopyTexture);
  // texel for pixel the nearest texel is the filtered one, and cheaper; a scene drawn
  // smaller is filtered up to the window
  GLint filter = sceneS < 1.0f || sceneT < 1.0f ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  bool multitexture = pglMultiTexCoord2fARB && pglActiveTextureARB;
  bool layersInPass = multitexture && count > 0 && maxTextureUnits >= 4;
  if (multitexture) {
    // the picture and its glow added in one pass (unit 1 adds the glow): the same
    // sum as drawing the glow over the picture with one / one blending, for one
    // full-screen layer less; where a layer lies, units 2 and 3 darken and light it
    // in the same pass instead of two blended layers after it
    SetUnitTexture(1, blurTextureB, GL_ADD);  // the glow's last step
    SelectTextureUnit(0);
    DrawCompositeCells(edges, layers, layersInPass ? count : 0);
    ResetUnit(1);
    SelectTextureUnit(0);
    glBlendFunc(GL_ONE, GL_ONE);  // left as the two-pass form leaves it
  } else {
    glPushMatrix();
    glTranslatef(edges.left, edges.bottom, 0);
    Quad(edges.right - edges.left, edges.top - edges.bottom, sceneS, FrameTopT(), FrameBottomT());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, blurTextureB);
    Quad(edges.right - edges.left, edges.top - edges.bottom, glowShare, glowShare);
    glPopMatrix();
  }
  if (count > 0 && !layersInPass) BlendLayers(layers, count);
  glDisable(GL_BLEND);
  // the caller draws on in the same space and pops the projection
}
