// Per-pixel light of the night world: four truck headlights as spot lights, the
// distant sky light that flares with the lightning, ambient and material terms,
// the surface texture, the reflection image on the paint, and the fog.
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

// One headlight. The focus exponent is taken at a fifth so that the beam (aimed
// about 19 degrees down) still reaches the road 60 to 80 units ahead; the road is
// lit at grazing angles, so the diffuse term is wrapped instead of plain Lambert.
vec3 Headlight(vec4 pos, vec3 ori, vec4 color, int focus, vec3 p, vec3 n) {
  float oriLength = length(ori);
  if (oriLength < 0.0001) return vec3(0.0);  // no truck in this slot yet
  vec3 toLight = pos.xyz - p;
  float d = length(toLight);
  vec3 l = toLight / max(d, 0.0001);
  float spot = max(dot(-l, ori / oriLength), 0.0);
  float cone = pow(spot, max(float(focus), 1.0) * 0.2);
  float wrap = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
  float falloff = 1.0 / (1.0 + 0.012 * d + 0.0001 * d * d);
  return color.rgb * (cone * wrap * falloff * 3.2);
}

void main() {
  float normalLength = length(modelNormal);  // a model without normals faces up
  vec3 n = normalLength > 0.0001 ? modelNormal / normalLength : vec3(0.0, 1.0, 0.0);
  vec3 p = modelPos;
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);

  vec3 heads = Headlight(lightPos, lightOri, lightColor, lightFocus, p, n)
             + Headlight(light2Pos, light2Ori, light2Color, light2Focus, p, n)
             + Headlight(light3Pos, light3Ori, light3Color, light3Focus, p, n)
             + Headlight(light4Pos, light4Ori, light4Color, light4Focus, p, n);

  // the sky light is far away: a direction, flashing with the lightning
  vec3 skyDir = normalize(light5Pos.xyz - p);
  float sky = max(dot(n, skyDir), 0.0) * 0.6 + 0.15;
  vec3 skyLight = light5Color.rgb * sky * 0.5;

  vec3 view = cameraOri - p;
  float viewLength = length(view);
  vec3 v = viewLength > 0.0001 ? view / viewLength : vec3(0.0, 1.0, 0.0);

  vec3 light = ambientColor.rgb + matAmbient.rgb * 0.08 + matDiffuse.rgb * (heads + skyLight);
  vec3 color = texel.rgb * light + emissive.rgb;

  if (shininess > 0.0) {
    vec3 h = normalize(skyDir + v);
    color += matSpecular.rgb * light5Color.rgb * pow(max(dot(n, h), 0.0), shininess);
  }

  // Reflection image: it looks from the truck towards the eye, so a surface that
  // faces the eye mirrors its centre; the reflected ray's sideways and upward
  // components, in a frame around the view direction, pick the texel.
  vec3 r = reflect(-v, n);
  vec3 side = cross(vec3(0.0, 1.0, 0.0), v);
  float sideLength = length(side);
  side = sideLength > 0.0001 ? side / sideLength : vec3(1.0, 0.0, 0.0);
  vec3 up = cross(v, side);
  vec2 refUV = clamp(vec2(0.5) + 0.45 * vec2(dot(r, side), dot(r, up)), 0.0, 1.0);
  vec3 reflection = texture2D(decal2, refUV).rgb;
  float fresnel = 0.35 + 0.65 * pow(1.0 - max(dot(n, v), 0.0), 3.0);
  color += reflection * (RefInt * fresnel * 0.8);

  // exponential-squared fog of the fixed-function state
  float fog = exp(-pow(gl_Fog.density * gl_FogFragCoord, 2.0));
  color = mix(gl_Fog.color.rgb, color, clamp(fog, 0.0, 1.0));

  gl_FragColor = vec4(color, texel.a * matDiffuse.a);
}
