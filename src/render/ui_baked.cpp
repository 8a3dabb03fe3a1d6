// The 2D layer's unchanging parts drawn once into textures of the window's pixels,
// which the composite lays over the picture texel for pixel.
#include <cmath>
#include <vector>

#include "render/drawing_area.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/render_local.h"
#include "render/ui.h"

namespace {

// 0: drawing to the screen; 1: a layer's shade image; 2: its light image
int bakePass = 0;

unsigned int NewPixelTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// A rectangle of the design space widened to whole pixels of a width x height area.
struct PixelBox {
  int x0, y0, x1, y1;
};
PixelBox ToPixels(const OverlayEdges& e, int width, int height, const float* r) {
  const double sx = double(width) / double(e.right - e.left), sy = double(height) / double(e.top - e.bottom);
  PixelBox p;
  p.x0 = int(std::floor((double(r[0]) - double(e.left)) * sx + 1e-4));
  p.y0 = int(std::floor((double(r[1]) - double(e.bottom)) * sy + 1e-4));
  p.x1 = int(std::ceil((double(r[2]) - double(e.left)) * sx - 1e-4));
  p.y1 = int(std::ceil((double(r[3]) - double(e.bottom)) * sy - 1e-4));
  p.x0 = p.x0 < 0 ? 0 : p.x0;
  p.y0 = p.y0 < 0 ? 0 : p.y0;
  p.x1 = p.x1 > width ? width : p.x1;
  p.y1 = p.y1 > height ? height : p.y1;
  return p;
}

// One image of the layer: the drawing area cleared to what changes nothing (white for
// the shade, black for the light), draw() over it, read back whole.
void BakeImage(int pass, void (*draw)(), int width, int height, std::vector<unsigned char>& out) {
  const float clear = pass == 1 ? 1.0f : 0.0f;
  glClearColor(clear, clear, clear, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  bakePass = pass;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  PushOverlayProjection();
  draw();
  PopProjection();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  bakePass = 0;
  out.resize(size_t(width) * size_t(height) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

// The two images read back: whether a pixel changes the picture (shade under white
// or light over black).
struct Images {
  int width;
  std::vector<unsigned char> shade, light;
  bool Blank(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return shade[i] == 255 && shade[i + 1] == 255 && shade[i + 2] == 255 && light[i] == 0 && light[i + 1] == 0 &&
           light[i + 2] == 0;
  }
  bool BlankRow(int y, int x0, int x1) const {
    for (int x = x0; x < x1; ++x)
      if (!Blank(x, y)) return false;
    return true;
  }
  bool BlankColumn(int x, int y0, int y1) const {
    for (int y = y0; y < y1; ++y)
      if (!Blank(x, y)) return false;
    return true;
  }
};

// The box narrowed to the pixels where the layer changes the picture; false where it
// changes none.
bool NarrowToContent(PixelBox& b, const Images& images) {
  PixelBox found = {b.x1, b.y1, b.x0, b.y0};
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      if (images.Blank(x, y)) continue;
      if (x < found.x0) found.x0 = x;
      if (x + 1 > found.x1) found.x1 = x + 1;
      if (y < found.y0) found.y0 = y;
      if (y + 1 > found.y1) found.y1 = y + 1;
    }
  if (found.x1 <= found.x0 || found.y1 <= found.y0) return false;
  b = found;
  return true;
}

// A blank box about the box's middle, grown a pixel a side at a time while it stays
// blank (a picture seen through the middle of a frame); empty where the middle changes
// the picture.
PixelBox BlankMiddle(const PixelBox& b, const Images& images) {
  const int cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  PixelBox h = {cx, cy, cx + 1, cy + 1};
  if (!images.Blank(cx, cy)) return {0, 0, 0, 0};
  for (bool grew = true; grew;) {
    grew = false;
    if (h.x0 > b.x0 && images.BlankColumn(h.x0 - 1, h.y0, h.y1)) --h.x0, grew = true;
    if (h.x1 < b.x1 && images.BlankColumn(h.x1, h.y0, h.y1)) ++h.x1, grew = true;
    if (h.y0 > b.y0 && images.BlankRow(h.y0 - 1, h.x0, h.x1)) --h.y0, grew = true;
    if (h.y1 < b.y1 && images.BlankRow(h.y1, h.x0, h.x1)) ++h.y1, grew = true;
  }
  return h;
}

int Area(const PixelBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

void Upload(unsigned int texture, const PixelBox& b, int width, const std::vector<unsigned char>& image) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, b.x0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, b.y0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, b.x1 - b.x0, b.y1 - b.y0, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
}

}  // namespace

void UiAlphaBlendFunc() {
  if (bakePass == 1)
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool BakedLayerCurrent(const BakedLayer& layer, unsigned int key) {
  int width, height;
  DrawingAreaSize(&width, &height);
  if (layer.width != width || layer.height != height || layer.key != key) return false;
  // a display set up again takes its textures with it
  return layer.count == 0 || glIsTexture(layer.parts[0].shade);
}

void BakeLayer(BakedLayer& layer, unsigned int key, const float (*rects)[4], int count, void (*draw)()) {
  int width, height;
  DrawingAreaSize(&width, &height);
  const OverlayEdges e = OverlayEdgesNow();
  if (count > kMaxBakedParts) count = kMaxBakedParts;
  Images images{width, {}, {}};
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  // the parts draw over each other, never against the scene's depths
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_FALSE);
  glReadBuffer(GL_BACK);
  BakeImage(1, draw, width, height, images.shade);
  BakeImage(2, draw, width, height, images.light);

  // the boxes, each narrowed to what it changes; one with a wide blank middle as the
  // four boxes about it, while there are parts to spare
  PixelBox boxes[kMaxBakedParts];
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    PixelBox b = ToPixels(e, width, height, rects[i]);
    if (b.x1 <= b.x0 || b.y1 <= b.y0 || !NarrowToContent(b, images)) continue;
    const PixelBox h = BlankMiddle(b, images);
    const int spare = kMaxBakedParts - kept - (count - i - 1);
    if (spare < 4 || Area(h) * 8 < Area(b)) {
      boxes[kept++] = b;
      continue;
    }
    const PixelBox around[4] = {
        {b.x0, b.y0, b.x1, h.y0}, {b.x0, h.y1, b.x1, b.y1}, {b.x0, h.y0, h.x0, h.y1}, {h.x1, h.y0, b.x1, h.y1}};
    for (PixelBox a : around)
      if (a.x1 > a.x0 && a.y1 > a.y0 && NarrowToContent(a, images)) boxes[kept++] = a;
  }

  const bool texturesLive = layer.count > 0 && glIsTexture(layer.parts[0].shade);
  const float ux = (e.right - e.left) / float(width), uy = (e.top - e.bottom) / float(height);
  for (int i = 0; i < kept; ++i) {
    const PixelBox& b = boxes[i];
    BakedPart& part = layer.parts[i];
    if (!texturesLive || i >= layer.count) {
      part.shade = NewPixelTexture();
      part.light = NewPixelTexture();
    }
    Upload(part.shade, b, width, images.shade);
    Upload(part.light, b, width, images.light);
    // back in design units, on the pixels' edges
    part.x0 = e.left + float(b.x0) * ux;
    part.x1 = e.left + float(b.x1) * ux;
    part.y0 = e.bottom + float(b.y0) * uy;
    part.y1 = e.bottom + float(b.y1) * uy;
  }
  if (texturesLive)
    for (int i = kept; i < layer.count; ++i) {
      glDeleteTextures(1, &layer.parts[i].shade);
      glDeleteTextures(1, &layer.parts[i].light);
    }
  layer.count = kept;
  layer.width = width;
  layer.height = height;
  layer.key = key;
  glPopClientAttrib();
  glPopAttrib();
}

void DrawShadeAndLight(float x0, float y0, float x1, float y1, float s0, float s1, unsigned int shade,
                       unsigned int light) {
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  if (bakePass != 2) {
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, shade);
    DrawOverlayQuad(x0, y0, x1, y1, s0, s1);
  }
  if (bakePass != 1) {
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, light);
    DrawOverlayQuad(x0, y0, x1, y1, s0, s1);
  }
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}
