// The shader sources: each declares exactly the uniforms the game sets, with the
// game's types; all four programs compile and link in Mesa's GL; and the light
// program lights the road far ahead of a headlight.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "readers.h"
#include "render/gl.h"

// Mesa's shader compiler (LLVM) keeps a few allocations until the process ends;
// they are not ours, so sanitizer builds leave them out of the leak report.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:libgallium\nleak:libEGL_mesa\nleak:swrast_dri\nleak:libglapi\n";
}

namespace {

using Uniforms = std::map<std::string, std::string>;  // name -> type

std::string ShaderText(const std::string& file) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(testcommon::ReadFileBytes(std::string(TH_SHADER_SOURCE_DIR) + "/" + file, &bytes)) << file;
  return std::string(bytes.begin(), bytes.end());
}

// "uniform TYPE NAME;" declarations of a source, comments removed.
Uniforms Declared(const std::string& text) {
  std::string code;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    }
    if (i < text.size()) code += text[i];
  }
  Uniforms out;
  std::istringstream in(code);
  std::string word;
  while (in >> word) {
    if (word != "uniform") continue;
    std::string type, name;
    in >> type >> name;
    while (!name.empty() && (name.back() == ';')) name.pop_back();
    out[name] = type;
  }
  return out;
}

Uniforms Merge(const std::string& vs, const std::string& ps) {
  Uniforms u = Declared(ShaderText(vs));
  for (const auto& [name, type] : Declared(ShaderText(ps))) u[name] = type;
  return u;
}

Uniforms LightUniforms() {
  Uniforms u;
  const char* prefixes[] = {"light", "light2", "light3", "light4"};
  for (const char* p : prefixes) {
    std::string s = p;
    u[s + "Pos"] = "vec4";
    u[s + "Ori"] = "vec3";
    u[s + "Color"] = "vec4";
    u[s + "Focus"] = "int";
  }
  u["light5Pos"] = u["light5Color"] = u["ambientColor"] = "vec4";
  u["matAmbient"] = u["matDiffuse"] = u["matSpecular"] = u["emissive"] = "vec4";
  u["shininess"] = u["RefInt"] = "float";
  u["cameraOri"] = u["cameraPos"] = "vec3";
  u["decal"] = u["decal2"] = "sampler2D";
  return u;
}

Uniforms TreesUniforms() {
  Uniforms u;
  for (std::string s : {"light", "light2", "light3", "light4"}) {
    u[s + "Pos"] = "vec4";
    u[s + "Ori"] = "vec3";
  }
  u["lightColorLocal"] = u["ambientColor"] = u["matAmbient"] = u["matDiffuse"] = u["emissive"] = "vec4";
  u["shininess"] = "float";
  u["decal"] = "sampler2D";
  return u;
}

TEST(ShaderSources, DeclareExactlyTheGamesUniforms) {
  EXPECT_EQ(Merge("LightVS.glsl", "LightPS.glsl"), LightUniforms());
  EXPECT_EQ(Merge("TreesVS.glsl", "TreesPS.glsl"), TreesUniforms());
  EXPECT_EQ(Merge("BlurVS.glsl", "BlurPS.glsl"), (Uniforms{{"texOffset", "vec4"}, {"decal", "sampler2D"}}));
  EXPECT_EQ(Merge("HDRVS.glsl", "HDRPS.glsl"),
            (Uniforms{{"exposure", "float"}, {"gamma", "float"}, {"decal", "sampler2D"}, {"decal2", "sampler2D"}}));
  EXPECT_EQ(Merge("SkyVS.glsl", "SkyPS.glsl"),
            (Uniforms{{"cloudShift", "vec2"}, {"skyColor", "vec4"}, {"cloudColor", "vec4"}, {"decal", "sampler2D"}}));
}

// ---------------------------------------------------------------- GL

