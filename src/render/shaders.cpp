// The four shader programs, their uniform locations, and the light set: four
// headlights, the sky light that flashes with the lightning, and the eye point,
// carried into the space of each model before it is drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "render/render_local.h"

PFNGLCREATEPROGRAMOBJECTARBPROC pglCreateProgramObjectARB = nullptr;
PFNGLCREATESHADEROBJECTARBPROC pglCreateShaderObjectARB = nullptr;
PFNGLCOMPILESHADERARBPROC pglCompileShaderARB = nullptr;
PFNGLLINKPROGRAMARBPROC pglLinkProgramARB = nullptr;
PFNGLGETINFOLOGARBPROC pglGetInfoLogARB = nullptr;
PFNGLDELETEOBJECTARBPROC pglDeleteObjectARB = nullptr;
PFNGLUSEPROGRAMOBJECTARBPROC pglUseProgramObjectARB = nullptr;
PFNGLSHADERSOURCEARBPROC pglShaderSourceARB = nullptr;
PFNGLATTACHOBJECTARBPROC pglAttachObjectARB = nullptr;
PFNGLGETOBJECTPARAMETERIVARBPROC pglGetObjectParameterivARB = nullptr;
PFNGLGETUNIFORMLOCATIONARBPROC pglGetUniformLocationARB = nullptr;
PFNGLUNIFORM4FARBPROC pglUniform4fARB = nullptr;
PFNGLUNIFORM3FARBPROC pglUniform3fARB = nullptr;
PFNGLUNIFORM2FARBPROC pglUniform2fARB = nullptr;
PFNGLUNIFORM1FARBPROC pglUniform1fARB = nullptr;
PFNGLUNIFORM1IARBPROC pglUniform1iARB = nullptr;
PFNGLUNIFORMMATRIX4FVARBPROC pglUniformMatrix4fvARB = nullptr;

unsigned int lightProgram = 0, blurProgram = 0, hdrProgram = 0, treesProgram = 0, skyProgram = 0;
Vec3 headlightPos[4];
Vec3 headlightDir[4];
Mat4 lightSpaceMatrix;
Vec3 modelLightPos[5];
Vec3 modelLightDir[4];
Vec3 modelEye;

const char* const kUniformNames[kUniformCount] = {
    "lightPos",     "light2Pos",   "light3Pos",  "light4Pos",   "light5Pos",   "lightOri",
    "light2Ori",    "light3Ori",   "light4Ori",  "lightColor",  "light2Color", "light3Color",
    "light4Color",  "light5Color", "lightFocus", "light2Focus", "light3Focus", "light4Focus",
    "ambientColor", "matAmbient",  "matDiffuse", "matSpecular", "emissive",    "shininess",
    "cameraOri",    "cameraPos",   "decal",      "decal2",      "RefInt",      "lightColorLocal",
    "texOffset",    "exposure",    "gamma",      "skyColor",    "cloudColor",  "cloudShift",
};
int uniformLocations[kProgramCount][kUniformCount];

float lightningPhase = 0.0f;

