// Rendering and assets: models, textures, renderer set-up, shaders and the light
// set, world passes, post-processing, particles, vehicles, the garage scene.
// GL types are kept out of this header; texture and program names are unsigned.
#pragma once
#include <cstdint>

#include "assets/models.h"
#include "math/units.h"
#include "math/vec.h"

// ---- textures -----------------------------------------------------------------------
// A TGA image kept together with its texture object.
class TgaTexture {
 public:
  TgaTexture() = default;
  ~TgaTexture();
  TgaTexture(const TgaTexture&) = delete;
  TgaTexture& operator=(const TgaTexture&) = delete;

  unsigned int texture = 0xffffffffu;  // all bits set until loaded
  int width = 0;
  int height = 0;
  unsigned char* pixels = nullptr;  // RGB or RGBA rows in file order; owned
  int components = 0;               // 3 or 4; 0 until loaded
};

// RGB image from the BMP reader: bottom row first, 3 bytes a pixel; owned buffer.
struct RgbImage {
  int width = 0;
  int height = 0;
  unsigned char* pixels = nullptr;
};

extern TgaTexture tgaTextures[21];       // base/textures/tex00.tga .. tex20.tga
extern unsigned int bmpTextures[101];    // slots 0..50 from tex00.bmp .. tex50.bmp
extern unsigned int startupTextures[4];  // tex42, tex41, tex00, tex40 .bmp

bool LoadTgaTexture(TgaTexture& texture, const char* path, int filterMode);
void ReleaseTgaTexture(TgaTexture& texture, bool deleteTexture);
unsigned int LoadTgaTextureRepeat(const char* path);  // 0 on failure
RgbImage* ReadBmpImage(const char* path);             // null when none
void FreeRgbImage(RgbImage* image);
unsigned int LoadBmpTexture(const char* path);  // 0 on failure
bool LoadTgaTextureTable();
bool LoadStartupTextures();
bool LoadBmpTextureTable();
// Parses a TGA/BMP file held in memory (the readers behind the loaders). The
// result owns its pixels; false for a file the game refuses.
bool ParseTga(const unsigned char* data, long size, TgaTexture& out);
RgbImage* ParseBmp(const unsigned char* data, long size);

// ---- models ----------------------------------------------------------------------------
// The model data and its reader are in assets/models.h. What the renderer makes of a
// model (the texture of each material, a vertex buffer per mesh) is kept in the
// model's drawData and goes back to GL when the model is released or destroyed.

// Loads the texture each material names (a context is needed); a name that
// IsSafeContentPath refuses, or a missing file, leaves the material untextured.
void LoadMaterialTextures(ModelBase& model);
// Puts every mesh's triangles into a vertex buffer, corners in drawing order, so
// that a draw hands the renderer one call a mesh; false where the driver has none.
bool BuildVertexBuffers(ModelBase& model);
void DrawModel(const Ms3dModel& model);
// The same with the first mesh drawn after all the others (a floor that what stands
// on it and the walls round it hide in part: those pixels are then refused by the
// depth test instead of shaded first and painted over).
void DrawModelFirstMeshLast(const Ms3dModel& model);
// The same, the light program bound, with the runs nearest to the eye (model space)
// first: what they hide is then refused by the depth test instead of shaded first
// and painted over. Opaque models only (blending would see the order).
void DrawModelNearFirst(const Ms3dModel& model, const Vec3& eye);

