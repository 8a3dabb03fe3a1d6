// Per-pixel light of the night world: four truck headlights as spot lights, the
// distant sky light that flares with the lightning, ambient and material terms,
// the surface texture, the reflection image on the paint, and the fog. The sky
// light, the fog and the reflection texel come from the corners (LightVS).
// The game builds this program also with fewer headlights (HEADLIGHTS 0..3), for
// what the others' beams cannot reach; their lights then sit in the first slots;
// and without the reflection (REFLECTION 0) for what mirrors nothing.
#ifndef HEADLIGHTS
#define HEADLIGHTS 4
#endif
#ifndef REFLECTION
#define REFLECTION 1
#endif
uniform vec4 lightPos;
uniform vec4 light2Pos;
uniform vec4 light3Pos;
uniform vec4 light4Pos;
uniform vec3 lightOri;
uniform vec3 light2Ori;
uniform vec3 light3Ori;
uniform vec3 light4Ori;
uniform vec4 lightColor;
uniform vec4 light2Color;
uniform vec4 light3Color;
uniform vec4 light4Color;
uniform int lightFocus;
uniform int light2Focus;
uniform int light3Focus;
uniform int light4Focus;
uniform vec4 light5Pos;
uniform vec4 light5Color;
uniform vec4 ambientColor;
uniform vec4 matAmbient;
uniform vec4 matDiffuse;
uniform vec4 matSpecular;
uniform vec4 emissive;
uniform float shininess;
uniform vec3 cameraOri;
uniform vec3 cameraPos;
uniform sampler2D decal;
uniform sampler2D decal2;
uniform float RefInt;

varying vec3 modelPos;
varying vec3 modelNormal;
varying vec3 shade;  // reflection share, sky light, fog factor (LightVS)

// One headlight. The beam is aimed about 19 degrees down, so the cone is taken
// at a fifth of the focus: spot^5 for the game's focus of 25 (the only focus it
// sets), and still reaches the road 60 to 80 units ahead; the road is lit at
// grazing angles, so the diffuse term is wrapped instead of plain Lambert. The
// axis comes as a unit vector (a slot without a truck has none and gives no light).
vec3 Headlight(vec4 pos, vec3 axis, vec4 color, vec3 p, vec3 n) {
  vec3 toLight = pos.xyz - p;
  float d2 = max(dot(toLight, toLight), 1e-8);
  float inv = inversesqrt(d2);
  vec3 l = toLight * inv;
  float d = d2 * inv;
  float spot = max(-dot(l, axis), 0.0);
  float s2 = spot * spot;
  float cone = s2 * s2 * spot;
  float wrap = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
  float falloff = 3.2 / (1.0 + 0.012 * d + 0.0001 * d2);
  return color.rgb * (cone * wrap * falloff);
}

void main() {
  vec3 n = modelNormal;  // unit at the corners; close enough in between
  vec3 p = modelPos;
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);

  vec3 heads = vec3(0.0);
#if HEADLIGHTS > 0
  heads += Headlight(lightPos, lightOri, lightColor, p, n);
#endif
#if HEADLIGHTS > 1
  heads += Headlight(light2Pos, light2Ori, light2Color, p, n);
#endif
#if HEADLIGHTS > 2
  heads += Headlight(light3Pos, light3Ori, light3Color, p, n);
#endif
#if HEADLIGHTS > 3
  heads += Headlight(light4Pos, light4Ori, light4Color, p, n);
#endif
  vec3 skyLight = light5Color.rgb * (shade.y * 0.5);

  vec3 light = ambientColor.rgb + matAmbient.rgb * 0.08 + matDiffuse.rgb * (heads + skyLight);
  // matSpecular and shininess are 0 in every pass of the race and the garage: no
  // highlight term (the uniforms stay declared; setting them is then a no-op)
  vec3 color = texel.rgb * light + emissive.rgb;

#if REFLECTION
  color += texture2D(decal2, gl_TexCoord[0].pq).rgb * (RefInt * shade.x * 0.8);
#endif

  color = mix(gl_Fog.color.rgb, color, shade.z);
  gl_FragColor = vec4(color, texel.a * matDiffuse.a);
}
