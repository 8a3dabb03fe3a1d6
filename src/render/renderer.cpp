// Renderer set-up: the GL state every pass relies on, the multitexture entry
// points, the render targets, and the start-up loads in their fixed order.
#include <cstring>
#include <string>

#include "math/random.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "render/render_local.h"
#include "saves/saves.h"

// Start-up of the renderer in a current GL context. InitRenderer looks up the extension entry
// points, sets the fixed-function state, creates the textures the passes draw or copy into, then
// has framebuffer objects made for them and ends with the dust effects and the shaders. The names
// and pointers filled on the way are globals that other render files read. The multitexture,
// vertex buffer and framebuffer steps may fail without stopping the start, and their results are
// dropped here.
bool multitextureAvailable = true;
int maxTextureUnits = 1;
unsigned int screenCopyTexture = 0;
unsigned int blurTextureA = 0;
unsigned int blurTextureB = 0;
unsigned int blurTextureC = 0;
unsigned int reflectionTexture = 0;
unsigned int whiteTexture = 0;

// Null until InitMultitexture finds both of its extensions, so test before calling, as
// SelectTextureUnit does.
PFNGLMULTITEXCOORD1FARBPROC pglMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC pglMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC pglMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD4FARBPROC pglMultiTexCoord4fARB = nullptr;
PFNGLACTIVETEXTUREARBPROC pglActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC pglClientActiveTextureARB = nullptr;

namespace {

const char* const kDustEffectPath = "base/effects/dust.eff";

// An empty image of the given size, filled later by copies from the frame buffer.
unsigned int CreateRenderTarget(int width, int height) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's default minification filter wants mipmaps; with level 0 alone the texture would be
  // incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Linear filtering at the border must not blend in texels from the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Null pixels only reserve the storage; its contents are undefined until something is drawn,
  // copied or cleared into it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  return name;
}

// Black to start with: the first frame's tone mapping reads the previous glow.
void ClearRenderTarget(unsigned int name, int width, int height) {
  // Four bytes a pixel; the storage must already exist at this size or larger, since
  // glTexSubImage2D only replaces texels.
  std::vector<unsigned char> black(size_t(width) * size_t(height) * 4, 0);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, black.data());
}

// Reports nothing, so a caller that depends on the pointer has to test it, as InitVertexBuffers
// does.
template <typename T>
void Fetch(T& entry, const char* name) {
  entry = reinterpret_cast<T>(PlatformGetProcAddress(name));
}

}  // namespace

// Compares whole names, so a longer extension that merely starts with the one asked for does not
// match. Spaces and newlines both separate names, and a null list counts as empty.
bool HasExtension(const char* extensionList, const char* name) {
  if (!extensionList || !name) return false;
  std::string list(extensionList);
  for (char& c : list)
    if (c == ' ') c = '\n';
  size_t start = 0;
  // For "A B" (size 3) the names start at 0 and 2; the last one ends at 3, which sets start to 4
  // and ends the loop.
  while (start <= list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    if (list.compare(start, end - start, name) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Needs both extensions; when either is missing, maxTextureUnits stays 1 and the pointers stay
// null.
bool InitMultitexture() {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!HasExtension(extensions, "GL_ARB_multitexture") || !HasExtension(extensions, "GL_EXT_texture_env_combine")) {
    multitextureAvailable = false;
    return false;
  }
  glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &maxTextureUnits);
  Fetch(pglMultiTexCoord1fARB, "glMultiTexCoord1fARB");
  Fetch(pglMultiTexCoord2fARB, "glMultiTexCoord2fARB");
  Fetch(pglMultiTexCoord3fARB, "glMultiTexCoord3fARB");
  Fetch(pglMultiTexCoord4fARB, "glMultiTexCoord4fARB");
  Fetch(pglActiveTextureARB, "glActiveTextureARB");
  Fetch(pglClientActiveTextureARB, "glClientActiveTextureARB");
  return true;
}

bool InitVertexBuffers() {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!HasExtension(extensions, "GL_ARB_vertex_buffer_object")) return false;
  Fetch(pglGenBuffersARB, "glGenBuffersARB");
  Fetch(pglBindBufferARB, "glBindBufferARB");
  Fetch(pglBufferDataARB, "glBufferDataARB");
  Fetch(pglDeleteBuffersARB, "glDeleteBuffersARB");
  if (pglGenBuffersARB && pglBindBufferARB && pglBufferDataARB && pglDeleteBuffersARB) return true;
  pglGenBuffersARB = nullptr;  // all four or none: the models then draw corner by corner
  pglBindBufferARB = nullptr;
  pglBufferDataARB = nullptr;
  pglDeleteBuffersARB = nullptr;
  return false;
}