namespace {

// the light set in world space
Vec3 lightPos[5];  // four headlights, then the sky light
Vec3 lightDir[4];
Vec3 lightEye;  // the eye, world space
int lightFocus[4] = {25, 25, 25, 25};
float skyLevel = 0.35f;

const int* currentTable = uniformLocations[kLightSlot];

unsigned int* const kProgramNames[kProgramCount] = {&lightProgram, &blurProgram, &hdrProgram, &treesProgram,
                                                    &skyProgram};

// the uniforms each program looks up
const Uniform kLightUniforms[] = {kLightPos,     kLight2Pos,   kLight3Pos,  kLight4Pos,   kLight5Pos,   kLightOri,
                                  kLight2Ori,    kLight3Ori,   kLight4Ori,  kLightColor,  kLight2Color, kLight3Color,
                                  kLight4Color,  kLight5Color, kLightFocus, kLight2Focus, kLight3Focus, kLight4Focus,
                                  kAmbientColor, kMatAmbient,  kMatDiffuse, kMatSpecular, kEmissive,    kShininess,
                                  kCameraOri,    kCameraPos,   kDecal,      kDecal2,      kRefInt};
const Uniform kTreesUniforms[] = {kLightPos,   kLight2Pos,  kLight3Pos, kLight4Pos,       kLightOri,
                                  kLight2Ori,  kLight3Ori,  kLight4Ori, kLightColorLocal, kAmbientColor,
                                  kMatAmbient, kMatDiffuse, kEmissive,  kShininess,       kDecal};
const Uniform kBlurUniforms[] = {kTexOffset, kDecal};
const Uniform kHdrUniforms[] = {kExposure, kGamma, kDecal, kDecal2};
const Uniform kSkyUniforms[] = {kSkyColor, kCloudColor, kCloudShift, kDecal};

struct ProgramFiles {
  const char* vertex;
  const char* fragment;
  const Uniform* uniforms;
  int uniformCount;
};
const ProgramFiles kPrograms[kProgramCount] = {
    {"base/shaders/LightVS.glsl", "base/shaders/LightPS.glsl", kLightUniforms,
     int(sizeof kLightUniforms / sizeof kLightUniforms[0])},
    {"base/shaders/BlurVS.glsl", "base/shaders/BlurPS.glsl", kBlurUniforms,
     int(sizeof kBlurUniforms / sizeof kBlurUniforms[0])},
    {"base/shaders/HDRVS.glsl", "base/shaders/HDRPS.glsl", kHdrUniforms,
     int(sizeof kHdrUniforms / sizeof kHdrUniforms[0])},
    {"base/shaders/TreesVS.glsl", "base/shaders/TreesPS.glsl", kTreesUniforms,
     int(sizeof kTreesUniforms / sizeof kTreesUniforms[0])},
    {"base/shaders/SkyVS.glsl", "base/shaders/SkyPS.glsl", kSkyUniforms,
     int(sizeof kSkyUniforms / sizeof kSkyUniforms[0])},
};

template <typename T>
bool Fetch(T& entry, const char* name) {
  entry = reinterpret_cast<T>(PlatformGetProcAddress(name));
  return entry != nullptr;
}

bool FetchShaderEntryPoints() {
  bool ok = true;
  ok &= Fetch(pglCreateProgramObjectARB, "glCreateProgramObjectARB");
  ok &= Fetch(pglCreateShaderObjectARB, "glCreateShaderObjectARB");
  ok &= Fetch(pglCompileShaderARB, "glCompileShaderARB");
  ok &= Fetch(pglLinkProgramARB, "glLinkProgramARB");
  ok &= Fetch(pglGetInfoLogARB, "glGetInfoLogARB");
  ok &= Fetch(pglDeleteObjectARB, "glDeleteObjectARB");
  ok &= Fetch(pglUseProgramObjectARB, "glUseProgramObjectARB");
  ok &= Fetch(pglShaderSourceARB, "glShaderSourceARB");
  ok &= Fetch(pglAttachObjectARB, "glAttachObjectARB");
  ok &= Fetch(pglGetObjectParameterivARB, "glGetObjectParameterivARB");
  ok &= Fetch(pglGetUniformLocationARB, "glGetUniformLocationARB");
  ok &= Fetch(pglUniform4fARB, "glUniform4fARB");
  ok &= Fetch(pglUniform3fARB, "glUniform3fARB");
  ok &= Fetch(pglUniform2fARB, "glUniform2fARB");
  ok &= Fetch(pglUniform1fARB, "glUniform1fARB");
  ok &= Fetch(pglUniform1iARB, "glUniform1iARB");
  ok &= Fetch(pglUniformMatrix4fvARB, "glUniformMatrix4fvARB");
  return ok;
}

bool AttachShader(GLhandleARB program, GLenum type, const char* path, const char* prefix = "") {
  char* source = ReadShaderSource(path);
  if (!source) return false;
  GLhandleARB shader = pglCreateShaderObjectARB(type);
  const GLcharARB* text[2] = {prefix, source};
  pglShaderSourceARB(shader, 2, text, nullptr);
  pglCompileShaderARB(shader);
  GLint compiled = 0;
  // a compile failure shows through the link failure that follows
  pglGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
  pglAttachObjectARB(program, shader);
  delete[] source;
  return true;
}

bool BuildProgram(ProgramSlot slot, unsigned int* name, int* locations, const char* prefix) {
  const ProgramFiles& files = kPrograms[slot];
  GLhandleARB program = pglCreateProgramObjectARB();
  *name = unsigned(program);
  if (!AttachShader(program, GL_VERTEX_SHADER_ARB, files.vertex)) return false;
  if (!AttachShader(program, GL_FRAGMENT_SHADER_ARB, files.fragment, prefix)) return false;
  pglLinkProgramARB(program);
  GLint linked = 0;
  pglGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
  if (!linked) {
    static char log[4097];
    GLsizei length = 0;
    pglGetInfoLogARB(program, 4096, &length, log);
    if (length < 0) length = 0;
    log[length < 4096 ? length : 4096] = 0;
    PlatformMessageBox("Error linking shaders...", log, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
    return false;
  }
  for (int u = 0; u < kUniformCount; ++u) locations[u] = -1;
  for (int i = 0; i < files.uniformCount; ++i) {
    Uniform u = files.uniforms[i];
    locations[u] = pglGetUniformLocationARB(program, kUniformNames[u]);
  }
  return true;
}

// ---- the light program's variants ----
// The light program is built ten times, lit by 0 to 4 headlights, each with and
// without the paint's reflection: a surface that mirrors nothing ("RefInt" 0, all but
// the truck bodies) is drawn without the reflection image's texel, which it would
// multiply by 0. A draw binds the
// variant with as many headlights as can reach what it draws, with those lights in
// its first slots: a beam gives nothing behind the plane through its lamp across its
// axis, and less than a level of the picture far off its axis or far away, so leaving
// out such a light changes no pixel that shows, and its cost per pixel is saved. The uniforms the game sets are kept
// here and handed to whichever variant draws.
enum UniformKind { kUnset, kInt1, kFloat1, kFloat2, kFloat3, kFloat4 };
struct CachedUniform {
  UniformKind kind = kUnset;
  float v[4] = {0, 0, 0, 0};
  int i = 0;
};
CachedUniform lightCache[kUniformCount];
unsigned lightCacheVersion = 1;
// variant k + 5 r: k headlights, r 1 with the reflection; variant 4 (all four
// headlights, no reflection) is lightProgram
constexpr int kLightVariantCount = 10;
constexpr int kFullLightVariant = 4;
unsigned int lightVariants[kLightVariantCount] = {};
int lightVariantLocations[kLightVariantCount][kUniformCount];
unsigned lightVariantVersion[kLightVariantCount] = {};
int boundLightVariant = -1;  // -1 while another program (or none) is bound
// What each variant's headlight slots hold: the lights it was handed, as of which
// change of the headlight values; a direct write while it is bound spoils that.
unsigned headlightVersion = 1;
struct PackedSlots {
  bool valid = false;
  unsigned version = 0;
  int slots[4] = {0, 0, 0, 0};
};
PackedSlots lightVariantSlots[kLightVariantCount];

bool IsHeadlightUniform(int u) {
  return (u >= kLightPos && u <= kLight4Pos) || (u >= kLightOri && u <= kLight4Ori) ||
         (u >= kLightColor && u <= kLight4Color) || (u >= kLightFocus && u <= kLight4Focus);
}

void Upload(int location, const CachedUniform& c) {
  if (location < 0) return;
  switch (c.kind) {
    case kInt1:
      pglUniform1iARB(location, c.i);
      break;
    case kFloat1:
      pglUniform1fARB(location, c.v[0]);
      break;
    case kFloat2:
      pglUniform2fARB(location, c.v[0], c.v[1]);
      break;
    case kFloat3:
      pglUniform3fARB(location, c.v[0], c.v[1], c.v[2]);
      break;
    case kFloat4:
      pglUniform4fARB(location, c.v[0], c.v[1], c.v[2], c.v[3]);
      break;
    case kUnset:
      break;
  }
}

// Whether the game has the paint's reflection on ("RefInt" not 0).
bool ReflectionOn() {
  const CachedUniform& c = lightCache[kRefInt];
  return c.kind == kFloat1 && c.v[0] != 0.0f;
}

// Binds the variant with k headlights (and the reflection when it is on) and brings
// its uniforms up to what the game set; its headlight slots get the headlights
// listed in slots (the identity for 4).
void BindLightVariant(int headlights, const int* slots) {
  int k = headlights + (ReflectionOn() ? 5 : 0);
  if (boundLightVariant != k) {
    pglUseProgramObjectARB(GLhandleARB(lightVariants[k]));
    boundLightVariant = k;
  }
  currentTable = lightVariantLocations[k];
  const int* loc = lightVariantLocations[k];
  if (lightVariantVersion[k] != lightCacheVersion) {
    for (int u = 0; u < kUniformCount; ++u)
      if (!IsHeadlightUniform(u)) Upload(loc[u], lightCache[u]);
    lightVariantVersion[k] = lightCacheVersion;
  }
  // runs after runs of one model mostly keep their lights: nothing to hand over again
  PackedSlots& packed = lightVariantSlots[k];
  bool same = packed.valid && packed.version == headlightVersion;
  for (int j = 0; j < headlights && same; ++j) same = packed.slots[j] == slots[j];
  if (same) return;
  packed.valid = true;
  packed.version = headlightVersion;
  for (int j = 0; j < headlights; ++j) {
    int from = slots[j];
    packed.slots[j] = from;
    Upload(loc[kLightPos + j], lightCache[kLightPos + from]);
    Upload(loc[kLightOri + j], lightCache[kLightOri + from]);
    Upload(loc[kLightColor + j], lightCache[kLightColor + from]);
    Upload(loc[kLightFocus + j], lightCache[kLightFocus + from]);
  }
}

void Remember(Uniform u, UniformKind kind, float a, float b, float c, float d, int i) {
  // the value goes straight into the bound variant's slot of that name
  if (IsHeadlightUniform(u)) lightVariantSlots[boundLightVariant].valid = false;
  CachedUniform& cached = lightCache[u];
  if (cached.kind == kind && cached.i == i && cached.v[0] == a && cached.v[1] == b && cached.v[2] == c &&
      cached.v[3] == d)
    return;
  cached.kind = kind;
  cached.v[0] = a, cached.v[1] = b, cached.v[2] = c, cached.v[3] = d;
  cached.i = i;
  if (IsHeadlightUniform(u))
    ++headlightVersion;
  else
    ++lightCacheVersion;
}

}  // namespace

bool BuildShaderPrograms() {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!extensions || !strstr(extensions, "GL_ARB_shading_language_100") || !strstr(extensions, "GL_ARB_shader_objects"))
    return false;
  if (!FetchShaderEntryPoints()) return false;
  for (int slot = 0; slot < kProgramCount; ++slot) {
    const char* prefix = slot == kLightSlot ? "#define REFLECTION 0\n" : "";
    if (!BuildProgram(ProgramSlot(slot), kProgramNames[slot], uniformLocations[slot], prefix)) return false;
  }
  for (int k = 0; k < kLightVariantCount; ++k) {
    if (k == kFullLightVariant) continue;
    char prefix[64];
    snprintf(prefix, sizeof prefix, "#define HEADLIGHTS %d\n#define REFLECTION %d\n", k % 5, k / 5);
    if (!BuildProgram(kLightSlot, &lightVariants[k], lightVariantLocations[k], prefix)) return false;
  }
  lightVariants[kFullLightVariant] = lightProgram;
  for (int u = 0; u < kUniformCount; ++u) lightVariantLocations[kFullLightVariant][u] = uniformLocations[kLightSlot][u];
  for (CachedUniform& c : lightCache) c = CachedUniform();
  for (unsigned& v : lightVariantVersion) v = 0;
  for (PackedSlots& p : lightVariantSlots) p = PackedSlots();
  ++lightCacheVersion;
  boundLightVariant = -1;
  return true;
}

