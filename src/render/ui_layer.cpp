// The 2D layer's pictures other than text: panels, the loading pictures, the HUD's
// dial and course map, the menus' backgrounds, carousel, buttons and cursor.
#include "render/gl.h"
#include "render/render.h"
#include "render/render_local.h"
#include "render/texture_slots.h"
#include "render/ui.h"

namespace {

// Draws textured and flat quads in the 800 x 600 design space. The dark panel and the course map
// work between begin and end pairs that save and restore the state they change, while the panel,
// the menu parts and the dial leave some state behind for the next call. Those three also push no
// projection, so the overlay projection must already be in place. Alpha blending is set through
// one helper, which lets the same drawing code serve the screen and a layer being baked.
void BindTga(int slot) { glBindTexture(GL_TEXTURE_2D, tgaTextures[slot].texture); }

void AlphaBlending() {
  glEnable(GL_BLEND);
  // While a layer's shade image is drawn, this drops the source colour and only scales what is
  // there by one minus alpha.
  UiAlphaBlendFunc();
}

// Leaves texturing and blending as the caller set them.
void FullScreenQuad(unsigned int texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2i(0, 0);
  glTexCoord2f(1, 0);
  glVertex2i(800, 0);
  glTexCoord2f(1, 1);
  glVertex2i(800, 600);
  glTexCoord2f(0, 1);
  glVertex2i(0, 600);
  glEnd();
}

// Only emits corners, so a glBegin(GL_QUADS) must be open around it.
void Box(float x0, float y0, float x1, float y1) {
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
}

// Swapping s0 and s1 mirrors the picture, so one texture serves both directions. The wobble lies
// inside the scaling: 4 units at scale 1.5 sway the glow by 6.
void DrawArrow(float scale, float wobble, bool mirrored) {
  float s0 = mirrored ? 1.0f : 0.0f;
  float s1 = mirrored ? 0.0f : 1.0f;
  glPushMatrix();
  glTranslatef(70, 0, 0);
  glScalef(scale, scale, 1);
  AlphaBlending();
  glColor4f(1, 1, 1, 1);
  BindTga(kTgaArrowGlow);
  DrawOverlayQuad(-60 + wobble, -30, 60 + wobble, 30, s0, s1);
  BindTga(kTgaArrow);
  DrawOverlayQuad(-60, -30, 60, 30, s0, s1);
  glPopMatrix();
}

void DrawSelectRing(float scale, bool lit) {
  glPushMatrix();
  glTranslatef(70, 0, 0);
  glScalef(scale, scale, 1);
  AlphaBlending();
  if (lit)
    glColor4f(1, 1, 1, 1);
  else
    glColor4f(1, 0.5f, 0, 1);
  BindTga(kTgaSelectRing);
  DrawOverlayQuad(-40, -40, 40, 40);
  glPopMatrix();
}

}  // namespace

// The model-view matrix is reset, not saved, so whatever the caller had loaded is lost.
void BeginUiLayer() {
  glLoadIdentity();
  PushOverlayProjection();
}

void EndUiLayer() {
  PopProjection();
  glLoadIdentity();
}

void ResetDrawColour() { glColor4f(1, 1, 1, 1); }

void DrawPanel(float x0, float y0, float x1, float y1) {
  glEnable(GL_TEXTURE_2D);
  AlphaBlending();
  glColor4f(1, 1, 1, 1);
  BindTga(kTgaPanel);
  DrawOverlayQuad(x0, y0, x1, y1);
}

void BeginFlatLayer() {
  // Taken before any change: the enable bits cover texturing, lighting, depth test and fog, the
  // colour buffer bit the blend function, the current bit the colour.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  PushOverlayProjection();
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  AlphaBlending();
}

// Undoes BeginFlatLayer in reverse; the two must be called in pairs or the matrix and attribute
// stacks drift.
void EndFlatLayer() {
  glPopMatrix();
  PopProjection();
  glPopAttrib();
}

void DrawDarkPanel(float x0, float y0, float x1, float y1, float alpha) {
  BeginFlatLayer();
  glColor4f(0.0f, 0.0f, 0.0f, alpha);
  glBegin(GL_QUADS);
  Box(x0, y0, x1, y1);
  glEnd();
  EndFlatLayer();
}

void DrawLoadingPicture(int picture) {
  // Any other index returns before a matrix or the colour is touched.
  if (picture < 0 || picture > 1) return;
  glColor4f(1, 1, 1, 1);
  glDisable(GL_LIGHTING);
  PushOverlayProjection();
  FullScreenQuad(startupTextures[picture]);
  PopProjection();
  glLoadIdentity();
}

void DrawHudDial(float shiftRight, float needleDegrees) {
  glEnable(GL_TEXTURE_2D);
  // unrotated the needle points up; at rest it lies 135.5 degrees to the left
  glLoadIdentity();
  glTranslatef(shiftRight, 0, 0);
  glTranslatef(706, 94, 0);
  // A positive angle turns left: 0 needle degrees gives 135.5 to the left, 135.5 points straight
  // up, and 271 lies 135.5 to the right.
  glRotatef(135.5f - needleDegrees, 0, 0, 1);
  // The pivot is the origin, so 18 units of the needle reach behind it and 91 ahead.
  DrawShadeAndLight(-9, -18, 9, 91, 0.0f, 1.0f, bmpTextures[kBmpNeedleShade], bmpTextures[kBmpNeedleGlow]);
  glRotatef(-(135.5f - needleDegrees), 0, 0, 1);
  glTranslatef(-706, -94, 0);
  glTranslatef(-shiftRight, 0, 0);

  PopProjection();
  glLoadIdentity();
  // DrawShadeAndLight ends with blending off, so it is turned on again here.
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
}

