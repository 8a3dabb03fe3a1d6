// The renderer on a real GL context (Mesa, offscreen): uploads, the texture tables,
// the renderer set-up, the shader build and its failures, the light set, drawing
// state rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/window.h"
#include "platform/platform.h"
#include "render/drawing_area.h"
#include "render/fixtures.h"
#include "render/render_local.h"
#include "render/texture_slots.h"
#include "render/ui.h"
#include "saves/saves.h"

using namespace fixture;

namespace {

struct Box {
  std::string caption, text;
};
std::vector<Box> boxes;
MessageBoxAnswer RecordBox(const std::string& caption, const std::string& text, MessageBoxButtons, MessageBoxIcon) {
  boxes.push_back({caption, text});
  return MessageBoxAnswer::Ok;
}

// Shaders small enough to read here; each uses the uniforms the tests read back.
const char* kVertex = "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n";
const char* kLightFragment =
    "uniform vec4 lightPos; uniform vec4 light5Pos; uniform vec4 light5Color; uniform float RefInt;\n"
    "uniform vec3 cameraOri; uniform vec3 lightOri; uniform vec4 lightColor;\n"
    "void main() { gl_FragColor = light5Color * RefInt + lightPos * 0.001 + light5Pos * 0.001\n"
    "  + vec4(cameraOri + lightOri, 0.0) * 0.001 + lightColor * 0.001; }\n";
const char* kPlainFragment =
    "uniform sampler2D decal; void main() { gl_FragColor = texture2D(decal, gl_TexCoord[0].st); }\n";

// A game folder of its own under /tmp with shaders and a dust effect; textures are
// added by the tests that need them.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(getcwd(oldDir, sizeof oldDir));
    if (!OpenGlContext()) GTEST_SKIP() << "no GL context on this machine";
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(chdir(dir.c_str()), 0);
    MakeDirs("base/shaders");
    MakeDirs("base/textures");
    MakeDirs("base/effects");
    for (const char* name : {"Light", "Blur", "HDR", "Trees", "Sky"}) {
      WriteText(std::string("base/shaders/") + name + "VS.glsl", kVertex);
      WriteText(std::string("base/shaders/") + name + "PS.glsl",
                std::string(name) == "Light" ? kLightFragment : kPlainFragment);
    }
    WriteFile("base/effects/dust.eff", DustFile());
    boxes.clear();
    messageBoxHook = RecordBox;
  }
  void TearDown() override {
    messageBoxHook = nullptr;
    CloseGlContext();
    if (chdir(oldDir) != 0) ADD_FAILURE();
    if (!dir.empty()) {
      std::string command = "rm -rf '" + dir + "'";
      if (system(command.c_str()) != 0) ADD_FAILURE();
    }
  }
  static Bytes DustFile() {
    Bytes b;
    PutI32(b, 30);
    for (int i = 1; i < 24; ++i) {
      if (i >= 10 && i <= 12)
        PutI32(b, 20);
      else if (i == 16)
        PutI32(b, 100);
      else if (i == 23)
        PutI32(b, 0);
      else
        PutF32(b, 1.0f);
    }
    return b;
  }
  char oldDir[4096] = {};
  std::string dir;
};

GLint TexParam(unsigned int texture, GLenum name) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

GLint TexSize(unsigned int texture, GLenum name) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
  return value;
}

std::vector<float> UniformValue(unsigned int program, const char* name) {
  auto getUniform = reinterpret_cast<PFNGLGETUNIFORMFVARBPROC>(PlatformGetProcAddress("glGetUniformfvARB"));
  std::vector<float> v(4, -99.0f);
  GLint location = pglGetUniformLocationARB(GLhandleARB(program), name);
  if (location >= 0) getUniform(GLhandleARB(program), location, v.data());
  return v;
}

Bytes SolidBmp(unsigned char r, unsigned char g, unsigned char b) {
  Bytes rgb;
  for (int i = 0; i < 16; ++i) {
    rgb.push_back(r);
    rgb.push_back(g);
    rgb.push_back(b);
  }
  return BmpFile(4, 4, rgb);
}

// ---- textures -------------------------------------------------------------------------

