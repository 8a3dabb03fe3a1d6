// The one GL wrapper of the game: the system GL headers and the ARB entry points
// the renderer fetches at run time. Files that draw include this, not GL/gl.h.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cmath>

// multitexture, fetched by InitMultitexture
extern PFNGLMULTITEXCOORD1FARBPROC pglMultiTexCoord1fARB;
extern PFNGLMULTITEXCOORD2FARBPROC pglMultiTexCoord2fARB;
extern PFNGLMULTITEXCOORD3FARBPROC pglMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD4FARBPROC pglMultiTexCoord4fARB;
extern PFNGLACTIVETEXTUREARBPROC pglActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC pglClientActiveTextureARB;

// vertex buffers, fetched by InitVertexBuffers (null where the driver has none)
extern PFNGLGENBUFFERSARBPROC pglGenBuffersARB;
extern PFNGLBINDBUFFERARBPROC pglBindBufferARB;
extern PFNGLBUFFERDATAARBPROC pglBufferDataARB;
extern PFNGLDELETEBUFFERSARBPROC pglDeleteBuffersARB;

// shader objects, fetched by BuildShaderPrograms
extern PFNGLCREATEPROGRAMOBJECTARBPROC pglCreateProgramObjectARB;
extern PFNGLCREATESHADEROBJECTARBPROC pglCreateShaderObjectARB;
extern PFNGLCOMPILESHADERARBPROC pglCompileShaderARB;
extern PFNGLLINKPROGRAMARBPROC pglLinkProgramARB;
extern PFNGLGETINFOLOGARBPROC pglGetInfoLogARB;
extern PFNGLDELETEOBJECTARBPROC pglDeleteObjectARB;
extern PFNGLUSEPROGRAMOBJECTARBPROC pglUseProgramObjectARB;
extern PFNGLSHADERSOURCEARBPROC pglShaderSourceARB;
extern PFNGLATTACHOBJECTARBPROC pglAttachObjectARB;
extern PFNGLGETOBJECTPARAMETERIVARBPROC pglGetObjectParameterivARB;
extern PFNGLGETUNIFORMLOCATIONARBPROC pglGetUniformLocationARB;
extern PFNGLUNIFORM4FARBPROC pglUniform4fARB;
extern PFNGLUNIFORM3FARBPROC pglUniform3fARB;
extern PFNGLUNIFORM2FARBPROC pglUniform2fARB;
extern PFNGLUNIFORM1FARBPROC pglUniform1fARB;
extern PFNGLUNIFORM1IARBPROC pglUniform1iARB;
extern PFNGLUNIFORMMATRIX4FVARBPROC pglUniformMatrix4fvARB;

// One camera-facing quad as two triangles of a GL_TRIANGLES batch, with the corners
// a = P - u, b = P + r, c = P - r, d = P + u (the rain streaks and dust grains).
inline void EmitFacingQuad(const double a[3], const double b[3], const double c[3], const double d[3]) {
  glTexCoord2f(1, 0);
  glVertex3dv(a);
  glTexCoord2f(0, 0);
  glVertex3dv(b);
  glTexCoord2f(1, 1);
  glVertex3dv(c);
  glVertex3dv(c);
  glTexCoord2f(0, 0);
  glVertex3dv(b);
  glTexCoord2f(0, 1);
  glVertex3dv(d);
}

// The same quad about the point P facing the eye E: V the unit vector from P to E,
// r = V x (0, 1, 0) and u = V x r (neither normalised again), r and the level part
// of u scaled by across, the upright part of u by upright.
inline void EmitFacingQuadAt(double px, double py, double pz, double ex, double ey, double ez, double across,
                             double upright) {
  double vx = ex - px, vy = ey - py, vz = ez - pz;
  double len = std::sqrt(vx * vx + vy * vy + vz * vz);
  if (len > 1e-9) {
    vx /= len;
    vy /= len;
    vz /= len;
  }
  double rx = -vz, ry = 0.0, rz = vx;
  double ux = vy * rz - vz * ry, uy = vz * rx - vx * rz, uz = vx * ry - vy * rx;
  rx *= across;
  rz *= across;
  ux *= across;
  uz *= across;
  uy *= upright;
  const double a[3] = {px - ux, py - uy, pz - uz}, b[3] = {px + rx, py + ry, pz + rz};
  const double c[3] = {px - rx, py - ry, pz - rz}, d[3] = {px + ux, py + uy, pz + uz};
  EmitFacingQuad(a, b, c, d);
}