namespace {

// The course map's state: its own overlay projection moved right by shiftRight,
// untextured, unlit, see-through; the end puts it back as it was.
void BeginCourseMap(float shiftRight) {
  PushOverlayProjection();
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(shiftRight, 0, 0);
  // Unlike the flat layer this also saves the line state, because the racing line changes the
  // width.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  AlphaBlending();
}

void EndCourseMap() {
  glPopAttrib();
  glPopMatrix();
  PopProjection();
}

void MapDots(const MapDot* dots, int dotCount) {
  glBegin(GL_QUADS);
  for (int k = 0; k < dotCount; ++k) {
    const MapDot& d = dots[k];
    glColor4f(d.rgb[0], d.rgb[1], d.rgb[2], 1.0f);
    Box(d.x - d.half, d.y - d.half, d.x + d.half, d.y + d.half);
  }
  glEnd();
}

}  // namespace

void DrawCourseMapPanel(float shiftRight, float centreX, float centreY, float panelHalf, const float* line,
                        int pointCount, const MapDot* dots, int dotCount) {
  BeginCourseMap(shiftRight);
  glColor4f(0.0f, 0.0f, 0.0f, 0.45f);
  glBegin(GL_QUADS);
  Box(centreX - panelHalf, centreY - panelHalf, centreX + panelHalf, centreY + panelHalf);
  glEnd();

  // The width is in pixels, not design units, so it does not grow with the window.
  glLineWidth(1.5f);
  glColor4f(0.85f, 0.85f, 0.8f, 0.85f);
  // The loop joins the last point to the first, so the line need not repeat its start.
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < pointCount; ++i) glVertex2f(line[2 * i], line[2 * i + 1]);
  glEnd();
  glLineWidth(1.0f);

  MapDots(dots, dotCount);
  EndCourseMap();
}

void DrawCourseMapDots(float shiftRight, const MapDot* dots, int dotCount) {
  // Returns before any matrix or attribute is pushed.
  if (dotCount <= 0) return;
  BeginCourseMap(shiftRight);
  MapDots(dots, dotCount);
  EndCourseMap();
}

void DrawMenuBackgrounds(float titleAlpha, float plainAlpha) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  AlphaBlending();
  // a layer drawn at alpha 0 leaves every pixel as it was, and costs a full screen of
  // blending on a software renderer: it is left out
  if (titleAlpha > 0.0f) {
    glColor4f(1, 1, 1, titleAlpha);
    BindTga(kTgaTitleBackground);
    DrawOverlayQuad(0, 0, 800, 600);
  }
  // Drawn second, so the plain picture blends over the title while both are visible.
  if (plainAlpha > 0.0f) {
    glColor4f(1, 1, 1, plainAlpha);
    BindTga(kTgaBackground);
    DrawOverlayQuad(0, 0, 800, 600);
  }
  glColor4f(1, 1, 1, 1);
}

void DrawMenuCarousel(const CarouselIcon* icons, int count, const CarouselButtons& buttons) {
  glDisable(GL_DEPTH_TEST);
  AlphaBlending();
  glPushMatrix();
  glTranslatef(0, 75, 0);
  BindTga(kTgaMenuIcons);
  for (int i = 0; i < count; ++i) {
    const CarouselIcon& c = icons[i];
    glColor4f(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
    glPushMatrix();
    glTranslatef(c.centre, 0, 0);
    glScalef(c.scale, c.scale, 1);
    // The strip holds 32 entries side by side: icon 5 takes s from 0.15625 to 0.1875.
    DrawOverlayQuad(-41, -41, 41, 41, float(c.icon) / 32.0f, float(c.icon + 1) / 32.0f);
    glPopMatrix();
  }

  glPushMatrix();
  // DrawArrow and DrawSelectRing add 70 themselves, which puts the centres at 190, 610 and 400,
  // even about the middle of the screen.
  glTranslatef(120, 0, 0);
  DrawArrow(buttons.scale[0], buttons.wobble[0], false);
  glPopMatrix();
  glPushMatrix();
  glTranslatef(540, 0, 0);
  DrawArrow(buttons.scale[1], buttons.wobble[1], true);
  glPopMatrix();
  glPushMatrix();
  glTranslatef(330, 0, 0);
  DrawSelectRing(buttons.scale[2], buttons.selectLit);
  glPopMatrix();
  glPopMatrix();

  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
}

void DrawMenuCursor(float x, float y) {
  // the texts leave depth testing on; the cursor stays above the garage's depths
  glDisable(GL_DEPTH_TEST);
  AlphaBlending();
  glColor4f(1, 1, 1, 1);
  BindTga(kTgaCursor);
  // Here y counts down from the top edge: y 0 covers 580 to 600, y 100 covers 480 to 500.
  DrawOverlayQuad(x, 580 - y, x + 20, 600 - y);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}
