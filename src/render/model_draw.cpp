// Model drawing: one triangle list per mesh with the mesh material's texture; the
// caller chooses program, colour and placement. The corners sit in a vertex buffer
// per mesh, made at the first draw, in the order the triangles are listed: the
// renderer gets exactly the triangles it got corner by corner, in one call a mesh
// instead of three calls a corner.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "render/render_local.h"

namespace {

struct Corner {
  float position[3];
  float normal[3];
  float st[2];
};

// The triangles of a mesh that can be drawn: the reader refuses bad indices; this
// keeps a hand-built model safe too.
template <typename Visit>
void ForEachDrawnTriangle(const ModelBase& model, const Ms3dMesh& mesh, Visit visit) {
  for (int32_t i = 0; i < mesh.triangleCount; ++i) {
    int32_t index = mesh.triangleIndices[i];
    if (index < 0 || index >= model.triangleCount) continue;
    const Ms3dTriangle& tri = model.triangles[index];
    bool inside = true;
    for (int k = 0; k < 3; ++k)
      if (tri.vertexIndices[k] < 0 || tri.vertexIndices[k] >= model.vertexCount) inside = false;
    if (inside) visit(tri);
  }
}

void BindMeshTexture(const ModelBase& model, const Ms3dMesh& mesh) {
  int32_t material = mesh.materialIndex;
  unsigned int texture = material < model.materialCount ? MaterialTexture(model, material) : 0;
  if (texture != 0) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
  } else {
    // the fixed pipeline draws it plain; a shader samples its unit whatever the
    // switch says, and must find white there, not the last texture bound
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glDisable(GL_TEXTURE_2D);
  }
}

void DrawMeshCorners(const ModelBase& model, const Ms3dMesh& mesh) {
  glBegin(GL_TRIANGLES);
  ForEachDrawnTriangle(model, mesh, [&](const Ms3dTriangle& tri) {
    for (int k = 0; k < 3; ++k) {
      glNormal3fv(tri.normals[k]);
      glTexCoord2f(tri.s[k], tri.t[k]);
      glVertex3fv(model.vertices[tri.vertexIndices[k]].position);
    }
  });
  glEnd();
}

// Triangles a run: few enough that a run of the track stays within a stretch of
// road, enough that the draw calls stay few.
constexpr int32_t kRunTriangles = 192;

void DrawMeshBuffer(const ModelGl::MeshBuffer& mesh) {
  if (mesh.vertexCount == 0) return;
  pglBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.buffer);
  glVertexPointer(3, GL_FLOAT, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, position)));
  glNormalPointer(GL_FLOAT, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, normal)));
  glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, st)));
  if (!LightProgramBound()) {
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
    return;
  }
  // run after run in their order: the same triangles in the same order as one call
  for (const ModelGl::Run& run : mesh.runs) {
    SelectHeadlightsFor(run.boxMin, run.boxMax);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
  }
}

void FillRuns(ModelGl::MeshBuffer& mesh, const std::vector<Corner>& corners) {
  int32_t perRun = kRunTriangles * 3;
  mesh.runs.assign((corners.size() + size_t(perRun) - 1) / size_t(perRun), ModelGl::Run());
  for (size_t r = 0; r < mesh.runs.size(); ++r) {
    ModelGl::Run& run = mesh.runs[r];
    run.first = int32_t(r) * perRun;
    run.count = std::min(perRun, int32_t(corners.size()) - run.first);
    for (int i = 0; i < 3; ++i) run.boxMin[i] = run.boxMax[i] = corners[size_t(run.first)].position[i];
    for (int32_t c = run.first; c < run.first + run.count; ++c)
      for (int i = 0; i < 3; ++i) {
        run.boxMin[i] = std::min(run.boxMin[i], corners[size_t(c)].position[i]);
        run.boxMax[i] = std::max(run.boxMax[i], corners[size_t(c)].position[i]);
      }
  }
}

}  // namespace

bool BoxOutsideView(const float clip[16], const float boxMin[3], const float boxMax[3]) {
  // per side of the view, the corners beyond it: x < -w, x > w, y < -w, y > w,
  // z < -w (in front of the near plane) and z > w (past the far plane)
  int beyond[6] = {0, 0, 0, 0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    const float p[3] = {c & 1 ? boxMax[0] : boxMin[0], c & 2 ? boxMax[1] : boxMin[1], c & 4 ? boxMax[2] : boxMin[2]};
    float v[4];
    for (int r = 0; r < 4; ++r) v[r] = clip[r] * p[0] + clip[4 + r] * p[1] + clip[8 + r] * p[2] + clip[12 + r];
    for (int axis = 0; axis < 3; ++axis) {
      if (v[axis] < -v[3]) ++beyond[2 * axis];
      if (v[axis] > v[3]) ++beyond[2 * axis + 1];
    }
  }
  for (int side : beyond)
    if (side == 8) return true;
  return false;
}

void ClipMatrix(const float projection[16], const float modelView[16], float clip[16]) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += projection[4 * k + row] * modelView[4 * column + k];
      clip[4 * column + row] = sum;
    }
}