// Units count from 0. Without the entry point this does nothing, and later texture calls go to the
// one unit there is.
void SelectTextureUnit(int unit) {
  if (pglActiveTextureARB) pglActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

// Each lookup gives 1 in every channel, so multiplying by this texture leaves a colour as it was.
void CreateWhiteTexture() {
  static const unsigned char kWhite[4] = {255, 255, 255, 255};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kWhite);
  whiteTexture = name;
}

bool InitRenderer() {
  SeedGameRandomFromClock();
  ScatterRainDrops();
  TimerInit();
  InitMultitexture();
  InitVertexBuffers();
  LoadTgaTextureTable();

  glColor4f(1, 1, 1, 0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  // Equal depth passes, so the same geometry can be drawn again over itself; GL's default,
  // GL_LESS, would reject it.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

  const GLfloat ambient[4] = {0.15f, 0.15f, 0.2f, 1};
  const GLfloat diffuse[4] = {1, 1, 1, 1};
  const GLfloat specular[4] = {0, 0, 0, 0};
  const GLfloat position[4] = {200, 600, 0, 1};
  glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
  // Lights other than GL_LIGHT0 start with a black diffuse colour, so it has to be set.
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT1, GL_SPECULAR, specular);
  // GL transforms the position by the model-view matrix of this moment and keeps the result; later
  // camera changes do not move it.
  glLightfv(GL_LIGHT1, GL_POSITION, position);
  glEnable(GL_LIGHT1);

  // Chosen before the enable: GL tracks ambient and diffuse by default, and enabling first would
  // at once overwrite both with the current colour.
  glColorMaterial(GL_FRONT_AND_BACK, GL_SPECULAR);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);

  PlatformSetSwapInterval(0);  // no wait for the vertical retrace; refusals ignored

  // The front is counter-clockwise by default. BeginSceneTarget switches to clockwise while its
  // projection is turned over, or this culling would drop the faces that should show.
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);

  const GLfloat fogColor[4] = {0.07f, 0.07f, 0.07f, 0.55f};
  glFogi(GL_FOG_MODE, GL_EXP2);
  glFogfv(GL_FOG_COLOR, fogColor);
  // GL_EXP2 keeps exp(-(density * distance)^2) of the surface colour: at distance 100 that is
  // exp(-1.44), about 24 %, and the rest is fog.
  glFogf(GL_FOG_DENSITY, 0.012f);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_START, 20.0f);
  glFogf(GL_FOG_END, 250.0f);
  glEnable(GL_FOG);

  LoadStartupTextures();

  glEnable(GL_TEXTURE_2D);
  screenCopyTexture = CreateRenderTarget(screenWidth, screenHeight);
  blurTextureA = CreateRenderTarget(blurWidth, blurHeight);
  blurTextureB = CreateRenderTarget(blurWidth, blurHeight);
  blurTextureC = CreateRenderTarget(blurWidth, blurHeight);
  // The size ReflectionSize gives at level 0; BeginReflectionTarget reallocates the texture when
  // another size is asked for.
  reflectionTexture = CreateRenderTarget(256, 256);
  CreateWhiteTexture();
  ClearRenderTarget(blurTextureB, blurWidth, blurHeight);
  // Must follow the creation of the blur textures, whose names it attaches to framebuffers at
  // once. If it fails, the Begin functions of the targets return false.
  InitRenderTargets();

  // the dust file is needed: its random ranges divide, so a bad one stops the start
  // (ReadEffect has said which file)
  for (ParticleEffect& effect : dustEffects)
    if (!ReadEffect(effect, kDustEffectPath)) return false;

  // Reached only when every dust effect has been read; a failure here fails the whole start.
  return BuildShaderPrograms();
}