char* ReadShaderSource(const char* path) {
  // the whole file, whatever its line lengths, up to its first zero byte
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return nullptr;
  size_t length = strnlen(reinterpret_cast<const char*>(file.data()), file.size());
  char* text = new char[length + 1];
  memcpy(text, file.data(), length);
  text[length] = 0;
  return text;
}

void UseProgram(ProgramSlot slot) {
  if (slot == kLightSlot && lightVariants[kFullLightVariant] != 0) {
    static const int kAll[4] = {0, 1, 2, 3};
    boundLightVariant = -1;
    BindLightVariant(4, kAll);
    return;
  }
  boundLightVariant = -1;
  currentTable = uniformLocations[slot];
  pglUseProgramObjectARB(GLhandleARB(*kProgramNames[slot]));
}

void UnbindProgram() {
  boundLightVariant = -1;
  pglUseProgramObjectARB(0);
}

// While the light program is bound a value goes to the variant bound and is kept
// for the others; a headlight slot of a variant drawing with fewer lights is set
// again at its next draw.
void SetUniform4f(Uniform u, float a, float b, float c, float d) {
  if (boundLightVariant >= 0) Remember(u, kFloat4, a, b, c, d, 0);
  pglUniform4fARB(currentTable[u], a, b, c, d);
}
void SetUniform3f(Uniform u, float a, float b, float c) {
  if (boundLightVariant >= 0) Remember(u, kFloat3, a, b, c, 0, 0);
  pglUniform3fARB(currentTable[u], a, b, c);
}
void SetUniform1f(Uniform u, float a) {
  if (boundLightVariant >= 0) Remember(u, kFloat1, a, 0, 0, 0, 0);
  pglUniform1fARB(currentTable[u], a);
}
void SetUniform1i(Uniform u, int a) {
  if (boundLightVariant >= 0) Remember(u, kInt1, 0, 0, 0, 0, a);
  pglUniform1iARB(currentTable[u], a);
}
void SetUniform2f(Uniform u, float a, float b) {
  if (boundLightVariant >= 0) Remember(u, kFloat2, a, b, 0, 0, 0);
  pglUniform2fARB(currentTable[u], a, b);
}