TEST_F(GlTest, TgaUploadsWithTheFiltersOfEachOperation) {
  Bytes px(8 * 8 * 4, 200);
  WriteFile("base/textures/a.tga", TgaFile(8, 8, 32, px));
  TgaTexture mipmapped, linear;
  ASSERT_TRUE(LoadTgaTexture(mipmapped, "base/textures/a.tga", 0));
  ASSERT_TRUE(LoadTgaTexture(linear, "base/textures/a.tga", 1));
  EXPECT_NE(mipmapped.pixels, nullptr);  // kept after upload
  EXPECT_EQ(TexParam(mipmapped.texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(TexParam(mipmapped.texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(linear.texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(TexSize(mipmapped.texture, GL_TEXTURE_WIDTH), 8);
  unsigned int repeat = LoadTgaTextureRepeat("base/textures/a.tga");
  ASSERT_NE(repeat, 0u);
  EXPECT_EQ(TexParam(repeat, GL_TEXTURE_WRAP_T), GL_REPEAT);
  EXPECT_EQ(LoadTgaTextureRepeat("base/textures/missing.tga"), 0u);
  EXPECT_EQ(LoadBmpTexture("base/textures/missing.bmp"), 0u);
  TgaTexture missing;
  EXPECT_FALSE(LoadTgaTexture(missing, "base/textures/missing.tga", 0));
  EXPECT_EQ(missing.texture, 0xffffffffu);
}

TEST_F(GlTest, BmpTableIsAllOrNothing) {
  for (unsigned int& name : bmpTextures) name = 0;  // as before the end of loading
  char path[64];
  for (int i = 0; i <= 50; ++i) {
    snprintf(path, sizeof path, "base/textures/tex%02d.bmp", i);
    WriteFile(path, SolidBmp((unsigned char)i, 0, 0));
  }
  unlink("base/textures/tex37.bmp");
  EXPECT_FALSE(LoadBmpTextureTable());
  for (unsigned int name : bmpTextures) ASSERT_EQ(name, 0u);

  WriteFile("base/textures/tex37.bmp", SolidBmp(37, 0, 0));
  EXPECT_TRUE(LoadBmpTextureTable());
  for (int i = 0; i < 101; ++i) ASSERT_NE(bmpTextures[i], 0u) << i;
  EXPECT_EQ(TexParam(bmpTextures[36], GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParam(bmpTextures[35], GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(bmpTextures[35], GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  // the start-up set reads the same files a second time
  EXPECT_TRUE(LoadStartupTextures());
  EXPECT_NE(startupTextures[3], 0u);
  EXPECT_NE(startupTextures[3], bmpTextures[40]);
  glDeleteTextures(101, bmpTextures);
  for (unsigned int& name : bmpTextures) name = 0;
}

TEST_F(GlTest, MaterialTexturesByNameAndOnlyInsideTheGame) {
  MakeDirs("inside");
  WriteFile("inside/paint.TGA", SolidBmp(10, 20, 30));  // really a bitmap
  Bytes px(4 * 4 * 3, 90);
  WriteFile("inside/paint.tga", TgaFile(4, 4, 24, px));
  WriteFile("outside.bmp", SolidBmp(1, 2, 3));
  const std::string outside = dir + "/outside.bmp";
  std::vector<Ms3dTri> tris(1);
  Ms3dModel model;
  Bytes file = Ms3dFile(4, 3, tris, {{{0}, 0}},
                        {{0, "inside/paint.TGA"},
                         {0, "inside/paint.tga"},
                         {0, ""},
                         {0, "inside/../outside.bmp"},
                         {0, outside},
                         {0, "inside/none.bmp"}});
  ASSERT_TRUE(model.LoadModelFromMemory(file.data(), long(file.size())));
  LoadMaterialTextures(model);
  // upper-case .TGA is not ".tga": it goes to the BMP reader and loads
  EXPECT_NE(MaterialTexture(model, 0), 0u);
  EXPECT_EQ(TexParam(MaterialTexture(model, 0), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_NE(MaterialTexture(model, 1), 0u);
  EXPECT_EQ(MaterialTexture(model, 2), 0u);
  EXPECT_EQ(MaterialTexture(model, 3), 0u) << "a path with .. is never opened";
  EXPECT_EQ(MaterialTexture(model, 4), 0u) << "an absolute path is never opened";
  EXPECT_EQ(MaterialTexture(model, 5), 0u);
}

// The names a model was given (its material's texture, its mesh's vertex buffer) go
// back to GL with the model's data, whichever way that goes; a refused file leaves
// the model, names and all, as it was.
TEST_F(GlTest, ModelGivesItsTexturesAndBuffersBackWithItsData) {
  if (!InitVertexBuffers()) GTEST_SKIP() << "no vertex buffers on this driver";
  auto isBuffer = reinterpret_cast<PFNGLISBUFFERARBPROC>(PlatformGetProcAddress("glIsBufferARB"));
  ASSERT_NE(isBuffer, nullptr);
  MakeDirs("inside");
  WriteFile("inside/paint.bmp", SolidBmp(10, 20, 30));
  const Bytes file = Ms3dFile(4, 3, {Ms3dTri()}, {{{0}, 0}}, {{0, "inside/paint.bmp"}});
  const Bytes broken(file.begin(), file.begin() + long(file.size() / 2));
  const struct {
    const char* how;
    void (*release)(Ms3dModel*& model, const Bytes& file, const Bytes& broken);
    bool kept;
  } cases[] = {
      {"released", [](Ms3dModel*& m, const Bytes&, const Bytes&) { m->ReleaseModel(); }, false},
      {"loaded again",
       [](Ms3dModel*& m, const Bytes& f, const Bytes&) { m->LoadModelFromMemory(f.data(), long(f.size())); }, false},
      {"destroyed",
       [](Ms3dModel*& m, const Bytes&, const Bytes&) {
         delete m;
         m = nullptr;
       },
       false},
      {"a broken file refused",
       [](Ms3dModel*& m, const Bytes&, const Bytes& b) { m->LoadModelFromMemory(b.data(), long(b.size())); }, true},
  };
  for (const auto& c : cases) {
    Ms3dModel* model = new Ms3dModel;
    ASSERT_TRUE(model->LoadModelFromMemory(file.data(), long(file.size())));
    LoadMaterialTextures(*model);
    ASSERT_TRUE(BuildVertexBuffers(*model));
    GLuint texture = MaterialTexture(*model, 0);
    GLuint buffer = FindDrawData(*model)->meshes.at(0).buffer;
    ASSERT_TRUE(glIsTexture(texture)) << c.how;
    ASSERT_TRUE(isBuffer(buffer)) << c.how;
    c.release(model, file, broken);
    EXPECT_EQ(bool(glIsTexture(texture)), c.kept) << "texture, model " << c.how;
    EXPECT_EQ(bool(isBuffer(buffer)), c.kept) << "vertex buffer, model " << c.how;
    if (model) {
      EXPECT_EQ(MaterialTexture(*model, 0), c.kept ? texture : 0u) << c.how;
    }
    delete model;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---- drawing state --------------------------------------------------------------------

TEST_F(GlTest, DrawModelLeavesCullingOffAndTexturingAsItWas) {
  Ms3dModel empty;
  for (bool textured : {true, false}) {
    glEnable(GL_CULL_FACE);
    if (textured)
      glEnable(GL_TEXTURE_2D);
    else
      glDisable(GL_TEXTURE_2D);
    DrawModel(empty);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_2D)), textured);
  }
  // an untextured mesh does not leave texturing off for the caller
  Ms3dModel model;
  Bytes file = SimpleMs3d();
  ASSERT_TRUE(model.LoadModelFromMemory(file.data(), long(file.size())));
  glEnable(GL_TEXTURE_2D);
  DrawModel(model);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlTest, FlatLayerProjectionIsSavedAndGivenBack) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 100);
  GLfloat scene[16], flat[16], back[16];
  glGetFloatv(GL_PROJECTION_MATRIX, scene);
  glMatrixMode(GL_MODELVIEW);
  GLint mode = 0;

  PushOrthoProjection(0, 200, 0, 50);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetFloatv(GL_PROJECTION_MATRIX, flat);
  EXPECT_FLOAT_EQ(flat[0], 2.0f / 200.0f);
  EXPECT_FLOAT_EQ(flat[5], 2.0f / 50.0f);
  EXPECT_FLOAT_EQ(flat[12], -1.0f);
  PopProjection();
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetFloatv(GL_PROJECTION_MATRIX, back);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], scene[i]) << i;

  // the overlay's space is the one OverlayOrtho sets up
  PushOverlayProjection();
  glGetFloatv(GL_PROJECTION_MATRIX, flat);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  OverlayOrtho();
  GLfloat expected[16];
  glGetFloatv(GL_PROJECTION_MATRIX, expected);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(flat[i], expected[i]) << i;
  EXPECT_NE(flat[0], scene[0]);
  PopProjection();
  glGetFloatv(GL_PROJECTION_MATRIX, back);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], scene[i]) << i;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlTest, PrintWithoutFormatTouchesNothing) {
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  PrintText(10, 10, 0, nullptr);
  PrintLargeText(10, 10, 1, nullptr);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  PrintText(10, 10, 0, "FPS:%2i", 7);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(dst, GL_ONE);
}

// ---- layers drawn once ----------------------------------------------------------------

namespace {

unsigned int SolidTexture(unsigned char r, unsigned char g, unsigned char b) {
  const unsigned char texel[4 * 4 * 3] = {r, g, b, r, g, b, r, g, b, r, g, b, r, g, b, r, g, b, r, g, b, r, g, b,
                                          r, g, b, r, g, b, r, g, b, r, g, b, r, g, b, r, g, b, r, g, b, r, g, b};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  return texture;
}

unsigned int layerShade = 0, layerLight = 0;

// A shade and light pair with a see-through panel and a line of text over part of it.
void DrawLayerParts() {
  DrawShadeAndLight(100, 100, 300, 240, 0.0f, 1.0f, layerShade, layerLight);
  DrawDarkPanel(250, 200, 420, 320, 0.6f);
  const float green[3] = {0.2f, 1.0f, 0.3f};
  DrawTextAt(kLargeFont, 120, 210, 0, "Lap 3", green, 1.0f);
}

// A picture that differs from pixel to pixel, as the scene under the HUD does.
void DrawGradient() {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  PushOrthoProjection(0, 1, 0, 1);
  glLoadIdentity();
  glBegin(GL_QUADS);
  glColor3f(0.9f, 0.1f, 0.4f);
  glVertex2f(0, 0);
  glColor3f(0.1f, 0.8f, 0.2f);
  glVertex2f(1, 0);
  glColor3f(0.3f, 0.3f, 0.9f);
  glVertex2f(1, 1);
  glColor3f(1.0f, 1.0f, 0.6f);
  glVertex2f(0, 1);
  glEnd();
  PopProjection();
  glColor4f(1, 1, 1, 1);
}

std::vector<unsigned char> ReadArea(int width, int height) {
  std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// The picture with the baked layer's parts laid over it as the composite does, against
// the same parts drawn directly: the pixels the parts change and the largest difference.
void CompareWithDirect(const BakedLayer& layer, void (*draw)(), int width, int height, int* changed, int* worst) {
  glViewport(0, 0, width, height);
  DrawGradient();
  const std::vector<unsigned char> bare = ReadArea(width, height);
  PushOverlayProjection();
  glLoadIdentity();
  draw();
  PopProjection();
  const std::vector<unsigned char> direct = ReadArea(width, height);
  DrawGradient();
  PushOverlayProjection();
  glLoadIdentity();
  for (int i = 0; i < layer.count; ++i) {
    const BakedPart& p = layer.parts[i];
    DrawShadeAndLight(p.x0, p.y0, p.x1, p.y1, 0.0f, 1.0f, p.shade, p.light);
  }
  PopProjection();
  const std::vector<unsigned char> baked = ReadArea(width, height);
  *changed = *worst = 0;
  for (size_t i = 0; i < direct.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) {
      if (direct[i + c] != bare[i + c]) ++*changed;
      *worst = std::max(*worst, std::abs(int(direct[i + c]) - int(baked[i + c])));
    }
}

// A frame of four dark panels about an empty middle.
void DrawFrameParts() {
  DrawDarkPanel(100, 100, 500, 140, 0.5f);
  DrawDarkPanel(100, 360, 500, 400, 0.5f);
  DrawDarkPanel(100, 140, 140, 360, 0.5f);
  DrawDarkPanel(460, 140, 500, 360, 0.5f);
}

}  // namespace

// The parts drawn once and laid over the picture give the picture of drawing them
// over it directly, on a screen wider than 4:3 (whose design space does not fall on
// whole pixels); the layer is drawn again only when its key or the window's size
// changes.
TEST_F(GlTest, LayerDrawnOnceGivesThePictureOfItsPartsDrawnDirectly) {
  tgaTextures[kTgaFont].texture = SolidTexture(255, 255, 255);
  layerShade = SolidTexture(120, 160, 200);
  layerLight = SolidTexture(60, 30, 0);
  const int width = 800, height = 450;
  SetDrawingArea(width, height);

  BakedLayer layer;
  EXPECT_FALSE(BakedLayerCurrent(layer, 7));
  // boxes side by side on whole pixels; two reach off the screen, the last wholly, and
  // the second holds the panel only in part of it
  const float rects[4][4] = {{100, 100, 300, 240}, {300, 180, 2000, 240}, {100, 240, 2000, 330}, {3000, 0, 3100, 10}};
  BakeLayer(layer, 7, rects, 4, DrawLayerParts);
  ASSERT_EQ(layer.count, 3);
  EXPECT_TRUE(BakedLayerCurrent(layer, 7));
  EXPECT_FALSE(BakedLayerCurrent(layer, 8));
  EXPECT_NEAR(layer.parts[1].x1, 420.0f, 0.01f);  // narrowed to the panel's right edge
  EXPECT_NEAR(layer.parts[1].y0, 200.0f, 0.01f);
  EXPECT_EQ(TexSize(layer.parts[0].shade, GL_TEXTURE_WIDTH), 150);  // 200 units at 3/4 of a pixel
  int changed = 0, worst = 0;
  CompareWithDirect(layer, DrawLayerParts, width, height, &changed, &worst);
  EXPECT_GT(changed, 150 * 150);  // the parts cover a good share of the screen
  EXPECT_LE(worst, 2);            // a level or two of rounding, nothing more

  // a frame about an empty middle: the four boxes about the middle, nothing over it
  BakedLayer frame;
  const float screen[1][4] = {{0, 0, 800, 600}};
  BakeLayer(frame, 1, screen, 1, DrawFrameParts);
  ASSERT_EQ(frame.count, 4);
  float area = 0;
  for (int i = 0; i < frame.count; ++i)
    area += (frame.parts[i].x1 - frame.parts[i].x0) * (frame.parts[i].y1 - frame.parts[i].y0);
  EXPECT_NEAR(area, 400 * 300 - 320 * 220, 400 * 4);
  CompareWithDirect(frame, DrawFrameParts, width, height, &changed, &worst);
  EXPECT_GT(changed, 3 * 25000);  // colour values of the frame's 27900 pixels
  EXPECT_LE(worst, 2);

  SetDrawingArea(1024, 768);
  EXPECT_FALSE(BakedLayerCurrent(layer, 7));
  ForgetDrawingArea();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---- renderer set-up and shaders --------------------------------------------------------

TEST_F(GlTest, InitRendererSetsStateTargetsAndPrograms) {
  screenWidth = 1024;
  screenHeight = 768;
  gameState = 0;
  ASSERT_TRUE(StartRenderer());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(gameState, 1);
  EXPECT_EQ(selectedCar, 0);
  EXPECT_EQ(selectedTrack, 1);
  EXPECT_EQ(menuClock, 40.0f);
  EXPECT_TRUE(multitextureAvailable);
  EXPECT_GE(maxTextureUnits, 2);
  EXPECT_EQ(TexSize(screenCopyTexture, GL_TEXTURE_WIDTH), 1024);
  EXPECT_EQ(TexSize(screenCopyTexture, GL_TEXTURE_HEIGHT), 768);
  for (unsigned int target : {blurTextureA, blurTextureB, reflectionTexture}) {
    EXPECT_EQ(TexSize(target, GL_TEXTURE_WIDTH), 256);
    EXPECT_EQ(TexSize(target, GL_TEXTURE_HEIGHT), 256);
    EXPECT_EQ(TexParam(target, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  }
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  GLint fogMode = 0;
  glGetIntegerv(GL_FOG_MODE, &fogMode);
  EXPECT_EQ(fogMode, GL_EXP2);
  EXPECT_NE(lightProgram, 0u);
  EXPECT_NE(treesProgram, 0u);
  EXPECT_EQ(dustEffects[3].count, 30);
  screenWidth = 800;
  screenHeight = 600;
}

TEST_F(GlTest, MissingOrZeroRangeEffectStopsTheStartNamingTheFile) {
  unlink("base/effects/dust.eff");
  EXPECT_FALSE(InitRenderer());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("base/effects/dust.eff"), std::string::npos);

  Bytes bad = DustFile();
  bad[64] = bad[65] = bad[66] = bad[67] = 0;  // fadeRange 0
  WriteFile("base/effects/dust.eff", bad);
  boxes.clear();
  EXPECT_FALSE(InitRenderer());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("base/effects/dust.eff"), std::string::npos);
}

TEST_F(GlTest, MissingShaderFailsSilently) {
  unlink("base/shaders/TreesPS.glsl");
  EXPECT_FALSE(BuildShaderPrograms());
  EXPECT_TRUE(boxes.empty());
  EXPECT_NE(hdrProgram, 0u);  // the first three were built
}

TEST_F(GlTest, LinkFailureShowsOneBoxWithTheProgramLog) {
  WriteText("base/shaders/HDRPS.glsl", "void main() { gl_FragColor = vec4(1.0) syntax error }\n");
  EXPECT_FALSE(BuildShaderPrograms());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error linking shaders...");
  EXPECT_FALSE(boxes[0].text.empty());
  EXPECT_NE(blurProgram, 0u);
}

TEST_F(GlTest, ShaderSourceWithLongLinesIsReadWhole) {
  std::string source = "// " + std::string(5000, 'x') + "\n" + kPlainFragment;
  WriteText("long.glsl", source);
  char* text = ReadShaderSource("long.glsl");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), source);
  delete[] text;
  EXPECT_EQ(ReadShaderSource("none.glsl"), nullptr);
  // a long line in a real shader still compiles and links
  WriteText("base/shaders/BlurPS.glsl", source);
  EXPECT_TRUE(BuildShaderPrograms());
}

// A thunder lights the sky twice, at once and again just before the flash ends a
// third of a second later, dark in between: on the game's clock, at any frame rate.
TEST_F(GlTest, LightningFlashesTheSkyTwiceInAThirdOfASecond) {
  ASSERT_TRUE(BuildShaderPrograms());
  UseProgram(kLightSlot);
  const float kAmbient = 0.35f;
  for (float step : {1.0f, 1.67f, 4.0f, 6.5f}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    lightningPhase = 6.28f;                    // the thunder
    std::vector<std::pair<float, float>> sky;  // (game seconds after the thunder, sky light)
    for (int frame = 1; frame <= 40; ++frame) {
      SetVehicleLights(SceneLights(), step);
      sky.push_back({0.01f * step * float(frame), UniformValue(lightProgram, "light5Color")[0]});
    }
    EXPECT_GT(sky[0].second, kAmbient + 0.5f) << "no flash with the thunder";
    if (step < 2.0f) {
      EXPECT_GT(sky[0].second, 2.0f) << "a quick frame shows the flash near its full";
    }
    int flashes = 0;
    float lastLit = 0;
    bool lit = false;
    for (const auto& [time, light] : sky) {
      EXPECT_GE(light, kAmbient - 1e-6f) << time;
      EXPECT_LE(light, 2.0f + kAmbient + 1e-5f) << time;
      if (time > 0.1f && time < 0.2f) {
        EXPECT_NEAR(light, kAmbient, 1e-6f) << "dark between the flashes, " << time;
      }
      if (light > kAmbient + 1e-4f) {
        if (!lit) ++flashes;
        lastLit = time;
      }
      lit = light > kAmbient + 1e-4f;
    }
    EXPECT_EQ(flashes, 2);
    EXPECT_GT(lastLit, 0.314f - 0.01f * step);  // the second flash lasts to the end
    EXPECT_LT(lastLit, 0.314f + 0.01f * step);
    EXPECT_NEAR(UniformValue(lightProgram, "lightColor")[1], 1.0f, 1e-6f);  // the headlights stay
  }
  lightningPhase = 0.0f;
  UnbindProgram();
}

TEST_F(GlTest, UntexturedMeshSamplesWhiteNotTheLastTextureBound) {
  ASSERT_TRUE(BuildShaderPrograms());
  CreateWhiteTexture();
  GLuint red = 0;
  const unsigned char kRed[4] = {255, 0, 0, 255};
  glGenTextures(1, &red);
  glBindTexture(GL_TEXTURE_2D, red);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kRed);
  Ms3dModel model;  // one triangle whose material names no texture
  Bytes file = SimpleMs3d();
  ASSERT_TRUE(model.LoadModelFromMemory(file.data(), long(file.size())));
  glViewport(0, 0, 800, 600);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 2, 0, 1, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  UseProgram(kTreesSlot);  // samples its texture unit
  DrawModel(model);
  UnbindProgram();
  unsigned char rgb[3];
  ReadPixel(400, 100, rgb);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 255) << "the untextured mesh showed the red texture bound before it";
  EXPECT_EQ(rgb[2], 255);
  glDeleteTextures(1, &red);
}

TEST_F(GlTest, ModelSpaceLightsFollowThePlacement) {
  ASSERT_TRUE(BuildShaderPrograms());
  UseProgram(kLightSlot);
  SceneLights lights;
  lights.headlightPos[0] = Vec3(10, 2, -3);
  lights.headlightDir[0] = Vec3(1, 0, 0);
  SetVehicleLights(lights, 1.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  ReadModelViewIntoLightSpace();
  ComputeModelSpaceLights();
  UploadModelSpaceLights();
  std::vector<float> pos = UniformValue(lightProgram, "lightPos");
  EXPECT_FLOAT_EQ(pos[0], 10);
  EXPECT_FLOAT_EQ(pos[2], -3);
  EXPECT_FLOAT_EQ(pos[3], 1);
  // a body at (10, 0, 0) turned 90 degrees about y sees the light 2 above its origin
  Transform body(Mat3::RotationY(kPi / 2), Vec3(10, 0, -3));
  Mat4 placement = Mat4::FromTransform(body);
  glLoadMatrixf(placement.m);
  ReadModelViewIntoLightSpace();
  ComputeModelSpaceLights();
  UploadModelSpaceLights();
  pos = UniformValue(lightProgram, "lightPos");
  EXPECT_NEAR(pos[0], 0, 1e-5f);
  EXPECT_NEAR(pos[1], 2, 1e-5f);
  EXPECT_NEAR(pos[2], 0, 1e-5f);
  std::vector<float> dir = UniformValue(lightProgram, "lightOri");
  // world +x is the body's +z after a quarter turn about y
  EXPECT_NEAR(dir[0], 0, 1e-5f);
  EXPECT_NEAR(dir[2], 1, 1e-5f);
  glLoadIdentity();
  UnbindProgram();
}

}  // namespace

// ---- race passes drawing a scene ------------------------------------------------------

// A scene of one truck standing at a given place with vehicle 0's axles, seen from
// the origin.
class PassTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(InitMultitexture());
    ASSERT_TRUE(BuildShaderPrograms());
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 800.0 / 600.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // truck 0 of the scene at position, wheels at rest
  void PlaceTruck(const Vec3& position) {
    SceneTruck& truck = scene.trucks[0];
    truck.inRace = truck.drawn = true;
    truck.body = Mat4::FromTransform(Transform(Mat3::Identity(), position));
    for (int w = 0; w < 4; ++w) {
      truck.wheelPlacement[w] = WheelPlacement(3.77f, 4.29f, w, 0.82f, 0, 0);
      truck.dustPoint[w] = position;
    }
  }
  SceneFrame scene;
};

TEST_F(PassTest, VehicleReflectionOnlyOnTheBody) {
  // the test light shader shows light5Color x RefInt: bright where the body is drawn
  PlaceTruck(Vec3(-1, -0.5f, -3));
  Ms3dModel body;
  Bytes file = SimpleMs3d();
  ASSERT_TRUE(body.LoadModelFromMemory(file.data(), long(file.size())));
  scene.trucks[0].bodyModel = &body;
  UseProgram(kLightSlot);
  lightningPhase = 0;
  SetVehicleLights(scene.lights, 1.0f);
  SetUniform1f(kRefInt, 0.5f);
  DrawVehicles(scene);
  unsigned char rgb[3];
  ReadPixel(400, 300, rgb);
  EXPECT_GT(rgb[0], 70) << "the body is drawn with the reflection on";
  // afterwards unit 1 is off and "RefInt" 0, so the track drawn next shows none (the
  // light program as the next pass binds it: the bodies may have been drawn by one
  // of its variants with fewer headlights)
  UseProgram(kLightSlot);
  EXPECT_NEAR(UniformValue(lightProgram, "RefInt")[0], 0.0f, 1e-6f);
  SelectTextureUnit(1);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  SelectTextureUnit(0);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  UnbindProgram();
}

// The record truck blends over the scene where the scene shows it, and hides nothing
// drawn after it: it writes no depth.
TEST_F(PassTest, GhostIsSeeThroughAndWritesNoDepth) {
  Ms3dModel body;
  Bytes file = SimpleMs3d();
  ASSERT_TRUE(body.LoadModelFromMemory(file.data(), long(file.size())));
  glDisable(GL_TEXTURE_2D);
  SceneGhost ghost;
  ghost.bodyModel = &body;
  ghost.body = Mat4::FromTransform(Transform(Mat3::Identity(), Vec3(-1, -0.5f, -3)));
  auto centre = [] {
    unsigned char rgb[3];
    ReadPixel(400, 300, rgb);
    float depth = 0;
    glReadPixels(400, 300, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return std::pair<int, float>(rgb[0], depth);
  };
  glEnable(GL_DEPTH_TEST);
  DrawGhost(ghost);
  EXPECT_EQ(centre().first, 0) << "drawn while the scene hides it";
  ghost.visible = true;
  DrawGhost(ghost);
  const auto [red, depth] = centre();
  EXPECT_GT(red, 40) << "the ghost is drawn";
  EXPECT_LT(red, 200) << "and seen through";
  EXPECT_EQ(depth, 1.0f) << "the ghost wrote depth";
}

// The dust cloud moves on with every frame, and shows only at the wheels the scene
// says throw it (not before the start, not off the dusty road: game/scene_frame.cpp).
TEST_F(PassTest, DustMovesOnEveryFrameAndShowsOnlyWhereThrown) {
  PlaceTruck(Vec3(0, 0, -8));
  scene.camera.viewer = Vec3(0, 0, 0);
  scene.step = 1.0f;
  ParticleEffect& dust = dustEffects[0];
  Bytes file = DustFile();
  ASSERT_TRUE(ParseEffect(dust, file.data(), long(file.size())));
  dust.respawn = true;
  dust.spawnAlpha = 1.0f;
  glDisable(GL_TEXTURE_2D);
  auto litPixels = [] {
    std::vector<unsigned char> frame(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    int lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4) lit += frame[i] > 20;
    return lit;
  };
  UpdateWheelDust(scene);
  EXPECT_EQ(litPixels(), 0);
  EXPECT_GT(dust.particles[0].alpha, 0.0f) << "advanced all the same";
  scene.trucks[0].dustShown[2] = true;
  UpdateWheelDust(scene);
  EXPECT_GT(litPixels(), 100);
  // a truck that left the race throws none and its cloud stands still
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene.trucks[0].inRace = false;
  const Vec3 velocity = dust.particles[0].velocity;
  UpdateWheelDust(scene);
  EXPECT_EQ(litPixels(), 0);
  EXPECT_EQ(dust.particles[0].velocity.x, velocity.x);
  EXPECT_EQ(dust.particles[0].velocity.z, velocity.z);
  // back in, its grains (respawned every step by this file) blow along the drift
  scene.trucks[0].inRace = true;
  scene.trucks[0].dustDrift = Vec3(500, 0, 0);
  UpdateWheelDust(scene);
  EXPECT_GE(dust.particles[0].velocity.x, 499.0f);
  EXPECT_LT(dust.particles[0].velocity.x, 520.0f);
}

namespace {

GLuint BoundProgram() {
  GLint name = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &name);
  return GLuint(name);
}

// The headlights a draw keeps: those whose beam reaches the box (in front of the lamp,
// near enough, not too far off the beam's axis), packed into the first slots of the
// variant with that many headlights.
TEST_F(PassTest, DrawsKeepOnlyTheHeadlightsThatReachTheirBox) {
  UseProgram(kLightSlot);
  const GLuint full = lightProgram;
  // the box: x 0..10, y 0..2, z -5..5
  const float boxMin[3] = {0, 0, -5}, boxMax[3] = {10, 2, 5};
  struct Lamp {
    float pos[3], axis[3];
  };
  const Lamp lamps[4] = {
      {{-3, 1, 0}, {-1, 0, 0}},  // behind the box, facing away: nothing of it in front
      {{20, 1, 0}, {0, 0, 0}},   // an empty slot
      {{20, 1, 0}, {-1, 0, 0}},  // facing the box
      {{5, 10, 0}, {0, 1, 0}},   // above it, facing up: the box is all behind it
  };
  for (int i = 0; i < 4; ++i) {
    SetUniform4f(Uniform(kLightPos + i), lamps[i].pos[0], lamps[i].pos[1], lamps[i].pos[2], 1);
    SetUniform3f(Uniform(kLightOri + i), lamps[i].axis[0], lamps[i].axis[1], lamps[i].axis[2]);
    SetUniform4f(Uniform(kLightColor + i), 0.1f * float(i + 1), 0, 0, 1);
  }
  SetUniform1f(kRefInt, 0.25f);
  SelectHeadlightsFor(boxMin, boxMax);
  GLuint bound = BoundProgram();
  EXPECT_NE(bound, full) << "one headlight reaches the box: a variant with one slot";
  // its first slot holds the third lamp, and it has what the game set before
  EXPECT_EQ(UniformValue(bound, "lightPos")[0], 20.0f);
  EXPECT_EQ(UniformValue(bound, "lightOri")[0], -1.0f);
  EXPECT_NEAR(UniformValue(bound, "lightColor")[0], 0.3f, 1e-6f);
  EXPECT_NEAR(UniformValue(bound, "RefInt")[0], 0.25f, 1e-6f);

  // the lamp above, turned down, now reaches the box too: the full program is not
  // needed for two, and the lamps keep their order
  SetUniform3f(Uniform(kLightOri + 3), 0, -1, 0);
  SelectHeadlightsFor(boxMin, boxMax);
  GLuint two = BoundProgram();
  EXPECT_NE(two, full);
  EXPECT_NE(two, bound);
  EXPECT_EQ(UniformValue(two, "lightPos")[0], 20.0f);

  // every slot lit and facing the box: all four, slots as set; while the paint's
  // reflection is on, the variant that mirrors, and without it the full program
  for (int i = 0; i < 4; ++i) {
    SetUniform4f(Uniform(kLightPos + i), 30, 1, float(i), 1);
    SetUniform3f(Uniform(kLightOri + i), -1, 0, 0);
  }
  SelectHeadlightsFor(boxMin, boxMax);
  GLuint mirroring = BoundProgram();
  EXPECT_NE(mirroring, full);
  EXPECT_NEAR(UniformValue(mirroring, "RefInt")[0], 0.25f, 1e-6f);
  EXPECT_EQ(UniformValue(mirroring, "lightPos")[2], 0.0f);
  SetUniform1f(kRefInt, 0.0f);
  SelectHeadlightsFor(boxMin, boxMax);
  EXPECT_EQ(BoundProgram(), full);
  EXPECT_EQ(UniformValue(lightProgram, "lightPos")[2], 0.0f);
  EXPECT_EQ(UniformValue(lightProgram, "RefInt")[0], 0.0f);
  SetUniform1f(kRefInt, 0.25f);

  // in front of the lamp is not enough: too far away, or so far off the beam's axis
  // that its cone gives the box nothing that shows
  const Lamp more[4] = {
      {{3010, 1, 0}, {-1, 0, 0}},  // facing the box from 3000 units
      {{5, 1, -60}, {1, 0, 0}},    // beside it: the box 83 degrees off the axis
      {{20, 1, 0}, {-1, 0, 0}},    // facing it
      {{5, 1, -10}, {1, 0, 0}},    // beside it, near: the box reaches into the cone
  };
  for (int i = 0; i < 4; ++i) {
    SetUniform4f(Uniform(kLightPos + i), more[i].pos[0], more[i].pos[1], more[i].pos[2], 1);
    SetUniform3f(Uniform(kLightOri + i), more[i].axis[0], more[i].axis[1], more[i].axis[2]);
  }
  SelectHeadlightsFor(boxMin, boxMax);
  GLuint near = BoundProgram();
  EXPECT_EQ(near, two) << "two of the four give the box light";
  EXPECT_EQ(UniformValue(near, "lightPos")[0], 20.0f) << "the lamp facing it first, the near one after";
  UnbindProgram();
}

}  // namespace