// ---- renderer set-up --------------------------------------------------------------------
extern bool multitextureAvailable;      // [true]
extern int maxTextureUnits;             // [1]
extern unsigned int screenCopyTexture;  // display size, RGBA
extern unsigned int blurTextureA;       // 256 x 256
extern unsigned int blurTextureB;       // 256 x 256, previous glow as luminance
extern unsigned int blurTextureC;       // 256 x 256, the glow's middle step (render targets only)
extern unsigned int reflectionTexture;  // 256 x 256; 128 x 128 when the safety net halves it (ReflectionSize)
extern unsigned int whiteTexture;       // 1 x 1 white: what an untextured mesh samples
bool InitRenderer();
bool HasExtension(const char* extensionList, const char* name);
bool InitMultitexture();
// Fetches the vertex-buffer entry points; false (models drawn corner by corner)
// where the driver lacks them.
bool InitVertexBuffers();
// Selects a texture unit (0 or 1) through the fetched multitexture entry point.
void SelectTextureUnit(int unit);
// Makes the 1 x 1 white texture on the current context.
void CreateWhiteTexture();

// ---- shader programs and the light set ---------------------------------------------
extern unsigned int lightProgram, blurProgram, hdrProgram, treesProgram, skyProgram;  // GL programs, whole run
// The headlights of each truck slot (world space), handed over by the race step
// (HandSimToRenderer) and kept between races; the passes read the SceneLights the
// game fills from them.
extern Vec3 headlightPos[4];
extern Vec3 headlightDir[4];   // their beam axes, world space
extern Mat4 lightSpaceMatrix;  // placement of the model about to be drawn
// The lightning's flash phase: 6.28 at a thunder (game/frame.cpp), run down by the
// light set of every frame (SetVehicleLights, render/scene.h); the sky, the clouds and
// the trees flash with it. Whole run.
extern float lightningPhase;
bool BuildShaderPrograms();
char* ReadShaderSource(const char* path);  // owned text (free with delete[]), or null
void ComputeModelSpaceLights();
void UploadModelSpaceLights();
void InvertMatrix4(Mat4& matrix);
// Reads the current model-view matrix into lightSpaceMatrix.
void ReadModelViewIntoLightSpace();
// The light set in the space of a model drawn at this placement (model to scene
// space), ready for UploadModelSpaceLights; the model-view matrix is left as it was.
void ComputeLightsAt(const Mat4& placement);
// The same for a model drawn where it stands (the track, the garage, the trees).
void ComputeWorldSpaceLights();
// The light program's plain material: grey ambient and white diffuse, no specular,
// no glow, at this ambient level (light program bound).
void SetPlainMaterial(float ambient);
// The four headlights' colour, grey at this level (light program bound).
void SetHeadlightColours(float level);
// The four model-space headlight positions and directions, for the trees program.
extern Vec3 modelLightPos[5];
extern Vec3 modelLightDir[4];
extern Vec3 modelEye;

// ---- world passes ------------------------------------------------------------------------
struct RainDrop {
  Vec3 position;
};
extern RainDrop rainDrops[1200];  // world positions; scattered at start-up, moved by every rain drawn
extern float cloudScroll;         // texture units the first cloud layer has drifted; grows with every sky drawn
void ScatterRainDrops();
// The reflection image in the menus: the garage seen from its middle towards the eye,
// swaying with the menus' clock (the race's is in render/scene.h); the frame's
// projection is given back at this field of view.
void DrawGarageReflection(float clock, const Vec3& eye, double fieldOfView);
void DrawSkyBox(float centreX, float bottomY, float centreZ, float width, float height, float depth);
// The projection of the frame at this field of view (degrees) over the whole drawing
// area, the model-view matrix current and cleared.
void SetFrameProjection(double fieldOfView);