struct Gl {
  PFNGLCREATESHADEROBJECTARBPROC CreateShader;
  PFNGLSHADERSOURCEARBPROC ShaderSource;
  PFNGLCOMPILESHADERARBPROC CompileShader;
  PFNGLCREATEPROGRAMOBJECTARBPROC CreateProgram;
  PFNGLATTACHOBJECTARBPROC Attach;
  PFNGLLINKPROGRAMARBPROC Link;
  PFNGLGETOBJECTPARAMETERIVARBPROC GetParameter;
  PFNGLGETINFOLOGARBPROC GetInfoLog;
  PFNGLGETUNIFORMLOCATIONARBPROC GetUniformLocation;
  PFNGLUSEPROGRAMOBJECTARBPROC UseProgram;
  PFNGLUNIFORM4FARBPROC Uniform4f;
  PFNGLUNIFORM3FARBPROC Uniform3f;
  PFNGLUNIFORM1FARBPROC Uniform1f;
  PFNGLUNIFORM1IARBPROC Uniform1i;
  PFNGLGENFRAMEBUFFERSEXTPROC GenFramebuffers;
  PFNGLBINDFRAMEBUFFEREXTPROC BindFramebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DEXTPROC FramebufferTexture2D;
  PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC CheckFramebufferStatus;
};

// An offscreen OpenGL compatibility context on Mesa's surfaceless EGL platform.
class GlContext : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return;
    display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return;
    if (!eglBindAPI(EGL_OPENGL_API)) return;
    // surfaceless Mesa offers no configs for desktop GL; it takes a context without one
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = EGL_NO_CONFIG_KHR;
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1) config = EGL_NO_CONFIG_KHR;
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) return;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return;
#define TH_GL(field, name) gl.field = reinterpret_cast<decltype(gl.field)>(eglGetProcAddress(name))
    TH_GL(CreateShader, "glCreateShaderObjectARB");
    TH_GL(ShaderSource, "glShaderSourceARB");
    TH_GL(CompileShader, "glCompileShaderARB");
    TH_GL(CreateProgram, "glCreateProgramObjectARB");
    TH_GL(Attach, "glAttachObjectARB");
    TH_GL(Link, "glLinkProgramARB");
    TH_GL(GetParameter, "glGetObjectParameterivARB");
    TH_GL(GetInfoLog, "glGetInfoLogARB");
    TH_GL(GetUniformLocation, "glGetUniformLocationARB");
    TH_GL(UseProgram, "glUseProgramObjectARB");
    TH_GL(Uniform4f, "glUniform4fARB");
    TH_GL(Uniform3f, "glUniform3fARB");
    TH_GL(Uniform1f, "glUniform1fARB");
    TH_GL(Uniform1i, "glUniform1iARB");
    TH_GL(GenFramebuffers, "glGenFramebuffersEXT");
    TH_GL(BindFramebuffer, "glBindFramebufferEXT");
    TH_GL(FramebufferTexture2D, "glFramebufferTexture2DEXT");
    TH_GL(CheckFramebufferStatus, "glCheckFramebufferStatusEXT");
