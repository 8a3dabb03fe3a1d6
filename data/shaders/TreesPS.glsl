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

float Beam(vec4 pos, vec3 ori, vec3 p, vec3 n) {
  float oriLength = length(ori);
  if (oriLength < 0.0001) return 0.0;
  vec3 toLight = pos.xyz - p;
  float d = length(toLight);
  vec3 l = toLight / max(d, 0.0001);
  float cone = pow(max(dot(-l, ori / oriLength), 0.0), 5.0);
  float facing = abs(dot(n, l)) * 0.7 + 0.3;  // leaf cards are seen from both sides
  return cone * facing / (1.0 + 0.012 * d + 0.00012 * d * d);
}

void main() {
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);
  if (texel.a < 0.5) discard;
  float normalLength = length(modelNormal);  // a model without normals faces up
  vec3 n = normalLength > 0.0001 ? modelNormal / normalLength : vec3(0.0, 1.0, 0.0);
  vec3 p = modelPos;
  float beams = Beam(lightPos, lightOri, p, n) + Beam(light2Pos, light2Ori, p, n)
              + Beam(light3Pos, light3Ori, p, n) + Beam(light4Pos, light4Ori, p, n);
  vec3 light = ambientColor.rgb * matAmbient.rgb
             + matDiffuse.rgb * lightColorLocal.rgb * beams * 3.0;
  vec3 color = texel.rgb * light + emissive.rgb;
  float fog = exp(-pow(gl_Fog.density * gl_FogFragCoord, 2.0));
  color = mix(gl_Fog.color.rgb, color, clamp(fog, 0.0, 1.0));
  gl_FragColor = vec4(color, 1.0);
}
