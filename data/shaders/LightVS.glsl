// Lit geometry (track, garage, truck bodies and wheels). The game hands the lights
// and the eye point over in the model's own space, so the lighting is done there.
// What changes slowly across a triangle is worked out here, once per corner: the
// distant sky light, the fog and where the reflected eye ray meets the reflection
// image. The headlight beams stay per pixel.
uniform vec4 light5Pos;
uniform vec3 cameraOri;

varying vec3 modelPos;
varying vec3 modelNormal;
// gl_TexCoord[0]: the surface texture in st, the texel of the reflection image in pq;
// shade: how much of the reflection the surface mirrors, the sky light on this
// corner and the fog factor (packed, so that few values are carried per corner)
varying vec3 shade;

void main() {
  modelPos = gl_Vertex.xyz;
  float normalLength = length(gl_Normal);  // a model without normals faces up
  vec3 n = normalLength > 0.0001 ? gl_Normal / normalLength : vec3(0.0, 1.0, 0.0);
  modelNormal = n;

  // the sky light is far away: a direction, flashing with the lightning
  vec3 skyDir = normalize(light5Pos.xyz - modelPos);
  float skyShade = max(dot(n, skyDir), 0.0) * 0.6 + 0.15;

  // Reflection image: it looks from the truck towards the eye, so a surface that
  // faces the eye mirrors its centre; the reflected ray's sideways and upward
  // components, in a frame around the view direction, pick the texel.
  vec3 view = cameraOri - modelPos;
  float viewLength = length(view);
  vec3 v = viewLength > 0.0001 ? view / viewLength : vec3(0.0, 1.0, 0.0);
  vec3 r = reflect(-v, n);
  vec3 side = cross(vec3(0.0, 1.0, 0.0), v);
  float sideLength = length(side);
  side = sideLength > 0.0001 ? side / sideLength : vec3(1.0, 0.0, 0.0);
  vec3 up = cross(v, side);
  vec2 refUV = clamp(vec2(0.5) + 0.45 * vec2(dot(r, side), dot(r, up)), 0.0, 1.0);
  gl_TexCoord[0] = vec4(gl_MultiTexCoord0.st, refUV);
  float grazing = 1.0 - max(dot(n, v), 0.0);
  float fresnel = 0.35 + 0.65 * grazing * grazing * grazing;

  // exponential-squared fog of the fixed-function state, from the eye distance
  vec4 eyePos = gl_ModelViewMatrix * gl_Vertex;
  float fogDepth = gl_Fog.density * abs(eyePos.z);
  float fogFactor = clamp(exp(-fogDepth * fogDepth), 0.0, 1.0);
  shade = vec3(fresnel, skyShade, fogFactor);
  gl_Position = ftransform();
}