bool LightProgramBound() { return boundLightVariant >= 0; }

// Whether a headlight's beam gives a box any light worth a level of the picture. The
// beam's cone is cos^5 of the angle off its axis times a falloff of at most 3.2: past
// 77 degrees off the axis (cos^5 * 3.2 under half a level of 255) or further than
// 2200 units (the falloff under a level) it gives nothing that shows. The box is taken
// as its bounding sphere, so a box the beam touches at all is never left dark.
namespace {

bool BeamReaches(const float lamp[3], const float axis[3], const float boxMin[3], const float boxMax[3]) {
  constexpr float kFarthest = 2200.0f;
  constexpr float kWidest = 77.0f * 3.14159265f / 180.0f;
  float toCentre[3], radius2 = 0, length2 = 0, along = 0;
  for (int i = 0; i < 3; ++i) {
    float half = 0.5f * (boxMax[i] - boxMin[i]);
    toCentre[i] = boxMin[i] + half - lamp[i];
    radius2 += half * half;
    length2 += toCentre[i] * toCentre[i];
    along += toCentre[i] * axis[i];
  }
  if (length2 <= radius2) return true;  // the lamp inside the sphere
  float length = std::sqrt(length2), radius = std::sqrt(radius2);
  if (length - radius > kFarthest) return false;
  float offAxis = std::acos(std::clamp(along / length, -1.0f, 1.0f));
  return offAxis - std::asin(radius / length) < kWidest;
}

}  // namespace

