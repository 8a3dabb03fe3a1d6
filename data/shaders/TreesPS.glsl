// Foliage: cut out by the texture's alpha, lit by the headlights from both sides
// of a leaf card, by the ambient colour and by the lightning in matAmbient.
uniform vec4 lightPos;
uniform vec4 light2Pos;
uniform vec4 light3Pos;
uniform vec4 light4Pos;
uniform vec3 lightOri;
uniform vec3 light2Ori;
uniform vec3 light3Ori;
uniform vec3 light4Ori;
uniform vec4 lightColorLocal;
uniform vec4 ambientColor;
uniform vec4 matAmbient;
uniform vec4 matDiffuse;
uniform vec4 emissive;
uniform float shininess;
uniform sampler2D decal;

varying vec3 modelPos;
varying vec3 modelNormal;
varying float fogFactor;

// The axis comes as a unit vector; a slot without a truck has none and gives no
// light.
float Beam(vec4 pos, vec3 axis, vec3 p, vec3 n) {
  vec3 toLight = pos.xyz - p;
  float d2 = max(dot(toLight, toLight), 1e-8);
  float inv = inversesqrt(d2);
  vec3 l = toLight * inv;
  float spot = max(-dot(l, axis), 0.0);
  float s2 = spot * spot;
  float facing = abs(dot(n, l)) * 0.7 + 0.3;  // leaf cards are seen from both sides
  return s2 * s2 * spot * facing / (1.0 + 0.012 * d2 * inv + 0.00012 * d2);
}

void main() {
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);
  if (texel.a < 0.5) discard;
  vec3 n = modelNormal;  // unit at the corners
  vec3 p = modelPos;
  float beams = Beam(lightPos, lightOri, p, n) + Beam(light2Pos, light2Ori, p, n)
              + Beam(light3Pos, light3Ori, p, n) + Beam(light4Pos, light4Ori, p, n);
  vec3 light = ambientColor.rgb * matAmbient.rgb
             + matDiffuse.rgb * lightColorLocal.rgb * beams * 3.0;
  vec3 color = texel.rgb * light + emissive.rgb;
  color = mix(gl_Fog.color.rgb, color, fogFactor);
  gl_FragColor = vec4(color, 1.0);
}
