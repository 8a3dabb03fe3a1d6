// The 2D layer over the picture: text, the HUD's dial and course map, panels, the
// menus' backgrounds, carousel, buttons and cursor, the loading pictures. The game
// decides what is shown, where and in which colour; these functions only draw it,
// in the fixed 800 x 600 design space (origin bottom left) whatever the display's size.
#pragma once

// ---- text ----------------------------------------------------------------------------
// One glyph sheet drawn as a small and a large font, each string as one run of quads;
// glyph set 0 or 1 picks the sheet's upper or lower half.
constexpr int kSmallFont = 0;
constexpr int kLargeFont = 1;
// A line of text with its lower left corner at (x, y), at most 255 bytes, in the colour
// rgb (null: the current colour) at this alpha. Depth testing is on and blending off
// afterwards; the small font leaves the colour opaque white, the large one its own.
void DrawTextAt(int font, int x, int y, int set, const char* text, const float* rgb, float alpha);

// ---- layers drawn once ---------------------------------------------------------------
// What stays the same from frame to frame (the HUD's panels, dial face and labels, the
// menus' background) is drawn once into textures of the window's own pixels and laid
// over the picture with the composite, texel for pixel, until the window's size or
// what it was drawn from changes. Each rectangle keeps a shade (what lies below is
// multiplied by it) and a light (added after): the same sum as drawing the parts over
// the picture one by one.
constexpr int kMaxBakedParts = 4;
struct BakedPart {
  float x0, y0, x1, y1;  // design units, on whole pixels
  unsigned int shade, light;
};
struct BakedLayer {
  int width = 0, height = 0;  // the drawing area it was drawn for (0: not drawn)
  unsigned int key = 0;       // what the caller drew it from
  int count = 0;
  BakedPart parts[kMaxBakedParts];
};
// Whether the layer was drawn for the drawing area as it is and this key.
bool BakedLayerCurrent(const BakedLayer& layer, unsigned int key);
// Draws the layer again: the rectangles (x0, y0, x1, y1 in design units, side by side,
// each widened to whole pixels, then narrowed to the pixels draw() changes; one with
// a wide middle that changes nothing as the boxes about it) out of what draw() puts
// on screen; draw() is called twice, once for
// the shade and once for the light, in the design space with nothing below. The
// back buffer is used to draw in: call it before the composite covers the window.
void BakeLayer(BakedLayer& layer, unsigned int key, const float (*rects)[4], int count, void (*draw)());
// A shade and light pair of textures over the box (s from s0 at x0 to s1 at x1): what
// lies below multiplied by the shade, then the light added. In a layer being drawn
// once, each goes to its own image.
void DrawShadeAndLight(float x0, float y0, float x1, float y1, float s0, float s1, unsigned int shade,
                       unsigned int light);

// ---- layers and panels -----------------------------------------------------------------
// Around a part of the layer drawn in the design space: the model-view matrix reset and
// the overlay projection pushed; at the end the projection popped and the model-view
// matrix reset again.
void BeginUiLayer();
void EndUiLayer();
// The current colour back to opaque white, what the garage and the menus start from.
void ResetDrawColour();
// The panel picture behind the results, the options and the controls, over the box.
void DrawPanel(float x0, float y0, float x1, float y1);
// A dark see-through box (black at this alpha) in its own overlay projection, so that
// text reads over the moving scene; the state is left as it was.
void DrawDarkPanel(float x0, float y0, float x1, float y1, float alpha);
// Picture 0 or 1 of the loading phase over the whole screen.
void DrawLoadingPicture(int picture);

// ---- HUD -------------------------------------------------------------------------------
// The dial's needle, turned needleDegrees from rest, with the dashboard moved right by
// shiftRight (a screen wider than 4:3). Ends the layer the composite of the HUD opened:
// the projection popped, model-view identity, lighting off.
void DrawHudDial(float shiftRight, float needleDegrees);
// A dot of the course map: centre, half width and colour.
struct MapDot {
  float x, y, half;
  float rgb[3];
};
// The course map moved right by shiftRight: a dark square of half side panelHalf about
// (centreX, centreY), the racing line through pointCount (x, y) pairs, then the dots in
// order (the last on top). In its own overlay projection; the state is left as it was.
void DrawCourseMapPanel(float shiftRight, float centreX, float centreY, float panelHalf, const float* line,
                        int pointCount, const MapDot* dots, int dotCount);
// The dots alone, moved right by shiftRight, over a panel drawn before (or once).
void DrawCourseMapDots(float shiftRight, const MapDot* dots, int dotCount);

// ---- selection screens -------------------------------------------------------------
// A bar of a figure: lower left corner, size, the filled share 0..1 from the left and
// its colour.
struct FigureBar {
  float x, y, width, height;
  float fill;
  float rgb[3];
};
// The bars at this alpha, each filled share over a dim track of the rest. In its own
// overlay projection; the state is left as it was.
void DrawFigureBars(const FigureBar* bars, int count, float alpha);

// ---- menus -----------------------------------------------------------------------------
// The menus' backgrounds after the composite: the title picture and the plain one at
// these alphas (0: left out), alpha blending on for what follows.
void DrawMenuBackgrounds(float titleAlpha, float plainAlpha);
// One icon of the carousel: its centre across the screen, its size factor, the icon
// strip's entry and its colour.
struct CarouselIcon {
  float centre, scale;
  int icon;
  float rgba[4];
};
// The carousel's buttons: the arrows' and the select button's size factors (left,
// right, select), the sideways sway of the arrows' glow, the select ring's colour.
struct CarouselButtons {
  float scale[3];
  float wobble[2];
  bool selectLit;
};
// The carousel row 75 units up: the icons in order, then the two arrows and the
// select button. Leaves blending off and the colour opaque white.
void DrawMenuCarousel(const CarouselIcon* icons, int count, const CarouselButtons& buttons);
// The cursor with its top left corner at (x, y) of the design space; leaves depth
// testing on and blending off.
void DrawMenuCursor(float x, float y);