bool BuildVertexBuffers(ModelBase& model) {
  const ModelGl* built = FindDrawData(model);
  if (built && built->buffersBuilt) return true;
  if (!pglGenBuffersARB) return false;
  ModelGl& gl = DrawDataOf(model);
  gl.meshes.assign(size_t(model.meshCount), ModelGl::MeshBuffer());
  std::vector<Corner> corners;
  for (int32_t g = 0; g < model.meshCount; ++g) {
    ModelGl::MeshBuffer& mesh = gl.meshes[size_t(g)];
    corners.clear();
    ForEachDrawnTriangle(model, model.meshes[g], [&](const Ms3dTriangle& tri) {
      for (int k = 0; k < 3; ++k) {
        Corner c;
        const float* p = model.vertices[tri.vertexIndices[k]].position;
        for (int i = 0; i < 3; ++i) {
          c.position[i] = p[i];
          c.normal[i] = tri.normals[k][i];
        }
        c.st[0] = tri.s[k];
        c.st[1] = tri.t[k];
        corners.push_back(c);
      }
    });
    GLuint buffer = 0;
    pglGenBuffersARB(1, &buffer);
    pglBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    pglBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(corners.size() * sizeof(Corner)),
                     corners.empty() ? nullptr : corners.data(), GL_STATIC_DRAW_ARB);
    mesh.buffer = buffer;
    mesh.vertexCount = int32_t(corners.size());
    FillRuns(mesh, corners);
  }
  pglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.buffersBuilt = true;
  return true;
}

namespace {

// The vertex arrays of the models' buffers switched on, and off again with the
// texture switch put back as the draw found it.
void BeginBufferedDraw() {
  if (pglClientActiveTextureARB) pglClientActiveTextureARB(GL_TEXTURE0_ARB);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void EndBufferedDraw() {
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  pglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void RestoreTexturing(GLboolean textured) {
  if (textured)
    glEnable(GL_TEXTURE_2D);
  else
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

namespace {

// The meshes from the one numbered first round to the one before it.
void DrawMeshesFrom(const Ms3dModel& model, int32_t first) {
  glDisable(GL_CULL_FACE);  // left off: callers that cull enable it again
  GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
  // the buffers are a cache of what the model holds; making them changes nothing
  bool buffered = BuildVertexBuffers(const_cast<Ms3dModel&>(model));
  const ModelGl* gl = FindDrawData(model);
  if (buffered) BeginBufferedDraw();
  for (int32_t k = 0; k < model.meshCount; ++k) {
    const int32_t g = (first + k) % model.meshCount;
    const Ms3dMesh& mesh = model.meshes[g];
    BindMeshTexture(model, mesh);
    if (buffered) {
      DrawMeshBuffer(gl->meshes[size_t(g)]);
    } else {
      // corner by corner the model is drawn whole: every headlight that is on
      static const float kNear[3] = {-1e30f, -1e30f, -1e30f}, kFar[3] = {1e30f, 1e30f, 1e30f};
      SelectHeadlightsFor(kNear, kFar);
      DrawMeshCorners(model, mesh);
    }
  }
  if (buffered) EndBufferedDraw();
  RestoreTexturing(textured);
}

}  // namespace

void DrawModel(const Ms3dModel& model) { DrawMeshesFrom(model, 0); }

void DrawModelFirstMeshLast(const Ms3dModel& model) { DrawMeshesFrom(model, model.meshCount > 1 ? 1 : 0); }

void DrawModelNearFirst(const Ms3dModel& model, const Vec3& eye) {
  if (!LightProgramBound() || !BuildVertexBuffers(const_cast<Ms3dModel&>(model))) {
    DrawModel(model);
    return;
  }
  const ModelGl& gl = *FindDrawData(model);
  // every run of every mesh that can show, by the distance from the eye to its box:
  // the runs behind the camera or off to the side give no pixel, and their corners
  // would only be transformed and clipped away
  float projection[16], modelView[16], clip[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  ClipMatrix(projection, modelView, clip);
  struct Item {
    float distance2;
    int32_t mesh, run;
  };
  static std::vector<Item> items;
  items.clear();
  const float e[3] = {eye.x, eye.y, eye.z};
  for (int32_t g = 0; g < model.meshCount; ++g) {
    const ModelGl::MeshBuffer& mesh = gl.meshes[size_t(g)];
    if (mesh.vertexCount == 0) continue;
    for (int32_t r = 0; r < int32_t(mesh.runs.size()); ++r) {
      const ModelGl::Run& run = mesh.runs[size_t(r)];
      if (BoxOutsideView(clip, run.boxMin, run.boxMax)) continue;
      float d2 = 0;
      for (int i = 0; i < 3; ++i) {
        float d = e[i] < run.boxMin[i] ? run.boxMin[i] - e[i] : e[i] > run.boxMax[i] ? e[i] - run.boxMax[i] : 0.0f;
        d2 += d * d;
      }
      items.push_back({d2, g, r});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance2 < b.distance2; });
  glDisable(GL_CULL_FACE);  // left off, as DrawModel leaves it
  GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
  BeginBufferedDraw();
  int32_t bound = -1;
  for (const Item& item : items) {
    const ModelGl::MeshBuffer& mesh = gl.meshes[size_t(item.mesh)];
    if (item.mesh != bound) {
      bound = item.mesh;
      BindMeshTexture(model, model.meshes[item.mesh]);
      pglBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.buffer);
      glVertexPointer(3, GL_FLOAT, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, position)));
      glNormalPointer(GL_FLOAT, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, normal)));
      glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, st)));
    }
    const ModelGl::Run& run = mesh.runs[size_t(item.run)];
    SelectHeadlightsFor(run.boxMin, run.boxMax);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
  }
  EndBufferedDraw();
  RestoreTexturing(textured);
}
