// What the renderer makes of a model: the texture of each material and the GL
// objects' release. The model itself, its reader and its surface classes are in
// assets/models.cpp; the vertex buffers and the drawing in model_draw.cpp.
#include <cstring>
#include <string>

#include "render/render_local.h"

// The vertex-buffer entry points, fetched by InitVertexBuffers (null without the
// extension); they live with the models, whose draw data owns and releases the buffers.
PFNGLGENBUFFERSARBPROC pglGenBuffersARB = nullptr;
PFNGLBINDBUFFERARBPROC pglBindBufferARB = nullptr;
PFNGLBUFFERDATAARBPROC pglBufferDataARB = nullptr;
PFNGLDELETEBUFFERSARBPROC pglDeleteBuffersARB = nullptr;

ModelGl::~ModelGl() {
  for (const MeshBuffer& mesh : meshes) {
    GLuint buffer = mesh.buffer;
    if (buffer != 0 && pglDeleteBuffersARB) pglDeleteBuffersARB(1, &buffer);
  }
  for (unsigned int texture : textures) {
    GLuint name = texture;
    if (name != 0) glDeleteTextures(1, &name);
  }
}

ModelGl& DrawDataOf(ModelBase& model) {
  // the renderer is the only maker of a model's draw data, so it is always a ModelGl
  if (!model.drawData) model.drawData = std::make_unique<ModelGl>();
  return static_cast<ModelGl&>(*model.drawData);
}

const ModelGl* FindDrawData(const ModelBase& model) { return static_cast<const ModelGl*>(model.drawData.get()); }

unsigned int MaterialTexture(const ModelBase& model, int32_t material) {
  const ModelGl* gl = FindDrawData(model);
  if (!gl || material < 0 || size_t(material) >= gl->textures.size()) return 0;
  return gl->textures[size_t(material)];
}

void LoadMaterialTextures(ModelBase& model) {
  ModelGl& gl = DrawDataOf(model);
  for (unsigned int texture : gl.textures) {
    GLuint name = texture;
    if (name != 0) glDeleteTextures(1, &name);
  }
  gl.textures.assign(size_t(model.materialCount), 0);
  for (int32_t m = 0; m < model.materialCount; ++m) {
    const char* name = model.materials[m].textureFile;
    if (!name || !name[0] || !IsSafeContentPath(name)) continue;
    // names written with backslashes are the same relative paths here
    std::string path(name);
    for (char& c : path)
      if (c == '\\') c = '/';
    if (strstr(name, ".tga"))
      gl.textures[size_t(m)] = LoadTgaTextureRepeat(path.c_str());
    else
      gl.textures[size_t(m)] = LoadBmpTexture(path.c_str());
  }
}