#undef TH_GL
    ready = gl.CreateShader && gl.Link && gl.Uniform1i && gl.GenFramebuffers;
  }
  // The context stays until the process ends: terminating the display unloads
  // Mesa's driver, and its compiler's last allocations would then show up as
  // leaks of an unknown module in sanitizer builds.
  // Builds a program as the game does; 0 with the log in *log on failure.
  GLhandleARB Build(const std::string& vsFile, const std::string& psFile, std::string* log) {
    GLhandleARB program = gl.CreateProgram();
    for (const std::string& file : {vsFile, psFile}) {
      std::string text = ShaderText(file);
      const char* source = text.c_str();
      GLhandleARB shader = gl.CreateShader(file == vsFile ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
      gl.ShaderSource(shader, 1, &source, nullptr);
      gl.CompileShader(shader);
      GLint ok = 0;
      gl.GetParameter(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
      if (!ok) {
        char buffer[4096] = {};
        gl.GetInfoLog(shader, sizeof(buffer) - 1, nullptr, buffer);
        *log = file + ": " + buffer;
        return 0;
      }
      gl.Attach(program, shader);
    }
    gl.Link(program);
    GLint linked = 0;
    gl.GetParameter(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
      char buffer[4096] = {};
      gl.GetInfoLog(program, sizeof(buffer) - 1, nullptr, buffer);
      *log = buffer;
      return 0;
    }
    return program;
  }

  // An RGBA texture of the given pixels, linearly filtered and clamped like the
  // game's render targets.
  static GLuint MakeTexture(int size, const std::vector<uint8_t>& rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
  }

  // Draws one full-target quad with texture coordinates 0..1, the way the glow
  // steps do, with the bound program and `source` on unit 0; returns the red channel.
  static std::vector<int> RenderStep(int size, GLuint source) {
    GLuint target = 0, fbo = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, source);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, size, 0, size, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(float(size), 0);
    glTexCoord2f(1, 1);
    glVertex2f(float(size), float(size));
    glTexCoord2f(0, 1);
    glVertex2f(0, float(size));
    glEnd();
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    std::vector<int> red(size_t(size) * size_t(size));
    for (size_t i = 0; i < red.size(); ++i) red[i] = pixels[i * 4];
    return red;
  }

  static EGLDisplay display;
  static EGLContext context;
  static bool ready;
  static Gl gl;
};
EGLDisplay GlContext::display = EGL_NO_DISPLAY;
EGLContext GlContext::context = EGL_NO_CONTEXT;
bool GlContext::ready = false;
Gl GlContext::gl = {};

TEST_F(GlContext, AllProgramsLinkAndKeepTheirInputs) {
  ASSERT_TRUE(ready) << "no offscreen GL context (Mesa EGL surfaceless)";
  struct Program {
    const char* vs;
    const char* ps;
    std::vector<const char*> live;  // uniforms the picture depends on
  };
  const Program programs[] = {
      {"LightVS.glsl",
       "LightPS.glsl",
       // the focus uniforms stay declared, but the cone is that of the game's one
       // focus (25), so they are not live
       {"lightPos", "light4Pos", "lightOri", "lightColor", "light5Pos", "light5Color", "ambientColor", "matAmbient",
        "matDiffuse", "emissive", "cameraOri", "decal", "decal2", "RefInt"}},
      {"TreesVS.glsl",
       "TreesPS.glsl",
       {"lightPos", "light4Ori", "lightColorLocal", "ambientColor", "matAmbient", "matDiffuse", "decal"}},
      {"BlurVS.glsl", "BlurPS.glsl", {"texOffset", "decal"}},
      {"HDRVS.glsl", "HDRPS.glsl", {"exposure", "gamma", "decal", "decal2"}},
      {"SkyVS.glsl", "SkyPS.glsl", {"cloudShift", "skyColor", "cloudColor", "decal"}},
  };
  for (const Program& p : programs) {
    std::string log;
    GLhandleARB program = Build(p.vs, p.ps, &log);
    ASSERT_NE(program, 0u) << p.ps << ": " << log;
    for (const char* name : p.live) EXPECT_GE(gl.GetUniformLocation(program, name), 0) << p.ps << " " << name;
  }
}

