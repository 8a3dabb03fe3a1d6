// Bright pass of the glow: raising the picture to the power gamma and scaling it
// by exposure keeps headlights, lamps and flashes and drops the dark scene. The
// step is taken twice, which sharpens the cut; both in one pass, the first kept
// within 0..1 as a picture between them would keep it. A little of the previous
// frame's glow (its luminance, on unit 1) lingers at each, so a flash fades out
// smoothly.
uniform sampler2D decal;
uniform sampler2D decal2;
uniform float exposure;
uniform float gamma;

vec3 Bright(vec3 c, float previous) {
  // the power is taken of the brightest channel only, so a light keeps its hue
  float peak = max(max(c.r, c.g), max(c.b, 0.0001));
  return c * (pow(peak, gamma - 1.0) * exposure * 2.2) + vec3(previous * 0.12);
}

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = max(texture2D(decal, uv).rgb, vec3(0.0));
  float previous = texture2D(decal2, gl_TexCoord[1].st).r;
  vec3 once = clamp(Bright(c, previous), 0.0, 1.0);
  gl_FragColor = vec4(Bright(once, previous), 1.0);
}