// ---- the frame's passes -------------------------------------------------------------------
void ClearFrame();  // colour and depth cleared, model-view back to identity
// The race's 3D scene cleared in its viewport (and nothing else of the window),
// blending, lighting and fog off.
void BeginRaceScene();
// The trucks, track, sky, ghost, dust and rain passes draw a SceneFrame (render/scene.h).
// The lightning rule of the trees' ambient: 1.2 max(cos phase, 0) + 0.5 while flashing.
float TreesAmbientLevel();
// Trees with the trees program in world-space light, not culled; flash is the level
// of TreesAmbientLevel.
void DrawTrees(const Ms3dModel* trees, float ambient, float flash);
// Around what is drawn over the scene unlit and without fog (the route markers);
// the end turns fog back on and leaves lighting off.
void BeginUnlitOverlay();
void EndUnlitOverlay();
void PlaceMenuLight();  // the scene light at the eye, for the menus' garage
// A flat layer over the picture: the projection matrix saved and replaced by the
// 800 x 600 overlay space (OverlayOrtho), or by an ortho of the caller's (near -1,
// far 1); the modelview matrix is current afterwards. PopProjection puts the saved
// projection back and leaves the modelview matrix current again.
void PushOverlayProjection();
void PushOrthoProjection(double left, double right, double bottom, double top);
void PopProjection();

// ---- render cost (the safety net for slow machines) ----------------------------------------
// Level 0 is the full picture, level 1 the reflection image at half its size, every
// further level the 3D scene 5 % of the window smaller, down to 50 %; see
// render_cost.cpp.
constexpr int kRenderCostLevels = 12;
extern int renderCostLevel;       // 0 (full) .. kRenderCostLevels - 1 [0]
extern bool renderCostLevelHeld;  // benchmarks and tests hold the level they set [false]
// The race and the menus both back to the full picture.
void ResetRenderCost();
// Once a frame with the frame's length and whether it is a race frame: steers the
// frame time towards 33 ms, a level down after half a second over 40 ms or two
// seconds more over 33 ms than under it, a level up after two seconds in which the
// level above would stay under 33 ms. The race and the menus keep a level each.
void UpdateRenderCostLevel(float frameMilliseconds, bool raceFrame);
int RenderScalePercent();  // the 3D scene's share of the window's width and height, per cent
float SceneScale();        // the same as a fraction
// The first level that draws the scene at this share of the window or less.
int RenderCostLevelForPercent(int percent);
int ReflectionSize();                     // the reflection image's width and height in pixels
int GlowImageSize(int full);              // the glow images' side for a full side of this many pixels
void SceneSize(int* width, int* height);  // pixels of the 3D scene
// The viewport of the 3D scene (the lower left corner of the window when scaled);
// the projection stays that of the whole window.
void SetSceneViewport();

// ---- render targets -----------------------------------------------------------------------
// Where the driver has framebuffer objects and the window 8 bits a channel, the 3D scene
// is drawn straight into the frame texture (screenCopyTexture), turned over so that it
// is rasterised as in the window, and the glow's steps into their images; otherwise
// into the back buffer and copied, for the same picture.
extern bool renderTargetsAllowed;  // false: every frame copies (tests compare the two) [true]
bool InitRenderTargets();          // after the render textures are made; false: copies only
bool RenderTargetsOn();            // made and allowed
// The scene's target bound, the projection and the turn of the triangles turned over;
// false (nothing changed) where the scene goes into the back buffer. Its clear is the
// caller's.
bool BeginSceneTarget();
// Back to the window with the projection and the turn as they were; true when the
// scene was drawn into the frame texture, which then holds it top row first.
bool EndSceneTarget();
// The reflection image's target at this size (its texture made anew at another);
// false where it is drawn into the back buffer's corner and copied. The end goes back
// to the window and is true when the image was drawn into its texture.
bool BeginReflectionTarget(int size);
bool EndReflectionTarget();
// The 3D scene's viewport and scissor box of this size: the lower left corner of the
// window, or the rows of the frame texture that stand for it.
void SetSceneViewportAndScissor(int width, int height);
void FrameTextureCopied();  // the frame texture now holds a copy of the back buffer
bool FrameTextureTurned();  // its rows run top first (the last scene was drawn into it)
// Draws go into this glow image (blurTextureA, B or C) until BindWindowTarget; false
// where they go into the back buffer.
bool BindGlowTarget(unsigned int texture);
void BindWindowTarget();

