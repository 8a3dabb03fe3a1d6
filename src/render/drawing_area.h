// The drawing area and the 2D layer on any screen shape, and the 3D view's projection.
#pragma once

// ---- the drawing area and the 2D layer on any screen shape -----------------------
// The drawing area in pixels: the window's size as it last reported it, or the
// resolution's size before it has.
void SetDrawingArea(int width, int height);
void DrawingAreaSize(int* width, int* height);
void ForgetDrawingArea();  // back to the resolution's size (tests)
// The 2D layer (menus, HUD, text, cursor) is drawn in an 800 x 600 design space that
// sits centred in the drawing area at full height, or at full width on a screen
// narrower than 4:3; it is never stretched. These are the design coordinates of the
// drawing area's edges (left <= 0, right >= 800, bottom <= 0, top >= 600).
struct OverlayEdges {
  float left, right, bottom, top;
};
OverlayEdges OverlayEdgesFor(int width, int height);
OverlayEdges OverlayEdgesNow();
// Multiplies the current matrix by the orthographic projection of the whole
// drawing area in design units (in place of glOrtho(0, 800, 0, 600, -1, 1)).
void OverlayOrtho();
// A pixel of a width x height drawing area (origin top left) in 800 x 600 menu
// space (origin top left, y down), by the same rule the layer is drawn with.
void ScreenToMenu(int pixelX, int pixelY, int width, int height, int* menuX, int* menuY);
// The viewport of the whole drawing area and a perspective projection of this
// field of view (degrees) over it; the model-view matrix is current and reset.
void SetViewProjection(int width, int height, double fieldOfView);
