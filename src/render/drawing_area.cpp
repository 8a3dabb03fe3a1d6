// The drawing area the window last reported and the 800 x 600 design space of the
// 2D layer inside it, whatever the screen's shape; the 3D view's projection.
#include "render/drawing_area.h"

#include <cmath>

#include "render/gl.h"
#include "saves/saves.h"

void SetViewProjection(int width, int height, double fieldOfView) {
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, double(width) / double(height), 0.1, 15000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

namespace {
int areaWidth = 0, areaHeight = 0;  // 0: not told yet
}  // namespace

void SetDrawingArea(int width, int height) {
  if (width <= 0 || height <= 0) return;  // a minimised window keeps its last size
  areaWidth = width;
  areaHeight = height;
}

void ForgetDrawingArea() { areaWidth = areaHeight = 0; }

void DrawingAreaSize(int* width, int* height) {
  if (areaWidth > 0) {
    *width = areaWidth;
    *height = areaHeight;
    return;
  }
  *width = 800;
  *height = 600;
  ResolutionSize(resolutionIndex, width, height);
}

OverlayEdges OverlayEdgesFor(int width, int height) {
  OverlayEdges e{0.0f, 800.0f, 0.0f, 600.0f};
  if (width <= 0 || height <= 0) return e;
  // compared in whole numbers: 4:3 sizes give exactly the design space
  long wide = long(width) * 3, tall = long(height) * 4;
  if (wide > tall) {
    float span = 600.0f * float(width) / float(height);
    e.left = (800.0f - span) * 0.5f;
    e.right = e.left + span;
  } else if (wide < tall) {
    float span = 800.0f * float(height) / float(width);
    e.bottom = (600.0f - span) * 0.5f;
    e.top = e.bottom + span;
  }
  return e;
}

OverlayEdges OverlayEdgesNow() {
  int width, height;
  DrawingAreaSize(&width, &height);
  return OverlayEdgesFor(width, height);
}

void OverlayOrtho() {
  OverlayEdges e = OverlayEdgesNow();
  glOrtho(e.left, e.right, e.bottom, e.top, -1, 1);
}

void ScreenToMenu(int pixelX, int pixelY, int width, int height, int* menuX, int* menuY) {
  if (width <= 0 || height <= 0) {
    *menuX = pixelX;
    *menuY = pixelY;
    return;
  }
  OverlayEdges e = OverlayEdgesFor(width, height);
  // design units per pixel, the same across and down
  double scale = double(e.right - e.left) / double(width);
  // menu y runs down from the design space's top edge, 600 - top below the screen's
  double x = double(e.left) + double(pixelX) * scale;
  double y = double(pixelY) * scale - (double(e.top) - 600.0);
  *menuX = int(std::floor(x));
  *menuY = int(std::floor(y));
}