// ---- post-processing --------------------------------------------------------------------
void CopyFrameToScreenTexture();
// A glow step: the program that draws it and what it reads. Every step but the first
// reads the glow image of the step before; a blur runs along t or along s, and the
// last blur is kept for the next frame's tone mapping.
enum GlowProgram { kGlowBlur = 2, kGlowToneMap = 3 };
enum GlowStep {
  kGlowFromFrame = 0,   // reads the frame copy
  kGlowAlongT = 1,      // reads the glow image; a blur runs along t
  kGlowAlongSKept = 2,  // reads the glow image; a blur runs along s, kept for the next frame
};
void PostProcessStep(GlowProgram program, GlowStep kind);
// The whole glow: the frame copied, tone-mapped (twice, in one pass), blurred along t
// and then s.
void RunGlowChain();
// A part of the 2D layer over the picture that darkens it by one texture (shade)
// and adds another (glow), or (over not 0) lays a texture over it by the texture's
// alpha, in the 800 x 600 design space: t runs from 0 at y0 to 1 at y1, s from s0
// at x0 to s1 at x1. Layers do not overlap each other.
struct CompositeLayer {
  float x0, y0, x1, y1;
  float s0, s1;
  unsigned int shade, glow;  // texture names
  unsigned int over = 0;
};
// The picture and its glow over the whole drawing area, and these layers over it
// (at most eight), where the renderer can in the same pass.
void CompositeFrame(const CompositeLayer* layers = nullptr, int count = 0);
// A textured quad in the current 2D space (the menus' and the HUD's 800 x 600 design
// space): t from 0 at y0 to 1 at y1, s from s0 at x0 to s1 at x1.
void DrawOverlayQuad(float x0, float y0, float x1, float y1, float s0 = 0.0f, float s1 = 1.0f);

// ---- particle effects ---------------------------------------------------------------------
class ParticleEffect {
 public:
  ParticleEffect() = default;
  ~ParticleEffect();
  ParticleEffect(const ParticleEffect&) = delete;
  ParticleEffect& operator=(const ParticleEffect&) = delete;

  int count = 0;
  int blendMode = 0;
  float maxSize = 0;
  Vec3 drift;
  Vec3 velocityScale;
  float fadeScale = 0;
  int spawnSpread[3] = {0, 0, 0};
  Vec3 spawnOffset;
  int fadeRange = 0;
  float fadeDivisor = 1;
  float fadeBase = 0;
  float sizeGrowth = 0;
  float initialSize = 0;
  float speedDecay = 0;
  float spawnAlpha = 0;
  Vec3 color;
  bool respawn = false;

  struct Particle {
    bool alive = false;
    float alpha = 0, fadeRate = 0;
    Vec3 offset, velocity;
    float size = 0, speedFactor = 0;
  };
  Particle* particles = nullptr;  // count entries, owned
};
extern ParticleEffect dustEffects[4];  // one per truck slot
// Refuses (false) a missing or short file and one whose fadeRange or a spawnSpread
// component is 0.
bool ReadEffect(ParticleEffect& effect, const char* path);
bool ParseEffect(ParticleEffect& effect, const unsigned char* data, long size);
void UpdateEffect(ParticleEffect& effect, Hundredths frameTime, float bx, float by, float bz);
void DrawEffect(const ParticleEffect& effect, float ex, float ey, float ez, float vx, float vy, float vz,
                unsigned int texture);
// Sub-steps of one UpdateEffect call for a frame of this length.
int EffectSubSteps(Hundredths frameTime);

// ---- vehicles and the garage ---------------------------------------------------------------
// The trucks and the garage scene are drawn from render/scene.h's descriptions.
extern Ms3dModel* garageModel;      // base/garage/garage.ms3d
extern Ms3dModel* garageTreeModel;  // base/garage/trees.ms3d
void LoadGarageModels();
// The garage camera angles (degrees) at a menu clock value.
void GarageAngles(float clock, float* a, float* b);