// Renders a flat road seen from above, lit by one headlight 1.5 units up at the
// origin aimed along +x the way the trucks aim theirs (forward and 0.35 down),
// and reads back the lit road ahead and the dark ground to the side.
TEST_F(GlContext, HeadlightLightsTheRoadFarAhead) {
  ASSERT_TRUE(ready);
  std::string log;
  GLhandleARB program = Build("LightVS.glsl", "LightPS.glsl", &log);
  ASSERT_NE(program, 0u) << log;

  const int size = 128;  // one texel per unit: x -14..114, z -64..64
  GLuint target = 0, white = 0, fbo = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.GenFramebuffers(1, &fbo);
  gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, fbo);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
  ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));

  const uint8_t texel[4] = {200, 200, 200, 255};  // a light grey road
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

  glViewport(0, 0, size, size);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  // the game's fog; the eye hangs 2 units above the road, so fog barely acts
  // here and the test sees the light alone
  glFogi(GL_FOG_MODE, GL_EXP2);
  glFogf(GL_FOG_DENSITY, 0.012f);
  const float fogColor[4] = {0.07f, 0.07f, 0.07f, 0.55f};
  glFogfv(GL_FOG_COLOR, fogColor);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-14, 114, -64, 64, 0.5, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -2);
  glRotatef(90, 1, 0, 0);  // look straight down; world x to the right, z down the image

  gl.UseProgram(program);
  auto set4 = [&](const char* n, float a, float b, float c, float d) {
    gl.Uniform4f(gl.GetUniformLocation(program, n), a, b, c, d);
  };
  const float dx = 1, dy = -0.35f, len = std::sqrt(dx * dx + dy * dy);
  set4("lightPos", 0, 1.5f, 0, 1);
  gl.Uniform3f(gl.GetUniformLocation(program, "lightOri"), dx / len, dy / len, 0);
  set4("lightColor", 1, 1, 1, 1);
  gl.Uniform1i(gl.GetUniformLocation(program, "lightFocus"), 25);
  for (const char* n : {"light2Color", "light3Color", "light4Color"}) set4(n, 1, 1, 1, 1);
  for (const char* n : {"light2Focus", "light3Focus", "light4Focus"})
    gl.Uniform1i(gl.GetUniformLocation(program, n), 25);
  set4("light5Pos", 5000, 5000, 10000, 1);
  set4("light5Color", 0.35f, 0.35f, 0.35f, 1);
  set4("ambientColor", 0.05f, 0.05f, 0.05f, 1);
  set4("matAmbient", 0.5f, 0.5f, 0.5f, 1);
  set4("matDiffuse", 1, 1, 1, 1);
  set4("matSpecular", 0, 0, 0, 1);
  set4("emissive", 0, 0, 0, 1);
  gl.Uniform1f(gl.GetUniformLocation(program, "shininess"), 0);
  gl.Uniform1f(gl.GetUniformLocation(program, "RefInt"), 0);
  gl.Uniform3f(gl.GetUniformLocation(program, "cameraOri"), 0, 3, -8);
  gl.Uniform1i(gl.GetUniformLocation(program, "decal"), 0);
  gl.Uniform1i(gl.GetUniformLocation(program, "decal2"), 1);
  glEnable(GL_TEXTURE_2D);
  glBegin(GL_QUADS);
  glNormal3f(0, 1, 0);
  glTexCoord2f(0, 0);
  glVertex3f(-14, 0, -64);
  glTexCoord2f(0, 1);
  glVertex3f(-14, 0, 64);
  glTexCoord2f(1, 1);
  glVertex3f(114, 0, 64);
  glTexCoord2f(1, 0);
  glVertex3f(114, 0, -64);
  glEnd();
  gl.UseProgram(0);

  std::vector<uint8_t> pixels(size_t(size) * size * 4);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  auto at = [&](int x, int z) {  // world point on the road
    int px = x + 14, py = size - 1 - (z + 64);
    return double(pixels[(size_t(py) * size + size_t(px)) * 4]);
  };
  const double unlit = at(40, 55);  // far off to the side: sky and ambient only
  EXPECT_LT(unlit, 60);
  EXPECT_GT(at(10, 0), 180) << "the road just ahead is brightly lit";
  EXPECT_GT(at(60, 0), unlit + 50) << "the beam still lights the road 60 units ahead";
  EXPECT_GT(at(80, 0), unlit + 35) << "and fades out beyond 80";
  EXPECT_GT(at(10, 0), at(60, 0));
  EXPECT_GT(at(-8, 0), 0);
  EXPECT_LT(at(-8, 0), at(10, 0)) << "nothing is lit behind the lamp";
}

