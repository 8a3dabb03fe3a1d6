// Trees and foliage: position, normal and texture coordinate in the model's space.
varying vec3 modelPos;
varying vec3 modelNormal;

void main() {
  modelPos = gl_Vertex.xyz;
  modelNormal = gl_Normal;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  vec4 eyePos = gl_ModelViewMatrix * gl_Vertex;
  gl_FogFragCoord = abs(eyePos.z);  // depth is exact across large triangles
  gl_Position = ftransform();
}