void SelectHeadlightsFor(const float boxMin[3], const float boxMax[3]) {
  if (boundLightVariant < 0) return;
  int slots[4], count = 0;
  for (int i = 0; i < 4; ++i) {
    const CachedUniform& pos = lightCache[kLightPos + i];
    const CachedUniform& ori = lightCache[kLightOri + i];
    if (pos.kind != kFloat4 || ori.kind != kFloat3) {
      slots[count++] = i;  // not set by the game: kept as the full program has it
      continue;
    }
    const float* a = ori.v;
    if (a[0] == 0 && a[1] == 0 && a[2] == 0) continue;  // an empty slot lights nothing
    if (BeamReaches(pos.v, a, boxMin, boxMax)) slots[count++] = i;
  }
  BindLightVariant(count, slots);
}

void SetVehicleLights(const SceneLights& lights, Hundredths step) {
  float m = 0.35f;
  if (lightningPhase > 0.0f) {
    lightningPhase -= 0.2f * step;
    m = 2.0f * std::fmax(std::cos(lightningPhase), 0.0f) + 0.35f;
  }
  skyLevel = m;
  for (int i = 0; i < 4; ++i) {
    lightPos[i] = lights.headlightPos[i];
    lightDir[i] = lights.headlightDir[i];
    lightFocus[i] = 25;
  }
  lightPos[4] = Vec3(5000, 5000, 10000);
  SetUniform1i(kDecal, 0);
  SetUniform1i(kDecal2, 1);
  for (int i = 0; i < 4; ++i) {
    SetUniform4f(Uniform(kLightColor + i), 1, 1, 1, 1);
    SetUniform1i(Uniform(kLightFocus + i), lightFocus[i]);
  }
  SetUniform4f(kLight5Color, m, m, m, 1);
}

void SetLightEye(const Vec3& eye) { lightEye = eye; }

void ReadModelViewIntoLightSpace() { glGetFloatv(GL_MODELVIEW_MATRIX, lightSpaceMatrix.m); }