// The blur of the glow chain: texOffset.zw = (0, 1) blurs along t only, (1, 0)
// along s only, and the blur keeps the image's total brightness.
TEST_F(GlContext, BlurSpreadsAlongTheChosenDirectionOnly) {
  ASSERT_TRUE(ready);
  std::string log;
  GLhandleARB program = Build("BlurVS.glsl", "BlurPS.glsl", &log);
  ASSERT_NE(program, 0u) << log;
  const int size = 256;
  std::vector<uint8_t> dot(size_t(size) * size * 4, 0);
  for (int y = 126; y < 130; ++y)
    for (int x = 126; x < 130; ++x)
      for (int k = 0; k < 4; ++k) dot[(size_t(y) * size + size_t(x)) * 4 + size_t(k)] = 255;
  const GLuint source = MakeTexture(size, dot);
  struct Case {
    float z, w;
    int alongX, alongY;  // unit step of the expected spread
  };
  for (const Case& c : {Case{0, 1, 0, 1}, Case{1, 0, 1, 0}}) {
    gl.UseProgram(program);
    gl.Uniform1i(gl.GetUniformLocation(program, "decal"), 0);
    gl.Uniform4f(gl.GetUniformLocation(program, "texOffset"), 0.0039f, 0.0039f, c.z, c.w);
    std::vector<int> out = RenderStep(size, source);
    gl.UseProgram(0);
    auto at = [&](int x, int y) { return out[size_t(y) * size + size_t(x)]; };
    long total = 0;
    for (int v : out) total += v;
    EXPECT_NEAR(double(total), 16.0 * 255, 16.0 * 255 * 0.15) << "the blur must keep the glow's energy";
    EXPECT_LT(at(127, 127), 200) << "the dot is spread out";
    EXPECT_GT(at(127 + 5 * c.alongX, 127 + 5 * c.alongY), 10) << "spread along the direction";
    EXPECT_EQ(at(127 + 5 * c.alongY, 127 + 5 * c.alongX), 0) << "nothing across it";
  }
}

// The tone mapping, run twice as the glow chain does, keeps the bright parts of
// the picture, drops the dark scene, and lets a little of the previous glow
// (unit 1) linger.
TEST_F(GlContext, ToneMappingKeepsLightsAndDropsTheDarkScene) {
  ASSERT_TRUE(ready);
  std::string log;
  GLhandleARB program = Build("HDRVS.glsl", "HDRPS.glsl", &log);
  ASSERT_NE(program, 0u) << log;
  const int size = 64;
  std::vector<uint8_t> picture(size_t(size) * size * 4, 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size / 2; ++x)
      for (int k = 0; k < 3; ++k) picture[(size_t(y) * size + size_t(x)) * 4 + size_t(k)] = 38;  // a dark road
  const GLuint source = MakeTexture(size, picture);
  auto run = [&](uint8_t previousGlow) {
    const GLuint previous = MakeTexture(size, std::vector<uint8_t>(size_t(size) * size * 4, previousGlow));
    gl.UseProgram(program);
    gl.Uniform1i(gl.GetUniformLocation(program, "decal"), 0);
    gl.Uniform1i(gl.GetUniformLocation(program, "decal2"), 1);
    gl.Uniform1f(gl.GetUniformLocation(program, "exposure"), 0.31f);
    gl.Uniform1f(gl.GetUniformLocation(program, "gamma"), 1.4f);
    auto activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(eglGetProcAddress("glActiveTextureARB"));
    activeTexture(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, previous);
    activeTexture(GL_TEXTURE0_ARB);
    // the program takes both of the glow's tone-mapping steps in its one pass
    std::vector<int> out = RenderStep(size, source);
    gl.UseProgram(0);
    return out;
  };
  std::vector<int> fresh = run(0), lingering = run(128);
  const size_t dark = size_t(size / 2) * size + size / 4, light = size_t(size / 2) * size + 3 * size / 4;
  EXPECT_LT(fresh[dark], 6) << "the unlit scene must not glow";
  EXPECT_GT(fresh[light], 80) << "a lamp glows";
  EXPECT_GT(lingering[dark], fresh[dark] + 5) << "the last frame's glow fades out slowly";
  EXPECT_LT(lingering[dark], fresh[dark] + 40);
}

}  // namespace
