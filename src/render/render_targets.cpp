// Framebuffer objects: the 3D scene drawn straight into the frame texture, the
// reflection image into its texture and every glow step into its own image, where they
// were drawn into the back buffer and copied out of it. A copy is a full pass of its
// own on a software renderer.
//
// The window's rows are stored top first, so the software renderer draws it with the
// y axis turned over; a texture target is stored bottom first. Drawn into the texture
// with the projection turned over too (and the turn of the triangles with it), the
// scene is rasterised pixel for pixel as in the window: same edges, same depth ties.
// The frame texture then holds the picture top row first, and its readers turn t. A
// scene drawn smaller than the window lies in the texture's last rows, as it lies in
// the window's memory: the same corner positions to the last bit. The reflection image
// is drawn upright (the paint's lookup reads it so): its rows fall a fraction of a
// level apart from the window's, on a picture the paint mirrors dimly.
#include "platform/platform.h"
#include "render/drawing_area.h"
#include "render/render_local.h"

bool renderTargetsAllowed = true;

namespace {

PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;

bool available = false;
GLenum depthFormat = GL_DEPTH_COMPONENT24;
// A texture drawn into with a depth buffer of its own, of the size last asked for.
struct DepthTarget {
  GLuint framebuffer = 0, depth = 0;
  int width = 0, height = 0;  // of the depth buffer
};
DepthTarget scene, reflection;
bool reflectionBound = false;
bool sceneBound = false;    // the scene is being drawn into the frame texture
bool frameFlipped = false;  // the frame texture holds the last scene drawn into it

struct GlowTarget {
  unsigned int texture;
  GLuint framebuffer;
};
GlowTarget glowTargets[3] = {};

template <typename T>
bool Fetch(T& entry, const char* name) {
  entry = reinterpret_cast<T>(PlatformGetProcAddress(name));
  return entry != nullptr;
}

GLuint FramebufferOf(unsigned int texture) {
  GLuint framebuffer = 0;
  genFramebuffers(1, &framebuffer);
  bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  bool complete = checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  bindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete ? framebuffer : 0;
}

int TextureSize(unsigned int texture, GLenum which) {
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
  return value;
}

// Binds the target drawing into the texture at width x height, the texture and the
// depth made anew when (anything) changed their size; attached every time, since the
// texture may have been made anew elsewhere. False, back on the window, when the
// driver refuses the pair.
bool BindTextureWithDepth(DepthTarget& target, unsigned int texture, int width, int height) {
  if (TextureSize(texture, GL_TEXTURE_WIDTH) != width || TextureSize(texture, GL_TEXTURE_HEIGHT) != height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  if (target.width != width || target.height != height) {
    bindRenderbuffer(GL_RENDERBUFFER, target.depth);
    renderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
    bindRenderbuffer(GL_RENDERBUFFER, 0);
    target.width = width;
    target.height = height;
  }
  framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  if (checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  bindFramebuffer(GL_FRAMEBUFFER, 0);
  return false;
}

// The row of the projection that gives clip y, negated: exact, and the same as
// scaling clip space by -1 in y.
void TurnProjectionOver() {
  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  for (int column = 0; column < 4; ++column) m[column * 4 + 1] = -m[column * 4 + 1];
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

bool InitRenderTargets() {
  available = false;
  scene = reflection = DepthTarget{};
  sceneBound = frameFlipped = false;
  for (GlowTarget& target : glowTargets) target = GlowTarget{};
  // the same picture as the window needs the window's own precision: 8 bits a
  // channel and its depth bits
  GLint red = 0, green = 0, blue = 0, depth = 0;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  if (red != 8 || green != 8 || blue != 8) return false;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!HasExtension(extensions, "GL_ARB_framebuffer_object")) return false;
  if (depth == 16)
    depthFormat = GL_DEPTH_COMPONENT16;
  else if (depth == 24)
    depthFormat = GL_DEPTH_COMPONENT24;
  else if (depth == 32)
    depthFormat = GL_DEPTH_COMPONENT32;
  else
    return false;
  bool fetched = Fetch(genFramebuffers, "glGenFramebuffers") && Fetch(bindFramebuffer, "glBindFramebuffer") &&
                 Fetch(framebufferTexture2D, "glFramebufferTexture2D") &&
                 Fetch(checkFramebufferStatus, "glCheckFramebufferStatus") &&
                 Fetch(genRenderbuffers, "glGenRenderbuffers") && Fetch(bindRenderbuffer, "glBindRenderbuffer") &&
                 Fetch(renderbufferStorage, "glRenderbufferStorage") &&
                 Fetch(framebufferRenderbuffer, "glFramebufferRenderbuffer");
  if (!fetched) return false;
  const unsigned int glowTextures[3] = {blurTextureA, blurTextureC, blurTextureB};
  for (int i = 0; i < 3; ++i) {
    glowTargets[i] = {glowTextures[i], FramebufferOf(glowTextures[i])};
    if (!glowTargets[i].framebuffer) return false;
  }
  for (DepthTarget* target : {&scene, &reflection}) {
    genFramebuffers(1, &target->framebuffer);
    genRenderbuffers(1, &target->depth);
  }
  available = true;
  return true;
}

bool BeginSceneTarget() {
  if (!RenderTargetsOn()) return false;
  // the frame texture and its depth at the drawing area's size
  int width, height;
  DrawingAreaSize(&width, &height);
  if (!BindTextureWithDepth(scene, screenCopyTexture, width, height)) {
    available = false;  // never again: the copies draw the same picture
    return false;
  }
  TurnProjectionOver();
  glFrontFace(GL_CW);
  sceneBound = true;
  return true;
}

bool EndSceneTarget() {
  if (!sceneBound) return false;
  bindFramebuffer(GL_FRAMEBUFFER, 0);
  TurnProjectionOver();
  glFrontFace(GL_CCW);
  sceneBound = false;
  frameFlipped = true;
  return true;
}

bool BeginReflectionTarget(int size) {
  if (!RenderTargetsOn()) return false;
  // the texture at the size asked (the safety net halves it), its depth with it
  if (!BindTextureWithDepth(reflection, reflectionTexture, size, size)) return false;
  reflectionBound = true;
  return true;
}

bool EndReflectionTarget() {
  if (!reflectionBound) return false;
  bindFramebuffer(GL_FRAMEBUFFER, 0);
  reflectionBound = false;
  return true;
}

void SetSceneViewportAndScissor(int width, int height) {
  int bottom = 0;
  if (sceneBound) {
    int areaWidth, areaHeight;
    DrawingAreaSize(&areaWidth, &areaHeight);
    bottom = areaHeight - height;
  }
  glViewport(0, bottom, width, height);
  glScissor(0, bottom, width, height);
}

void FrameTextureCopied() { frameFlipped = false; }

bool FrameTextureTurned() { return frameFlipped; }

bool RenderTargetsOn() { return available && renderTargetsAllowed; }

bool BindGlowTarget(unsigned int texture) {
  if (!RenderTargetsOn()) return false;
  for (const GlowTarget& target : glowTargets)
    if (target.texture == texture) {
      bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
      return true;
    }
  return false;
}

void BindWindowTarget() {
  if (bindFramebuffer) bindFramebuffer(GL_FRAMEBUFFER, 0);
}
