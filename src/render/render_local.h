// Helpers shared by the renderer's own files; other subsystems use render.h.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/scene.h"

// What the renderer made of one model, kept in the model's drawData: the texture of
// each material (0 = none) and, from the first draw, a vertex buffer per mesh. Its
// destructor hands the names back to GL, so they go whenever the model is released.
struct ModelGl : ModelDrawData {
  // a consecutive run of a mesh's corners with its bounding box (model space), so
  // that each run is lit only by the headlights that can reach it
  struct Run {
    int32_t first = 0, count = 0;  // corners
    float boxMin[3] = {0, 0, 0}, boxMax[3] = {0, 0, 0};
  };
  struct MeshBuffer {
    unsigned int buffer = 0;  // 0: none
    int32_t vertexCount = 0;
    std::vector<Run> runs;
  };
  std::vector<unsigned int> textures;  // one a material; empty until LoadMaterialTextures
  std::vector<MeshBuffer> meshes;      // one a mesh; empty until BuildVertexBuffers
  bool buffersBuilt = false;
  ~ModelGl() override;
};
// The model's draw data, made empty when it has none yet.
ModelGl& DrawDataOf(ModelBase& model);
const ModelGl* FindDrawData(const ModelBase& model);                     // null when none
unsigned int MaterialTexture(const ModelBase& model, int32_t material);  // 0 = none

// Builds the mipmap chain of an image into the bound 2D texture.
void UploadMipmaps(int components, int width, int height, const unsigned char* pixels);

// Every uniform the game sets, in one table; each program keeps its own locations
// (-1 where the program lacks the uniform, which GL ignores).
enum Uniform {
  kLightPos,
  kLight2Pos,
  kLight3Pos,
  kLight4Pos,
  kLight5Pos,
  kLightOri,
  kLight2Ori,
  kLight3Ori,
  kLight4Ori,
  kLightColor,
  kLight2Color,
  kLight3Color,
  kLight4Color,
  kLight5Color,
  kLightFocus,
  kLight2Focus,
  kLight3Focus,
  kLight4Focus,
  kAmbientColor,
  kMatAmbient,
  kMatDiffuse,
  kMatSpecular,
  kEmissive,
  kShininess,
  kCameraOri,
  kCameraPos,
  kDecal,
  kDecal2,
  kRefInt,
  kLightColorLocal,
  kTexOffset,
  kExposure,
  kGamma,
  kSkyColor,
  kCloudColor,
  kCloudShift,
  kUniformCount
};
enum ProgramSlot { kLightSlot, kBlurSlot, kHdrSlot, kTreesSlot, kSkySlot, kProgramCount };

extern const char* const kUniformNames[kUniformCount];
extern int uniformLocations[kProgramCount][kUniformCount];

void UseProgram(ProgramSlot slot);  // binds the program and makes its table current
void UnbindProgram();
// Set a uniform of the bound program.
void SetUniform4f(Uniform u, float a, float b, float c, float d);
void SetUniform3f(Uniform u, float a, float b, float c);
void SetUniform1f(Uniform u, float a);
void SetUniform1i(Uniform u, int a);
void SetUniform2f(Uniform u, float a, float b);
// While the light program is bound: draw what lies in this box (model space) with the
// headlights that can reach it, and only those (the picture stays the same).
bool LightProgramBound();
void SelectHeadlightsFor(const float boxMin[3], const float boxMax[3]);

// Whether a box (model space) lies wholly beyond one side of the view that clip (the
// projection times the model-view, column by column as GL keeps them) gives: then
// none of its triangles can give a pixel. A box across a side is kept.
bool BoxOutsideView(const float clip[16], const float boxMin[3], const float boxMax[3]);
// The projection times the model-view, as the vertices are taken to clip space.
void ClipMatrix(const float projection[16], const float modelView[16], float clip[16]);

// Sets the trees program's uniforms from the model-space light set (program bound);
// e is the flash level of TreesAmbientLevel.
void SetTreesUniforms(float ambient, float e);

// Turns on (texture unit 1 with the reflection image, "RefInt" 1) or off the
// paint's reflection; the light program is bound.
void SetBodyReflection(bool on);

// Around an untextured, unlit part of the 2D layer with alpha blending, in its own
// overlay projection; the end puts the state back as it was (render/ui_layer.cpp).
void BeginFlatLayer();
void EndFlatLayer();
// The 2D layer's see-through blending (source alpha over what lies below); while a
// layer is drawn once, its shade image takes only the darkening (render/ui_baked.cpp).
void UiAlphaBlendFunc();
