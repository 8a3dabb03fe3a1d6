// The one GL wrapper of the game: the system GL headers and the ARB entry points
// the renderer fetches at run time. Files that draw include this, not GL/gl.h.
#pragma once
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glext.h>

// multitexture, fetched by InitMultitexture
extern PFNGLMULTITEXCOORD1FARBPROC pglMultiTexCoord1fARB;
extern PFNGLMULTITEXCOORD2FARBPROC pglMultiTexCoord2fARB;
extern PFNGLMULTITEXCOORD3FARBPROC pglMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD4FARBPROC pglMultiTexCoord4fARB;
extern PFNGLACTIVETEXTUREARBPROC pglActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC pglClientActiveTextureARB;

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
