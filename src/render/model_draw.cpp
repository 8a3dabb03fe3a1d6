// Model drawing: one immediate-mode triangle list per mesh with the mesh
// material's texture; the caller chooses program, colour and placement.
#include "render/render_local.h"

void DrawModel(const Ms3dModel& model) {
  glDisable(GL_CULL_FACE);  // left off: callers that cull enable it again
  GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
  for (int32_t g = 0; g < model.meshCount; ++g) {
    const Ms3dMesh& mesh = model.meshes[g];
    int32_t material = mesh.materialIndex;
    if (material >= 0 && material < model.materialCount && model.materials[material].texture != 0) {
      glBindTexture(GL_TEXTURE_2D, model.materials[material].texture);
      glEnable(GL_TEXTURE_2D);
    } else {
      glDisable(GL_TEXTURE_2D);
    }
    glBegin(GL_TRIANGLES);
    for (int32_t i = 0; i < mesh.triangleCount; ++i) {
      int32_t index = mesh.triangleIndices[i];
      // the reader refuses bad indices; this keeps a hand-built model safe too
      if (index < 0 || index >= model.triangleCount) continue;
      const Ms3dTriangle& tri = model.triangles[index];
      bool inside = true;
      for (int k = 0; k < 3; ++k)
        if (tri.vertexIndices[k] < 0 || tri.vertexIndices[k] >= model.vertexCount) inside = false;
      if (!inside) continue;
      for (int k = 0; k < 3; ++k) {
        glNormal3fv(tri.normals[k]);
        glTexCoord2f(tri.s[k], tri.t[k]);
        glVertex3fv(model.vertices[tri.vertexIndices[k]].position);
      }
    }
    glEnd();
  }
  if (textured)
    glEnable(GL_TEXTURE_2D);
  else
    glDisable(GL_TEXTURE_2D);
}
