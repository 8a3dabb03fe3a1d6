// Helpers shared by the renderer's own files; other subsystems use render.h.
#pragma once
#include <vector>

#include "platform/files.h"
#include "render/gl.h"
#include "render/render.h"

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

// Sets the trees program's uniforms from the model-space light set (program bound);
// e is the flash level of TreesAmbientLevel.
void SetTreesUniforms(float ambient, float e);

// The placement of wheel w (0, 1 front; 2, 3 rear) on a truck body, in body space:
// the axle distances are columns 3 and 4 of the vehicle table.
Mat4 WheelPlacement(float frontAxle, float rearAxle, int wheel, float extension, float spin, float steer);
// The same for a garage wheel (drawing order 0..3): no roll, no steering.
Mat4 GarageWheelPlacement(float frontAxle, float rearAxle, int order);
// Turns on (texture unit 1 with the reflection image, "RefInt" 1) or off the
// paint's reflection; the light program is bound.
void SetBodyReflection(bool on);
