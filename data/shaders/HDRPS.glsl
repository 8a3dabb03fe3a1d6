// Bright pass of the glow: raising the picture to the power gamma and scaling it
// by exposure keeps headlights, lamps and flashes and drops the dark scene. The
// step runs twice per frame, which sharpens the cut. A little of the previous
// frame's glow (its luminance, on unit 1) lingers, so a flash fades out smoothly.
uniform sampler2D decal;
uniform sampler2D decal2;
uniform float exposure;
uniform float gamma;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = max(texture2D(decal, uv).rgb, vec3(0.0));
  float previous = texture2D(decal2, gl_TexCoord[1].st).r;
  // the power is taken of the brightest channel only, so a light keeps its hue
  float peak = max(max(c.r, c.g), max(c.b, 0.0001));
  vec3 bright = c * (pow(peak, gamma - 1.0) * exposure * 2.2);
  gl_FragColor = vec4(bright + vec3(previous * 0.12), 1.0);
}