void ComputeModelSpaceLights() {
  InvertMatrix4(lightSpaceMatrix);
  for (int i = 0; i < 5; ++i) modelLightPos[i] = lightSpaceMatrix.TransformPoint(lightPos[i]);
  for (int i = 0; i < 4; ++i) modelLightDir[i] = lightSpaceMatrix.TransformVector(lightDir[i]);
  modelEye = lightSpaceMatrix.TransformPoint(lightEye);
}

void ComputeLightsAt(const Mat4& placement) {
  glPushMatrix();
  glLoadIdentity();
  glMultMatrixf(placement.m);
  ReadModelViewIntoLightSpace();
  ComputeModelSpaceLights();
  glPopMatrix();
}

void ComputeWorldSpaceLights() {
  glPushMatrix();
  glLoadIdentity();
  ReadModelViewIntoLightSpace();
  ComputeModelSpaceLights();
  glPopMatrix();
}

void SetPlainMaterial(float ambient) {
  SetUniform4f(kAmbientColor, ambient, ambient, ambient, 1);
  SetUniform4f(kMatAmbient, 0.5f, 0.5f, 0.5f, 1);
  SetUniform4f(kMatDiffuse, 1, 1, 1, 1);
  SetUniform4f(kMatSpecular, 0, 0, 0, 1);
  SetUniform4f(kEmissive, 0, 0, 0, 1);
  SetUniform1f(kShininess, 0);
}

void SetHeadlightColours(float level) {
  for (int i = 0; i < 4; ++i) SetUniform4f(Uniform(kLightColor + i), level, level, level, 1);
}

// The beam axes go to the shaders as unit vectors (zero for an empty slot): the
// shaders would otherwise normalise the same vector at every pixel.
static void SetUnitBeamAxis(int slot) {
  Vec3 axis = modelLightDir[slot];
  float length = axis.Length();
  if (length > 1e-4f)
    axis *= 1.0f / length;
  else
    axis = Vec3();
  SetUniform3f(Uniform(kLightOri + slot), axis.x, axis.y, axis.z);
}

void UploadModelSpaceLights() {
  for (int i = 0; i < 5; ++i)
    SetUniform4f(Uniform(kLightPos + i), modelLightPos[i].x, modelLightPos[i].y, modelLightPos[i].z, 1);
  for (int i = 0; i < 4; ++i) SetUnitBeamAxis(i);
  SetUniform3f(kCameraOri, modelEye.x, modelEye.y, modelEye.z);
}

float TreesAmbientLevel() {
  if (lightningPhase > 0.0f) return 1.2f * std::fmax(std::cos(lightningPhase), 0.0f) + 0.5f;
  return 0.5f;
}

void SetTreesUniforms(float ambient, float e) {
  // trees program bound; ambientColor differs between race and garage
  SetUniform1i(kDecal, 0);
  SetUniform4f(kLightColorLocal, 0.5f, 0.5f, 0.5f, 1);
  SetUniform4f(kAmbientColor, ambient, ambient, ambient, 1);
  SetUniform4f(kMatAmbient, e, e, e, 1);
  SetUniform4f(kMatDiffuse, 1, 1, 1, 1);
  SetUniform4f(kEmissive, 0, 0, 0, 1);
  SetUniform1f(kShininess, 0);
  for (int i = 0; i < 4; ++i) {
    SetUniform4f(Uniform(kLightPos + i), modelLightPos[i].x, modelLightPos[i].y, modelLightPos[i].z, 1);
    SetUnitBeamAxis(i);
  }
}

// Gauss-Jordan elimination with partial pivoting: the same inverse as plain
// elimination wherever that works, and still exact where a diagonal element is 0
// (a body turned 90 degrees about y).
void InvertMatrix4(Mat4& matrix) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = matrix.At(r, c);
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int k = 0; k < 4; ++k) {
    int pivot = k;
    for (int r = k + 1; r < 4; ++r)
      if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
    if (a[pivot][k] == 0.0) return;  // singular: left as it was
    if (pivot != k)
      for (int c = 0; c < 8; ++c) std::swap(a[k][c], a[pivot][c]);
    double d = a[k][k];
    for (int c = 0; c < 8; ++c) a[k][c] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == k || a[r][k] == 0.0) continue;
      double f = a[r][k];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[k][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) matrix.At(r, c) = float(a[r][c + 4]);
}
