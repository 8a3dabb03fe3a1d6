// Trees and foliage: position, normal and texture coordinate in the model's space,
// and the fog of the fixed-function state, worked out once per corner.
varying vec3 modelPos;
varying vec3 modelNormal;
varying float fogFactor;

void main() {
  modelPos = gl_Vertex.xyz;
  float normalLength = length(gl_Normal);  // a model without normals faces up
  modelNormal = normalLength > 0.0001 ? gl_Normal / normalLength : vec3(0.0, 1.0, 0.0);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  vec4 eyePos = gl_ModelViewMatrix * gl_Vertex;
  float fogDepth = gl_Fog.density * abs(eyePos.z);  // exponential squared
  fogFactor = clamp(exp(-fogDepth * fogDepth), 0.0, 1.0);
  gl_Position = ftransform();
}
